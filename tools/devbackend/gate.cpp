/*
 * Logs each call, checks its gateway headers and token, and applies the failures that a test
 * writes to faults.json. Backend::serve calls CallLog::write, then checkCall, then fault for a
 * delay or a gRPC status, then the handler, and last reshape. Handlers ask replyFault, dueFault
 * and dueFaults themselves. faults.json is reread on each of these calls, so rules can change
 * between calls without a restart, and a missing or malformed file means no faults.
 */
#include "gate.h"

#include "auth.h"

#include <google/protobuf/util/json_util.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <optional>

namespace devbackend {
namespace {

// The headers every call carries, in the order the console builds them.
constexpr std::string_view kHeaders[] = {
    "gateway-appversion", "gateway-appcode", "gateway-osversion", "gateway-deviceid",
    "gateway-devicename", "gateway-timestamp", "gateway-nonce",   "gateway-signature",
    "gateway-userid",     "gateway-token",
};

std::string_view view(const grpc::string_ref& r) { return {r.data(), r.size()}; }

// The lookup uses the exact lowercase key; a header that is present with an empty value still
// counts as present.
std::optional<std::string_view> header(const grpc::ServerContext& ctx, std::string_view name) {
  const auto& md = ctx.client_metadata();
  auto it = md.find(grpc::string_ref(name.data(), name.size()));
  if (it == md.end()) return std::nullopt;
  return view(it->second);
}

grpc::Status refuse(const std::string& why) {
  return grpc::Status(grpc::StatusCode::UNAUTHENTICATED, why);
}

}  // namespace

// An empty token stays empty, so the log tells a missing token from a present one.
std::string maskedToken(std::string_view token) {
  return token.empty() ? std::string() : "sha256:" + sha256Hex(token);
}

// Opened for appending, so lines from earlier runs stay; if the open fails, later writes do
// nothing.
CallLog::CallLog(const std::filesystem::path& file) : _out(file, std::ios::app) {}

std::string CallLog::requestJson(const google::protobuf::Message& req) {
  const google::protobuf::Message* shown = &req;
  std::unique_ptr<google::protobuf::Message> copy;
  const std::string& type = req.GetDescriptor()->full_name();
  // Only these two types are copied and masked; the caller's message is left unchanged.
  if (type == "quser.LoginReq" || type == "quser.SetPasswdReq") {
    copy.reset(req.New());
    copy->CopyFrom(req);
    const auto* field = copy->GetDescriptor()->FindFieldByName("Passwd");
    const auto* refl = copy->GetReflection();
    // For a proto3 string without explicit presence, HasField is true only when it is non-empty,
    // so an empty password stays empty instead of showing as "***".
    if (field && refl->HasField(*copy, field)) refl->SetString(copy.get(), field, "***");
    shown = copy.get();
  }
  google::protobuf::util::JsonPrintOptions opts;
  // Default values (0, "") are left out, names keep their proto spelling such as "Passwd", and
  // int64 values print as JSON strings; fault matching depends on all three.
  opts.always_print_primitive_fields = false;
  opts.preserve_proto_field_names = true;
  std::string out;
  if (!google::protobuf::util::MessageToJsonString(*shown, &out, opts).ok()) return "{}";
  return out;
}

void CallLog::write(const grpc::ServerContext& ctx, std::string_view method,
                    const google::protobuf::Message& req) {
  nlohmann::ordered_json line;
  line["method"] = std::string(method);
  nlohmann::ordered_json headers = nlohmann::ordered_json::object();
  // gRPC hands the server its metadata as a map ordered by name; that is the
  // order written here.
  for (const auto& [k, v] : ctx.client_metadata()) {
    const std::string key(view(k));
    // Keys ending in "-bin" carry binary values and are not logged.
    if (key.size() > 4 && key.compare(key.size() - 4, 4, "-bin") == 0) continue;
    headers[key] = key == "gateway-token" ? maskedToken(view(v)) : std::string(view(v));
  }
  line["headers"] = std::move(headers);
  line["request"] = nlohmann::ordered_json::parse(requestJson(req), nullptr, false);
  // The replace handler turns invalid UTF-8 from headers or strings into U+FFFD; a plain dump
  // would throw.
  const std::string text =
      line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
  // Only the write is locked, so JSON is built concurrently while lines never interleave; the
  // flush makes each line readable at once.
  std::lock_guard lock(_mu);
  _out << text << '\n';
  _out.flush();
}

grpc::Status checkCall(const grpc::ServerContext& ctx, Access access, Caller& caller,
                       std::int64_t now) {
  // All ten headers are required even for open methods, whose user id and token may hold anything.
  for (std::string_view name : kHeaders)
    if (!header(ctx, name)) return refuse("missing header " + std::string(name));
  const std::string_view ts = *header(ctx, "gateway-timestamp");
  const std::string_view nonce = *header(ctx, "gateway-nonce");
  if (!isDigits(ts) || !isDigits(nonce)) return refuse("bad timestamp or nonce");
  // The signature covers only timestamp, nonce and app code; user id and token are checked
  // separately below.
  const std::string expected = metaSignature(ts, nonce, *header(ctx, "gateway-appcode"));
  if (!sameSecret(*header(ctx, "gateway-signature"), expected)) return refuse("bad signature");
  if (access == Access::open) return grpc::Status::OK;

  const auto uid = parseInt(*header(ctx, "gateway-userid"));
  const std::string_view token = *header(ctx, "gateway-token");
  // A user id that is not a positive number, or an empty token, is refused before the token is
  // verified.
  if (!uid || *uid <= 0 || token.empty()) return refuse("not logged in");
  const auto tokenUid = verifyToken(token, now);
  if (!tokenUid) return refuse("invalid or expired token");
  if (*tokenUid != *uid) return refuse("token of another user");
  // caller.uid is set only here; for open methods it keeps the value it came with.
  caller.uid = *uid;
  return grpc::Status::OK;
}

namespace {

nlohmann::json readFaults(const std::filesystem::path& file) {
  std::ifstream in(file);
  // A missing file, invalid JSON or a non-array all give no rules, so a half-written file turns
  // faults off instead of failing calls.
  if (!in) return nlohmann::json::array();
  nlohmann::json j = nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
  return j.is_array() ? j : nlohmann::json::array();
}

std::optional<std::int64_t> intField(const google::protobuf::Message& m, const char* name) {
  const auto* f = m.GetDescriptor()->FindFieldByName(name);
  // Only singular int32 and int64 fields are read; an absent field or any other type gives
  // nullopt, which callers count as 0.
  if (!f || f->is_repeated()) return std::nullopt;
  const auto* r = m.GetReflection();
  switch (f->cpp_type()) {
    case google::protobuf::FieldDescriptor::CPPTYPE_INT64: return r->GetInt64(m, f);
    case google::protobuf::FieldDescriptor::CPPTYPE_INT32: return r->GetInt32(m, f);
    default: return std::nullopt;
  }
}

}  // namespace

std::optional<Fault> Backend::fault(std::string_view method,
                                    const google::protobuf::Message& req) const {
  std::optional<nlohmann::json> request;  // the request as protobuf JSON, made when needed
  // Rules are tried in file order, and the first whose conditions all hold wins.
  for (const auto& rule : readFaults(cfg.dir / "faults.json")) {
    if (!rule.is_object() || rule.value("method", std::string()) != method) continue;
    // A request without Page counts as page 0.
    if (rule.contains("page") && intField(req, "Page").value_or(0) != rule["page"].get<std::int64_t>())
      continue;
    if (rule.contains("id")) {
      // ID wins; OID is read only when there is no singular integer ID.
      const auto id = intField(req, "ID") ? intField(req, "ID") : intField(req, "OID");
      if (id.value_or(0) != rule["id"].get<std::int64_t>()) continue;
    }
    if (rule.contains("match") && rule["match"].is_object()) {
      // The request becomes JSON at most once, and only when a rule of this method has "match".
      if (!request) request = nlohmann::json::parse(CallLog::requestJson(req), nullptr, false);
      bool all = request->is_object();
      for (const auto& [k, v] : rule["match"].items())
        if (!all || !request->contains(k) || (*request)[k] != v) all = false;
      if (!all) continue;
    }
    Fault f;
    f.code = rule.value("code", std::int64_t(0));
    f.status = rule.value("status", 0);
    f.msg = rule.value("msg", std::string());
    f.reply = rule.value("reply", std::string());
    f.rows = rule.value("rows", std::int64_t(0));
    f.field = rule.value("field", std::string());
    f.bytes = rule.value("bytes", std::int64_t(0));
    if (rule.contains("text") && rule["text"].is_string()) f.text = rule["text"].get<std::string>();
    f.delayMs = rule.value("delay_ms", std::int64_t(0));
    return f;
  }
  return std::nullopt;
}

void Backend::reshape(std::string_view method, const google::protobuf::Message& req,
                      google::protobuf::Message& resp) const {
  const auto f = fault(method, req);
  // Only a rule with a reply, no status and no delay reshapes; replyFault takes only rules with an
  // empty reply, so no rule does both.
  if (!f || f->status != 0 || f->reply.empty() || f->delayMs > 0) return;
  const auto* d = resp.GetDescriptor();
  const auto* r = resp.GetReflection();
  using FD = google::protobuf::FieldDescriptor;
  auto* code = d->FindFieldByName("Code");
  auto* msg = d->FindFieldByName("Msg");
  const auto* data = d->FindFieldByName("Data");
  if (code && (code->is_repeated() || code->cpp_type() != FD::CPPTYPE_INT64)) code = nullptr;
  if (msg && (msg->is_repeated() || msg->cpp_type() != FD::CPPTYPE_STRING)) msg = nullptr;
  if (f->reply == "empty" || f->reply == "code") {
    if (code) r->SetInt64(&resp, code, f->reply == "code" ? f->code : 0);
    if (msg) r->SetString(&resp, msg, f->reply == "code" ? f->msg : std::string());
    if (data) r->ClearField(&resp, data);
  } else if (f->reply == "undecodable") {
    // Invalid UTF-8 in a string field: the caller's parse of the reply fails.
    if (msg) r->SetString(&resp, msg, std::string("\xff\xfe\xfd", 3));
  } else if (f->reply == "long" && data && data->cpp_type() == FD::CPPTYPE_MESSAGE) {
    google::protobuf::Message* row = nullptr;
    // The row is Data itself when singular, else its first element; a repeated Data without rows
    // is left as it is.
    if (!data->is_repeated()) row = r->MutableMessage(&resp, data);
    else if (r->FieldSize(resp, data) > 0) row = r->MutableRepeatedMessage(&resp, data, 0);
    if (!row) return;
    const auto* field = row->GetDescriptor()->FindFieldByName(f->field);
    if (!field || field->is_repeated() || field->cpp_type() != FD::CPPTYPE_STRING) return;
    if (f->text) {
      row->GetReflection()->SetString(row, field, *f->text);
      return;
    }
    // Whole characters of a name, over and over, to the length asked for.
    const std::string piece = "超长的分类名称 ";
    std::string text;
    // With bytes at 0 or less the text stays empty; otherwise whole pieces go in while they fit
    // and 'x' pads the rest, so the text is valid UTF-8 of exactly that many bytes.
    text.reserve(std::size_t(std::max<std::int64_t>(0, f->bytes)) + piece.size());
    while (std::int64_t(text.size() + piece.size()) <= f->bytes) text += piece;
    while (std::int64_t(text.size()) < f->bytes) text += 'x';
    row->GetReflection()->SetString(row, field, std::move(text));
  } else if (f->reply == "chain" && data && data->is_repeated() &&
             data->cpp_type() == FD::CPPTYPE_MESSAGE && f->rows > 0 && r->FieldSize(resp, data) > 0) {
    // The first row, then `rows` - 1 copies of it, each one the child of the
    // row before: a tree as deep as the reply is long.
    const auto first = std::unique_ptr<google::protobuf::Message>(r->GetRepeatedMessage(resp, data, 0).New());
    // The copy is taken before ClearField, which destroys the original row.
    first->CopyFrom(r->GetRepeatedMessage(resp, data, 0));
    const auto* fd = first->GetDescriptor();
    const auto* idField = fd->FindFieldByName("ID");
    const auto* parentField = fd->FindFieldByName("ParentID");
    if (!idField || !parentField || idField->cpp_type() != FD::CPPTYPE_INT64 ||
        parentField->cpp_type() != FD::CPPTYPE_INT64)
      return;
    r->ClearField(&resp, data);
    const auto* fr = first->GetReflection();
    // The first new row keeps the original parent: with ParentID 7 and rows 3, 1000000000 hangs
    // under 7, 1000000001 under 1000000000, and 1000000002 under 1000000001.
    std::int64_t parent = fr->GetInt64(*first, parentField);
    for (std::int64_t i = 0; i < f->rows; ++i) {
      google::protobuf::Message* row = r->AddMessage(&resp, data);
      row->CopyFrom(*first);
      const std::int64_t id = 1'000'000'000 + i;
      row->GetReflection()->SetInt64(row, idField, id);
      row->GetReflection()->SetInt64(row, parentField, parent);
      parent = id;
    }
  } else if (f->reply == "rows" && data && data->is_repeated() &&
             data->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_MESSAGE) {
    const int have = r->FieldSize(resp, data);
    // rows is the total wanted: 20 rows with "rows": 100000 gain 99980 copies, numbered from
    // 1000000020; with 20 or more already, nothing is added.
    if (f->rows <= 0) return;
    // A reply without rows (past the end, nothing found) gets blank rows and
    // Code 0: a backend that never ends its list.
    const auto first = std::unique_ptr<google::protobuf::Message>(
        r->GetMessageFactory()->GetPrototype(data->message_type())->New());
    if (have > 0) {
      first->CopyFrom(r->GetRepeatedMessage(resp, data, 0));
    } else {
      if (code) r->SetInt64(&resp, code, 0);
      if (msg) r->SetString(&resp, msg, std::string());
    }
    const auto* idField = first->GetDescriptor()->FindFieldByName("ID");
    const bool numbered =
        idField && idField->cpp_type() == google::protobuf::FieldDescriptor::CPPTYPE_INT64 &&
        (have == 0 || first->GetReflection()->GetInt64(*first, idField) != 0);
    for (std::int64_t i = have; i < f->rows; ++i) {
      google::protobuf::Message* row = r->AddMessage(&resp, data);
      row->CopyFrom(*first);
      if (numbered) row->GetReflection()->SetInt64(row, idField, 1'000'000'000 + i);
    }
  }
}

std::optional<std::string> Backend::dueFault(std::int64_t requId) const {
  // A rule without "requ" counts as requ 0.
  for (const auto& rule : readFaults(cfg.dir / "faults.json"))
    if (rule.is_object() && rule.value("requ", std::int64_t(0)) == requId && rule.contains("due") &&
        rule["due"].is_string())
      return rule["due"].get<std::string>();
  return std::nullopt;
}

std::map<std::int64_t, std::string> Backend::dueFaults() const {
  std::map<std::int64_t, std::string> out;
  // Rules without "requ" are gathered under key 0.
  for (const auto& rule : readFaults(cfg.dir / "faults.json"))
    if (rule.is_object() && rule.contains("due") && rule["due"].is_string())
      out.emplace(rule.value("requ", std::int64_t(0)), rule["due"].get<std::string>());  // the first rule wins
  return out;
}

// cfg is declared before store and _log, so it is built first and they read the moved-in copy, not
// c.
Backend::Backend(Config c, std::int64_t now)
    : cfg(std::move(c)), store(now, cfg.publicBase), _log(cfg.dir / "calls.jsonl") {}

}  // namespace devbackend
