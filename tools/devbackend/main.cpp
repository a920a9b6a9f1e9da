// The dev backend: all nine services of the four wire packages over in-memory
// demo data, plaintext gRPC on the loopback, behind the TLS front that
// tools/devbackend/devhost starts (see README.md).
//
//   devbackend --listen 127.0.0.1:18444 --upload 127.0.0.1:18445 --data DIR
//              --public https://localhost:18443 [--link-secret S]
//
// The secret of the presigned links comes from --link-secret or, so that it
// does not show in the process list, from the environment variable
// DEVBACKEND_LINK_SECRET. DEVBACKEND_REQUS=N grows the demo applications to N.
#include "auth.h"
#include "files.h"
#include "gate.h"
#include "services.h"
#include "upload.h"

#include <grpcpp/grpcpp.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

struct Args {
  std::string listen = "127.0.0.1:18444";
  std::string upload = "127.0.0.1:18445";
  std::string data;
  std::string publicBase = std::string("https://") + QOR_BACKEND_HOST + ":" +
                           std::to_string(QOR_BACKEND_PORT);
  std::string linkSecret;
};

int usage(const char* why) {
  std::cerr << "devbackend: " << why << "\n"
            << "usage: devbackend --data DIR [--listen 127.0.0.1:PORT] [--upload 127.0.0.1:PORT]\n"
            << "                  [--public https://HOST:PORT] [--link-secret S]\n";
  return 2;
}

// "host:port" with a loopback host; the port as a number.
bool loopback(const std::string& hostPort, std::string* host, int* port) {
  const size_t colon = hostPort.rfind(':');
  if (colon == std::string::npos) return false;
  *host = hostPort.substr(0, colon);
  const auto p = devbackend::parseInt(hostPort.substr(colon + 1));
  if (!p || *p <= 0 || *p > 65535) return false;
  *port = int(*p);
  return *host == "127.0.0.1" || *host == "localhost";
}

}  // namespace

int main(int argc, char** argv) {
  Args a;
  if (const char* env = std::getenv("DEVBACKEND_LINK_SECRET")) a.linkSecret = env;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return usage(("missing value of " + arg).c_str());
    const std::string value = argv[++i];
    if (arg == "--listen") a.listen = value;
    else if (arg == "--upload") a.upload = value;
    else if (arg == "--data") a.data = value;
    else if (arg == "--public") a.publicBase = value;
    else if (arg == "--link-secret") a.linkSecret = value;
    else return usage(("unknown option " + arg).c_str());
  }
  if (a.data.empty()) return usage("--data is required");
  if (a.linkSecret.size() < 16) return usage("the link secret needs at least 16 characters");
  while (!a.publicBase.empty() && a.publicBase.back() == '/') a.publicBase.pop_back();
  std::string grpcHost, uploadHost;
  int grpcPort = 0, uploadPort = 0;
  if (!loopback(a.listen, &grpcHost, &grpcPort)) return usage("--listen must be 127.0.0.1:PORT");
  if (!loopback(a.upload, &uploadHost, &uploadPort))
    return usage("--upload must be 127.0.0.1:PORT");

  // SIGINT and SIGTERM are taken by sigwait below, in no other thread.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  devbackend::Config cfg;
  cfg.dir = std::filesystem::absolute(a.data);
  cfg.publicBase = a.publicBase;
  cfg.linkSecret = a.linkSecret;
  std::error_code ec;
  std::filesystem::create_directories(cfg.dataDir(), ec);
  if (ec) return usage(("cannot create " + cfg.dataDir().string()).c_str());
  devbackend::Backend backend(cfg, devbackend::nowSeconds());
  // A start has no failures asked for yet (see Fault in gate.h).
  std::filesystem::remove(cfg.dir / "faults.json", ec);
  // DEVBACKEND_REQUS=N: N applications in all (benchmarks).
  if (const char* n = std::getenv("DEVBACKEND_REQUS"))
    if (const auto total = devbackend::parseInt(n); total && *total > 0)
      backend.store.growRequs(*total);

  // Every bucket exists, with the demo data's pictures and documents.
  for (const char* b : {"qoruser", "qorshop", "qorgoods", "qorcata", "qortag", "qorban",
                        "qorcard", "qorstar", "file"})
    std::filesystem::create_directories(cfg.dataDir() / b, ec);
  if (int failed = devbackend::writeDemoFiles(cfg.dataDir(), backend.store.demoFiles()))
    std::cerr << "devbackend: " << failed << " demo files could not be written\n";

  devbackend::ShopService shop(backend);
  devbackend::ProdService prod(backend);
  devbackend::StarService star(backend);
  devbackend::CataService cata(backend);
  devbackend::MioService mio(backend);
  devbackend::UserService user(backend);
  devbackend::CardService card(backend);
  devbackend::DashService dash(backend);
  devbackend::RequService requ(backend);

  grpc::ServerBuilder builder;
  int bound = 0;
  builder.AddListeningPort("127.0.0.1:" + std::to_string(grpcPort),
                           grpc::InsecureServerCredentials(), &bound);
  for (grpc::Service* s : std::initializer_list<grpc::Service*>{&shop, &prod, &star, &cata, &mio,
                                                                &user, &card, &dash, &requ})
    builder.RegisterService(s);
  std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
  if (!server || bound == 0) {
    std::cerr << "devbackend: cannot listen on 127.0.0.1:" << grpcPort << "\n";
    return 1;
  }

  devbackend::UploadServer uploads(backend.cfg);
  std::string why;
  if (!uploads.listen(uploadHost, uploadPort, &why)) {
    std::cerr << "devbackend: " << why << "\n";
    server->Shutdown();
    return 1;
  }
  std::thread uploadThread([&] { uploads.run(); });
  std::cerr << "devbackend: gRPC on 127.0.0.1:" << grpcPort << ", uploads on 127.0.0.1:"
            << uploadPort << ", data in " << cfg.dataDir().string() << std::endl;

  int sig = 0;
  sigwait(&stopSignals, &sig);
  uploads.stop();
  server->Shutdown(std::chrono::system_clock::now() + std::chrono::seconds(2));
  uploadThread.join();
  return 0;
}
