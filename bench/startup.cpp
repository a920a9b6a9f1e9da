// Start-up time: milliseconds from process start to the first frame painted
// that holds the first screen, for the console's own start-up path (init(),
// MyApp, the first route, up to the app bar's title painted and flushed) and
// for a reference: bench_startup_reference, a separate program linked to Qt
// Widgets alone that shows a window of the same size painting the first
// screen's texts with the same faces (bench/reference/). Each run is a fresh
// process started by this program; the two take turns. Nothing of the job is
// left out on either side: loading the libraries, the platform, the fonts,
// the first paint and its flush.
//
//   bench_startup [runs]       both, `runs` each (default 9): best, median, ratios
//   bench_startup console      one run of the console (what the runs above start);
//                              where the time goes on stderr
//
// The children get a preference store of their own holding a valid login
// token, so that the console's path includes the session restore and with it
// the first call: the channel, its TLS credentials and the system's trusted
// roots. No backend is started: the restore's call fails (or is still
// connecting) after the first frame, which does not change the figure.
// Run it without a backend on the build's host and port (unshare -n), so
// that no reply arrives while a run is measured. The platform is the one in
// the environment (offscreen when there is no display).
#include "app/my_app.h"
#include "common/services/session.h"
#include "common/utils/window_util.h"

#include "reference/frame_probe.h"

#include <QApplication>
#include <QDateTime>
#include <QMainWindow>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QProcess>
#include <QTemporaryDir>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int child(int argc, char** argv) {
  (void)argc;
  const qint64 t0 = benchprobe::startNs();
  // Where the time goes, on stderr: bench_startup console 2>&1. The second
  // figure is the UI thread's CPU time since the process began (loading the
  // libraries included): between two lines, the rest of the wall time is waiting.
  auto phase = [t0](const char* what) { benchprobe::phase(t0, what); };
  phase("main");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  phase("QApplication");
  benchprobe::FrameProbe probe(t0, QStringLiteral("AppBarTitle"));
  app.installEventFilter(&probe);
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
  if (const QWidget* w = qor::WindowUtil::window())
    std::printf("window=%dx%d\n", w->width(), w->height());
  std::fflush(stdout);
  return app.exec();
}

struct Run {
  double ms = -1;
  int libraries = 0;
  QString window;
};

QString field(const QString& out, const QString& name) {
  const int at = out.indexOf(name + QLatin1Char('='));
  return at < 0 ? QString() : out.mid(at + name.size() + 1).section(QLatin1Char('\n'), 0, 0).trimmed();
}

Run runOnce(const QString& program, const QStringList& args, const QString& configHome) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
  if (!env.contains(QStringLiteral("DISPLAY")) && !env.contains(QStringLiteral("WAYLAND_DISPLAY")) &&
      !env.contains(QStringLiteral("QT_QPA_PLATFORM")))
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  env.insert(QString::fromLatin1(benchprobe::kStartEnv), QString::number(benchprobe::monotonicNs()));
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForFinished(30000)) {
    p.kill();
    return {};
  }
  const QString out = QString::fromUtf8(p.readAllStandardOutput());
  Run r;
  const QString ms = field(out, QStringLiteral("frame_ms"));
  if (!ms.isEmpty()) r.ms = ms.toDouble();
  r.libraries = field(out, QStringLiteral("libraries")).toInt();
  r.window = field(out, QStringLiteral("window"));
  return r;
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

QString loadAverage() {
  QFile f(QStringLiteral("/proc/loadavg"));
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                     : QStringLiteral("?");
}

int parent(int argc, char** argv, int runs) {
  QCoreApplication app(argc, argv);
  const QString self = QCoreApplication::applicationFilePath();
  const QString reference = QStringLiteral(QOR_STARTUP_REFERENCE);
  QTemporaryDir home;
  if (!storeToken(home.path())) {
    std::fprintf(stderr, "cannot write the preference store\n");
    return 1;
  }
  // One warm-up run of each (libraries and fonts into the page cache), not
  // counted; the console's tells the window's size for the reference.
  const Run warm = runOnce(self, {QStringLiteral("console")}, home.path());
  const QStringList size = warm.window.split(QLatin1Char('x'));
  if (warm.ms < 0 || size.size() != 2) {
    std::fprintf(stderr, "the console did not paint its first screen\n");
    return 1;
  }
  (void)runOnce(reference, size, home.path());
  const QString before = loadAverage();
  std::vector<double> console, minimal;
  int consoleLibs = 0, minimalLibs = 0;
  for (int i = 0; i < runs; ++i) {
    const Run m = runOnce(reference, size, home.path());
    const Run c = runOnce(self, {QStringLiteral("console")}, home.path());
    if (m.ms < 0 || c.ms < 0) {
      std::fprintf(stderr, "run %d failed\n", i);
      return 1;
    }
    minimal.push_back(m.ms);
    console.push_back(c.ms);
    minimalLibs = m.libraries;
    consoleLibs = c.libraries;
  }
  const double mm = median(minimal), mc = median(console);
  const double bm = *std::min_element(minimal.begin(), minimal.end());
  const double bc = *std::min_element(console.begin(), console.end());
  std::printf("runs: %d each, platform: %s, window %s, load average %s before, %s after\n", runs,
              qEnvironmentVariableIsSet("DISPLAY") ? "display" : "offscreen", qPrintable(warm.window),
              qPrintable(before), qPrintable(loadAverage()));
  std::printf("reference: best %.1f ms, median %.1f ms (max %.1f), %d libraries\n", bm, mm,
              *std::max_element(minimal.begin(), minimal.end()), minimalLibs);
  std::printf("console:   best %.1f ms, median %.1f ms (max %.1f), %d libraries\n", bc, mc,
              *std::max_element(console.begin(), console.end()), consoleLibs);
  std::printf("ratio console / reference: best %.2f, median %.2f (target <= 1.15)\n", bc / bm, mc / mm);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  if (mode == QLatin1String("console")) return child(argc, argv);
  const int runs = mode.isEmpty() ? 9 : std::max(1, mode.toInt());
  return parent(argc, argv, runs);
}
