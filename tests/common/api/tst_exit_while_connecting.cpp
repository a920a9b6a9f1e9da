// A program that ends while its channel is still connecting (the backend went
// away, and gRPC's threads are starting TLS handshakes to reconnect) ends
// cleanly: the TLS library is not torn down under those threads.
#include "common/api/channel.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTest>

#include <openssl/rand.h>

#include <atomic>
#include <cstring>
#include <thread>

namespace {

constexpr int kRuns = 20;

// The child: threads that go on using the TLS library (as gRPC's do while they
// reconnect to a backend that went away) while the program ends.
int child() {
  // The console's channel set-up is part of this program, as it is of the
  // console.
  if (qor::Grpc::rootCertificates().empty()) return 3;
  // The program ends once every thread is inside the library.
  static std::atomic<int> using_(0);
  constexpr int kThreads = 4;
  for (int i = 0; i < kThreads; ++i)
    std::thread([] {
      unsigned char bytes[32];
      RAND_bytes(bytes, sizeof bytes);
      ++using_;
      for (;;) RAND_bytes(bytes, sizeof bytes);
    }).detach();
  while (using_.load() < kThreads) std::this_thread::yield();
  return 0;
}

}  // namespace

class TstExitWhileConnecting : public QObject {
  Q_OBJECT

 private slots:
  void endsCleanlyWhileTlsIsInUse() {
    for (int i = 0; i < kRuns; ++i) {
      QProcess p;
      p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
      p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
      QVERIFY(p.waitForStarted());
      QVERIFY(p.waitForFinished(20000));
      QCOMPARE(p.exitStatus(), QProcess::NormalExit);
      QCOMPARE(p.exitCode(), 0);
    }
  }
};

int main(int argc, char** argv) {
  if (argc == 2 && std::strcmp(argv[1], "--child") == 0) return child();
  QCoreApplication app(argc, argv);
  TstExitWhileConnecting t;
  return QTest::qExec(&t, argc, argv);
}

#include "tst_exit_while_connecting.moc"
