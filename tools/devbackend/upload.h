// The receiver of presigned uploads. The front checks the link and passes the
// PUT on over plain HTTP on the loopback; this checks the link again, stores
// the body as DIR/data/<bucket>/<object> and answers 200, as the object store
// of the real host does.
#pragma once

#include "gate.h"

#include <atomic>
#include <string>

namespace devbackend {

class UploadServer {
 public:
  static constexpr size_t kMaxBody = 20u << 20;  // the front's client_max_body_size

  explicit UploadServer(const Config& cfg) : _cfg(cfg) {}
  ~UploadServer();
  // Binds host:port (a loopback address); false with the reason otherwise.
  bool listen(const std::string& host, int port, std::string* error);
  // Serves connections one after the other until stop().
  void run();
  void stop();

 private:
  void _serve(int fd);
  const Config& _cfg;
  int _fd = -1;
  std::atomic<bool> _stopping{false};
};

}  // namespace devbackend
