/*
 * Receives file uploads over plain HTTP on the loopback interface. Each connection carries one PUT
 * to /<bucket>/<object> with an expiring, signed query, and its body is written under the data
 * directory. listen binds the socket, and run accepts and serves one connection at a time until
 * stop sets the flag. _serve parses the request line and headers, then checks the length, bucket,
 * object name and signature, and only then reads the body and renames it into place. Every answer
 * is a status line with an empty body and Connection: close.
 */
#include "upload.h"

#include "auth.h"
#include "files.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>

namespace devbackend {
namespace {

namespace fs = std::filesystem;

// A failed or zero-byte send ends the reply silently. MSG_NOSIGNAL keeps a peer that has already
// closed from raising SIGPIPE.
void reply(int fd, int code, const char* reason) {
  const std::string head = "HTTP/1.1 " + std::to_string(code) + " " + reason +
                           "\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
  size_t sent = 0;
  while (sent < head.size()) {
    const ssize_t n = ::send(fd, head.data() + sent, head.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += size_t(n);
  }
}

// A '+' is kept as is, and only %XX escapes are decoded: "a%2Fb" gives "a/b". A '%' not followed
// by two hex digits fails the whole string.
std::optional<std::string> percentDecode(std::string_view s) {
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') {
      out += s[i];
      continue;
    }
    // At i=1 in "a%2" (size 3), 1+2 >= 3, so the escape is cut short and decoding fails.
    if (i + 2 >= s.size()) return std::nullopt;
    const int hi = hex(s[i + 1]), lo = hex(s[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += char(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Gives the decoded value of the first pair whose undecoded name equals key. A missing key and an
// undecodable value both give "": for "md5=ab&expires=9" with key "expires", the result is "9".
std::string queryValue(std::string_view query, std::string_view key) {
  while (!query.empty()) {
    const size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    const size_t eq = pair.find('=');
    if (eq != std::string_view::npos && pair.substr(0, eq) == key)
      return percentDecode(pair.substr(eq + 1)).value_or("");
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return {};
}

std::string trimmedValue(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return std::string(s);
}

// ASCII case-insensitive comparison, so header names match in any case.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

UploadServer::~UploadServer() {
  if (_fd >= 0) ::close(_fd);
}

// Any host other than the loopback names is refused before a socket is made.
bool UploadServer::listen(const std::string& host, int port, std::string* error) {
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_port = htons(uint16_t(port));
  if (host != "127.0.0.1" && host != "localhost") {
    *error = "the upload receiver listens on 127.0.0.1 only";
    return false;
  }
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  _fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int yes = 1;
  ::setsockopt(_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  if (_fd < 0 || ::bind(_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(_fd, 16) != 0) {
    *error = std::string("cannot listen on upload port: ") + std::strerror(errno);
    return false;
  }
  return true;
}

// Connections are served one after another on the calling thread. The 200 ms poll timeout bounds
// how long a stop waits to be noticed.
void UploadServer::run() {
  while (!_stopping) {
    pollfd p{_fd, POLLIN, 0};
    if (::poll(&p, 1, 200) <= 0) continue;
    const int c = ::accept4(_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) continue;
    // Ten-second receive and send timeouts limit how long one silent client can hold the single
    // serving loop.
    timeval tv{10, 0};
    ::setsockopt(c, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    ::setsockopt(c, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    _serve(c);
    ::close(c);
  }
}

// Only sets the flag; run returns after its current poll or connection.
void UploadServer::stop() { _stopping = true; }

void UploadServer::_serve(int fd) {
  // Request line and headers.
  std::string buf;
  size_t headEnd;
  char chunk[16384];
  // Bytes received past the blank line already belong to the body and stay in buf. After more than
  // 32768 bytes with no blank line, the request is answered with 431.
  while ((headEnd = buf.find("\r\n\r\n")) == std::string::npos) {
    if (buf.size() > 32768) return reply(fd, 431, "Request Header Fields Too Large");
    const ssize_t n = ::recv(fd, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    buf.append(chunk, size_t(n));
  }
  const std::string_view head(buf.data(), headEnd);
  const size_t lineEnd = head.find("\r\n");
  const std::string_view line = head.substr(0, lineEnd);
  // The target lies between the first and last space. A line with a single space makes sp1 equal
  // sp2 and is rejected.
  const size_t sp1 = line.find(' '), sp2 = line.rfind(' ');
  if (sp1 == std::string_view::npos || sp2 == sp1) return reply(fd, 400, "Bad Request");
  const std::string_view method = line.substr(0, sp1);
  const std::string_view target = line.substr(sp1 + 1, sp2 - sp1 - 1);
  if (method != "PUT") return reply(fd, 405, "Method Not Allowed");

  std::optional<size_t> length;
  std::string_view rest = lineEnd == std::string_view::npos ? "" : head.substr(lineEnd + 2);
  while (!rest.empty()) {
    const size_t e = rest.find("\r\n");
    const std::string_view h = rest.substr(0, e);
    const size_t colon = h.find(':');
    if (colon != std::string_view::npos) {
      const std::string_view name = h.substr(0, colon);
      const std::string value = trimmedValue(h.substr(colon + 1));
      // Only Content-Length framing is accepted. If the header appears twice, the last value wins.
      if (sameName(name, "transfer-encoding")) return reply(fd, 411, "Length Required");
      if (sameName(name, "content-length")) {
        if (!isDigits(value)) return reply(fd, 400, "Bad Request");
        length = size_t(std::stoull(value));
      }
    }
    if (e == std::string_view::npos) break;
    rest.remove_prefix(e + 2);
  }
  if (!length) return reply(fd, 411, "Length Required");
  if (*length > kMaxBody) return reply(fd, 413, "Payload Too Large");

  // The link: /<bucket>/<object>?md5=...&expires=..., unexpired and signed.
  const size_t q = target.find('?');
  // The path is decoded before it is split, so an escaped %2F also counts as a slash. The bucket
  // ends at the first slash, and the rest is the object.
  const auto path = percentDecode(target.substr(0, q));
  const std::string_view query = q == std::string_view::npos ? "" : target.substr(q + 1);
  if (!path || path->size() < 2 || (*path)[0] != '/') return reply(fd, 403, "Forbidden");
  const size_t slash = path->find('/', 1);
  if (slash == std::string::npos) return reply(fd, 403, "Forbidden");
  const std::string bucket = path->substr(1, slash - 1);
  const std::string object = path->substr(slash + 1);
  if (!isUploadBucket(bucket) || !isObjectName(object)) return reply(fd, 403, "Forbidden");
  const std::string expires = queryValue(query, "expires");
  const std::string md5 = queryValue(query, "md5");
  // The link is valid while expires is not earlier than now. The hash is computed over the decoded
  // path.
  if (!isDigits(expires) || std::stoll(expires) < nowSeconds() ||
      !sameSecret(md5, linkHash(std::stoll(expires), *path, _cfg.linkSecret)))
    return reply(fd, 403, "Forbidden");

  // The body, then an atomic replace of the object.
  std::string body = buf.substr(headEnd + 4);
  while (body.size() < *length) {
    const ssize_t n = ::recv(fd, chunk, std::min(sizeof chunk, *length - body.size()), 0);
    if (n <= 0) return;
    body.append(chunk, size_t(n));
  }
  // Drops any bytes that arrived with the headers beyond Content-Length.
  body.resize(*length);
  std::error_code ec;
  const fs::path dir = _cfg.dataDir() / bucket;
  fs::create_directories(dir, ec);
  static std::mt19937_64 rng{std::random_device{}()};
  // The temporary file sits in the target directory, so the rename stays on one filesystem.
  // Readers therefore see either the old object or the whole new one.
  const fs::path tmp = dir / (".upload-" + std::to_string(rng()) + ".tmp");
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(body.data(), std::streamsize(body.size()));
    if (!out.flush()) {
      fs::remove(tmp, ec);
      return reply(fd, 500, "Internal Server Error");
    }
  }
  // The rename replaces any existing object of the same name.
  fs::rename(tmp, dir / object, ec);
  if (ec) {
    fs::remove(tmp, ec);
    return reply(fd, 500, "Internal Server Error");
  }
  reply(fd, 200, "OK");
}

}  // namespace devbackend
