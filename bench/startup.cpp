// Start-up time: milliseconds from process start to the first window exposed,
// for the console's own start-up path (init(), MyApp, the first route) and for
// a bare QWidget window of the same size built the same way. Each run is a
// fresh process started by this program; the two modes take turns.
//
//   bench_startup [runs]       both modes, `runs` each (default 9): medians and ratio
//   bench_startup console      one run of one mode (what the runs above start)
//   bench_startup minimal
//
// The children get a preference store of their own holding a valid login
// token, so that the console's path includes the session restore and with it
// the first call: the channel, its TLS credentials and the system's trusted
// roots. No backend is started: the restore's call fails (or is still
// connecting) after the window is shown, which does not change the figure.
// Run it without a backend on the build's host and port (unshare -n), so
// that no reply arrives while a run is measured. The platform is the one in
// the environment (offscreen when there is no display).
#include "app/my_app.h"
#include "common/services/session.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QSettings>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <qcoro/qcorotask.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

const char* const kStartEnv = "QOR_BENCH_T0_NS";

qint64 monotonicNs() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return qint64(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

// Prints the time since the parent started this process at the first expose
// of any window, then ends the event loop.
class ExposeProbe : public QObject {
 public:
  explicit ExposeProbe(qint64 t0) : _t0(t0) {}

 protected:
  bool eventFilter(QObject* obj, QEvent* ev) override {
    if (!_done && ev->type() == QEvent::Expose) {
      auto* w = qobject_cast<QWindow*>(obj);
      if (w && w->isExposed()) {
        _done = true;
        std::printf("exposed_ms=%.2f\n", double(monotonicNs() - _t0) / 1e6);
        std::fflush(stdout);
        QMetaObject::invokeMethod(qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
      }
    }
    return false;
  }

 private:
  qint64 _t0;
  bool _done = false;
};

int child(int argc, char** argv, bool console) {
  qint64 t0 = qEnvironmentVariable(kStartEnv).toLongLong();
  if (!t0) t0 = monotonicNs();
  // Where the time goes, on stderr: bench_startup console 2>&1. The second
  // figure is the UI thread's CPU time since the process began (loading the
  // libraries included): between two lines, the rest of the wall time is waiting.
  auto phase = [t0](const char* what) {
    timespec cpu{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
    std::fprintf(stderr, "%8.2f ms (cpu %7.2f ms)  %s\n", double(monotonicNs() - t0) / 1e6,
                 double(cpu.tv_sec) * 1e3 + double(cpu.tv_nsec) / 1e6, what);
  };
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  phase("QApplication");
  ExposeProbe probe(t0);
  app.installEventFilter(&probe);
  if (console) {
    if (!QCoro::waitFor(qor::init())) {
      std::fprintf(stderr, "init failed\n");
      return 2;
    }
    phase(qor::Session::to().isLogin() ? "init() (token accepted, restore running)"
                                        : "init() (no login: the restore does not run)");
    qor::MyApp myApp;
    phase("MyApp");
    myApp.start();
    phase("first route");
    return app.exec();
  }
  QWidget w;
  w.setObjectName(QStringLiteral("MinimalWindow"));
  w.setWindowTitle(QStringLiteral("管理后台"));
  w.resize(1600, 900);
  w.show();
  phase("window shown");
  return app.exec();
}

double runOnce(const QString& self, const QString& mode, const QString& configHome) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
  if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("WAYLAND_DISPLAY")) &&
      !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QString::fromLatin1(kStartEnv), QString::number(monotonicNs()));
  p.setProcessEnvironment(env);
  p.start(self, {mode});
  if (!p.waitForFinished(30000)) {
    p.kill();
    return -1;
  }
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  const int at = out.indexOf(QStringLiteral("exposed_ms="));
  if (at < 0) return -1;
  return out.mid(at + 11).section(QLatin1Char('\n'), 0, 0).toDouble();
}

// A login token that the restore accepts: user 1, valid for a day.
QString validToken() {
  const QByteArray claims = QByteArray("{\"uid\":1,\"exp\":") +
                            QByteArray::number(QDateTime::currentSecsSinceEpoch() + 86400) + "}";
  const auto b64 = [](const QByteArray& b) {
    return b.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
  };
  return QString::fromLatin1(b64(R"({"alg":"HS256","typ":"JWT"})") + '.' + b64(claims) + ".c2ln");
}

// The store the console reads at start-up ($XDG_CONFIG_HOME/qor/console.conf).
bool storeToken(const QString& configHome) {
  QDir(configHome).mkpath(QStringLiteral("qor"));
  QSettings store(configHome + QStringLiteral("/qor/console.conf"), QSettings::IniFormat);
  store.setValue(QStringLiteral("token"), validToken());
  store.sync();
  return store.status() == QSettings::NoError;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

int parent(int argc, char** argv, int runs) {
  QCoreApplication app(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  QTemporaryDir home;
  if (!storeToken(home.path())) {
    std::fprintf(stderr, "cannot write the preference store\n");
    return 1;
  }
  std::vector<double> console, minimal;
  // One warm-up run of each (libraries and fonts into the page cache), not counted.
  runOnce(self, QStringLiteral("minimal"), home.path());
  runOnce(self, QStringLiteral("console"), home.path());
  for (int i = 0; i < runs; ++i) {
    const double m = runOnce(self, QStringLiteral("minimal"), home.path());
    const double c = runOnce(self, QStringLiteral("console"), home.path());
    if (m < 0 || c < 0) {
      std::fprintf(stderr, "run %d failed\n", i);
      return 1;
    }
    minimal.push_back(m);
    console.push_back(c);
  }
  const double mm = median(minimal), mc = median(console);
  std::printf("runs: %d each, platform: %s\n", runs,
              qEnvironmentVariableIsSet("DISPLAY") ? "display" : "offscreen");
  std::printf("minimal window: median %.1f ms (min %.1f, max %.1f)\n", mm,
              *std::min_element(minimal.begin(), minimal.end()),
              *std::max_element(minimal.begin(), minimal.end()));
  std::printf("console:        median %.1f ms (min %.1f, max %.1f)\n", mc,
              *std::min_element(console.begin(), console.end()),
              *std::max_element(console.begin(), console.end()));
  std::printf("ratio console / minimal: %.2f (target <= 1.15)\n", mc / mm);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (mode == QLatin1String("console")) return child(argc, argv, true);
  if (mode == QLatin1String("minimal")) return child(argc, argv, false);
  const int runs = mode.isEmpty() ? 9 : std::max(1, mode.toInt());
  return parent(argc, argv, runs);
}
