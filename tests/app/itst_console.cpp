// The real console process in a real X server (Xvfb): the title bar's close
// button ends it with status 0 from every screen, and no stored token, slow
// backend or screen size makes it crash or abort.
#include "common/api/header.h"
#include "common/services/storage.h"
#include "pages/system/shell_fixture.h"
#include "support/devhost.h"
#include "support/testing.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace qor;

namespace {

QString jwt(qint64 uid, qint64 exp) {
  auto b64 = [](const QByteArray& b) {
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  };
  const QByteArray payload =
      "{\"uid\":" + QByteArray::number(uid) + ",\"exp\":" + QByteArray::number(exp) + "}";
  return QString::fromLatin1(b64(R"({"alg":"HS256","typ":"JWT"})") + "." + b64(payload) + "." +
                             b64("sig"));
}

// An X server of our own for this program, on the first free display.
class Xvfb {
 public:
  bool start(const QString& geometry) {
    for (int n = 71; n < 99; ++n) {
      if (QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n)) ||
          QFileInfo::exists(QString("/tmp/.X%1-lock").arg(n)))
        continue;
      _proc.start("Xvfb", {QString(":%1").arg(n), "-screen", "0", geometry, "-nolisten", "tcp"});
      if (!_proc.waitForStarted(5000)) return false;
      const bool up = QTest::qWaitFor(
          [n] { return QFileInfo::exists(QString("/tmp/.X11-unix/X%1").arg(n)); }, 5000);
      if (up && _proc.state() == QProcess::Running) {
        display = QString(":%1").arg(n);
        return true;
      }
      stop();
    }
    return false;
  }
  void stop() {
    if (_proc.state() != QProcess::NotRunning) {
      _proc.terminate();
      if (!_proc.waitForFinished(3000)) _proc.kill();
      _proc.waitForFinished(1000);
    }
  }
  ~Xvfb() { stop(); }
  QString display;

 private:
  QProcess _proc;
};

// Accepts connections and never answers: a backend that hangs.
class SilentBackend : public QTcpServer {
 public:
  bool listenOnConsolePort() { return listen(QHostAddress::LocalHost, 18443); }

 protected:
  void incomingConnection(qintptr fd) override {
    auto* s = new QTcpSocket(this);
    s->setSocketDescriptor(fd);  // kept open, never written to
  }
};

}  // namespace

class ItstConsole : public QObject {
  Q_OBJECT
  Xvfb x;
  std::unique_ptr<QTemporaryDir> home;

  // The store the console will read, written as it writes it.
  void store(const QVariantMap& values) {
    QSettings s(home->path() + "/config/qor/console.conf", QSettings::IniFormat);
    s.clear();
    for (auto it = values.begin(); it != values.end(); ++it) s.setValue(it.key(), it.value());
    s.sync();
  }

  std::unique_ptr<QProcess> launch() {
    auto p = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display);
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", home->path());
    env.insert("XDG_CONFIG_HOME", home->path() + "/config");
    env.insert("QT_LOGGING_RULES", "qt.qpa.*=false");
    p->setProcessEnvironment(env);
    // Its messages are read (and passed on) by closeAndExpectZero.
    p->setProcessChannelMode(QProcess::SeparateChannels);
    p->start(QStringLiteral(QOR_CONSOLE_BIN), {});
    return p;
  }

  // Presses the title bar's close button of the console's window; the process
  // must end by itself, normally, with status 0, at once.
  void closeAndExpectZero(QProcess* p, int settleMs) {
    QVERIFY(p->waitForStarted(5000));
    QTest::qWait(settleMs);
    // It did not crash or abort on the way (what it said, if it did).
    QVERIFY2(p->state() == QProcess::Running,
             qPrintable(QStringLiteral("the console ended early: status %1, code %2, said: %3")
                            .arg(int(p->exitStatus()))
                            .arg(p->exitCode())
                            .arg(QString::fromUtf8(p->readAllStandardError()))));
    QProcess close;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", x.display);
    close.setProcessEnvironment(env);
    close.start(QStringLiteral(QOR_WMCLOSE_BIN), {QString::number(p->processId()), "10000"});
    QVERIFY(close.waitForFinished(15000));
    QCOMPARE(close.exitCode(), 0);
    QElapsedTimer t;
    t.start();
    QVERIFY2(p->waitForFinished(5000), "the close button did not end the process");
    QCOMPARE(p->exitStatus(), QProcess::NormalExit);
    QCOMPARE(p->exitCode(), 0);
    // Nothing on the way out complains about a connection to an object gone.
    const QByteArray said = p->readAllStandardError();
    if (!said.isEmpty()) qInfo().noquote() << "console:" << QString::fromUtf8(said);
    QVERIFY2(!said.contains("invalid nullptr parameter"), said.constData());
  }

 private slots:
  void initTestCase() { QVERIFY2(x.start("1600x1000x24"), "Xvfb did not start"); }
  void init() {
    home = std::make_unique<QTemporaryDir>();
    QVERIFY(home->isValid());
  }

  void closeOnLogin() {
    store({});
    auto p = launch();
    closeAndExpectZero(p.get(), 1500);
  }

  // The payload decodes, but the token cannot travel in a header: it counts as
  // absent (the login screen shows) instead of aborting every start.
  void storedTokenWithANonAsciiByte() {
    const QString good = jwt(5, QDateTime::currentSecsSinceEpoch() + 3600);
    store({{"token", QString::fromUtf8("hä") + good.mid(good.indexOf('.'))}});
    auto p = launch();
    closeAndExpectZero(p.get(), 2500);
  }

  // A valid stored token and a backend that accepts the connection but never
  // answers: the restore waits (behind the overlay), the close still works.
  void closeWhileTheRestoreWaits() {
    SilentBackend silent;
    QVERIFY2(silent.listenOnConsolePort(), "port 18443 is taken");
    store({{"token", jwt(5, QDateTime::currentSecsSinceEpoch() + 3600)}});
    auto p = launch();
    closeAndExpectZero(p.get(), 2500);
  }

  // Logged in against the dev backend: the main window, then the close.
  void closeOnTheMainWindow() {
    test::DevHostScope host;
    QVERIFY(host.ok);
    QVERIFY(test::await(Header::instance().init()));
    const auto r = shelltest::loginAs(QStringLiteral("13800000001"));
    QCOMPARE(r.code(), qint64(0));
    store({{"token", QString::fromStdString(r.token())}, {"sid", 0}, {"shop", "平台"}});
    auto p = launch();
    closeAndExpectZero(p.get(), 3000);
  }
};

QTEST_MAIN(ItstConsole)
#include "itst_console.moc"
