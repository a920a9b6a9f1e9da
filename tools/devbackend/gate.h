// What every call goes through before its handler: the call log, the checks
// of the metadata and the token, and the store's lock.
#pragma once

#include <map>

#include "auth.h"
#include "store.h"

#include <google/protobuf/message.h>
#include <grpcpp/grpcpp.h>

#include <cstdint>
#include <exception>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <chrono>

namespace devbackend {

struct Config {
  std::filesystem::path dir;  // DIR: calls.jsonl, data/<bucket>/...
  std::string publicBase;     // "https://host:port" of the front
  std::string linkSecret;     // shared with the front's secure_link check
  std::filesystem::path dataDir() const { return dir / "data"; }
};

// One JSON line per call in DIR/calls.jsonl: the method, the headers and the
// request, with every secret masked (the token as its digest, passwords as "***").
class CallLog {
 public:
  explicit CallLog(const std::filesystem::path& file);
  void write(const grpc::ServerContext& ctx, std::string_view method,
             const google::protobuf::Message& req);
  // The request as protobuf JSON, passwords masked.
  static std::string requestJson(const google::protobuf::Message& req);

 private:
  std::mutex _mu;
  std::ofstream _out;
};

// Who may call: `open` methods are those a logged-out console calls (any
// user id and token); `user` methods need a valid token of the user named by
// "gateway-userid".
enum class Access { open, user };

struct Caller {
  std::int64_t uid = 0;
};

// OK, or UNAUTHENTICATED with the reason.
grpc::Status checkCall(const grpc::ServerContext& ctx, Access access, Caller& caller,
                       std::int64_t now);

// Failures that a test asks for, read from DIR/faults.json at every call (no
// file: none) and removed at every start. The file holds an array of rules;
// the first rule of the call's method whose conditions all hold applies:
//   {"method": "/qcart.Requ/GetRequByShop", "page": 2, "code": 5, "msg": "忙"}
//       a reply with that Code and Msg instead of the method's own (the
//       handlers that ask for replyFault);
//   {"method": "/qcata.Cata/SetTagInt", "match": {"ID": "3002"}, "status": 14,
//    "msg": "down"}
//       the call fails with that gRPC status code;
//   {"requ": 5003, "due": "{broken"}
//       the application is served with that Due (GetRequ, GetRequByShop);
//   {"method": "/qshop.Star/GetStars", "page": 2, "reply": "empty"}
//       any method: the method's reply as Code 0 without rows ("Data"
//       emptied); "reply": "code" the rule's Code and Msg, without rows;
//       "reply": "undecodable" a reply the caller cannot decode (a string
//       that is not UTF-8); "reply": "rows", "rows": 100000 the reply's rows
//       repeated (with ids counting on) to that many (blank rows for a
//       reply without any); "reply": "chain", "rows": 30000 the reply's
//       first row alone, repeated to that many rows, each the child of the
//       one before (ID and ParentID; ids from 1000000000): a tree that deep;
//       "reply": "long", "field": "Alias", "bytes":
//       1048576 the first row's string field of that name made that long
//       ("text": "..." instead of "bytes": that field given that text);
//   {"method": "/qcart.Requ/GetRequ", "delay_ms": 800}
//       the method's own reply, given that many milliseconds late (a slow
//       backend); a rule with a delay does nothing else.
// Conditions: "page" the request's Page, "id" its ID or OID, "match" any
// request fields as protobuf JSON (int64 values as text); left out, any.
struct Fault {
  std::int64_t code = 0;
  int status = 0;
  std::string msg;
  std::string reply;     // how the reply is reshaped (see above); empty: not
  std::int64_t rows = 0;  // "rows": how many
  std::string field;      // "long": the string field of the first row
  std::int64_t bytes = 0; // "long": its length in bytes of UTF-8
  std::optional<std::string> text;  // "long": its text, instead of a length
  std::int64_t delayMs = 0;  // "delay_ms": how late the own reply comes
};

class Backend {
 public:
  Backend(Config cfg, std::int64_t now);

  const Config cfg;
  Store store;

  // Logs the call, checks it, then runs `fn(caller)` under the store's lock.
  template <class Fn>
  grpc::Status serve(grpc::ServerContext* ctx, std::string_view method,
                     const google::protobuf::Message& req, google::protobuf::Message* resp,
                     Access access, Fn&& fn) {
    try {
      _log.write(*ctx, method, req);
      Caller caller;
      grpc::Status st = checkCall(*ctx, access, caller, nowSeconds());
      if (!st.ok()) return st;
      const auto f = fault(method, req);
      // Outside the store's lock: other calls are answered meanwhile.
      if (f && f->delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(f->delayMs));
      if (f && f->status != 0) return grpc::Status(grpc::StatusCode(f->status), f->msg);
      std::lock_guard lock(store.mutex);
      if (access == Access::user && !store.users.count(caller.uid))
        return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, "unknown user");
      fn(caller);
      if (resp) reshape(method, req, *resp);
      return grpc::Status::OK;
    } catch (const std::exception& e) {
      return grpc::Status(grpc::StatusCode::INTERNAL, e.what());
    }
  }

  // The rule of faults.json that matches the call, if any.
  std::optional<Fault> fault(std::string_view method, const google::protobuf::Message& req) const;
  // A reply fault: sets Code and Msg and answers true.
  template <class Resp>
  bool replyFault(std::string_view method, const google::protobuf::Message& req, Resp* resp) const {
    const auto f = fault(method, req);
    if (!f || f->status != 0 || !f->reply.empty() || f->delayMs > 0) return false;
    resp->set_code(f->code);
    resp->set_msg(f->msg);
    return true;
  }
  // Applies a "reply" rule of the call to its reply.
  void reshape(std::string_view method, const google::protobuf::Message& req,
               google::protobuf::Message& resp) const;
  // The Due that faults.json gives the application, if any.
  std::optional<std::string> dueFault(std::int64_t requId) const;
  // Every Due that faults.json gives, by application, from one reading.
  std::map<std::int64_t, std::string> dueFaults() const;

 private:
  CallLog _log;
};

// "sha256:" and the lowercase hex digest, or "" for "": how a token appears
// in the call log.
std::string maskedToken(std::string_view token);

}  // namespace devbackend
