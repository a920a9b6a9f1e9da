// The texts of failed calls, in the forms the screens show:
//
//   errText("获取数据失败", *r)          // "获取数据失败:(4)没有数据"  (a refusing reply)
//   errText("获取数据失败", 4, "没有数据")
//   failText("系统错误", r.status())     // "系统错误:无法连接服务器，请稍后重试（…）" (a failed call)
//   codeText("获取数据失败", *r)         // "获取数据失败(4)"
//   writeFailure("删除失败", r)          // either of the first and third, or empty
//   writeFailure("系统错误", "服务器开小差儿了", r)  // the same with a prefix for each
#pragma once

#include <QString>

#include <string>

namespace grpc {
class Status;
}

namespace qor {

// prefix + ":(" + code + ")" + msg
QString errText(const QString& prefix, qint64 code, const QString& msg);
inline QString errText(const QString& prefix, qint64 code, const std::string& msg) {
  return errText(prefix, code, QString::fromStdString(msg));
}
// The same for any reply with code() and msg().
template <class Resp>
  requires requires(const Resp& r) { r.code(); }
QString errText(const QString& prefix, const Resp& reply) {
  return errText(prefix, qint64(reply.code()), reply.msg());
}

// prefix + "(" + code + ")"
QString codeText(const QString& prefix, qint64 code);
template <class Resp>
  requires requires(const Resp& r) { r.code(); }
QString codeText(const QString& prefix, const Resp& reply) {
  return codeText(prefix, qint64(reply.code()));
}

// prefix + ":" + why (a call that failed on its way, or threw); "网络错误"
// when no reason is known
QString failText(const QString& prefix, const QString& why);
inline QString failText(const QString& prefix, const std::string& why) {
  return failText(prefix, QString::fromStdString(why));
}

// Why a call (or a download) failed on its way.
enum class CallFailure {
  NoConnection,   // nobody answered: refused, unreachable, no answer in time
  Untrusted,      // the server's certificate is not trusted
  SecureRefused,  // the secure connection could not be set up for another reason
  Closed,         // the server closed the connection or the call
  Unsendable,     // the request could not be sent as it is
  TooLarge,       // the reply is larger than the console takes in one message
  Other,
};
CallFailure callFailure(const grpc::Status& status);
// The short text a user reads for each kind ("无法连接服务器，请稍后重试", ...).
QString causeText(CallFailure kind);
// causeText, followed by the library's own text in brackets for support when
// there is one: "无法连接服务器，请稍后重试（Connection refused）".
QString causeText(CallFailure kind, const QString& detail);

// The cause of a call that failed on its way, in the user's own words:
// causeText(callFailure(status), gRPC's text).
QString failCause(const grpc::Status& status);
// prefix + ":" + failCause(status)
QString failText(const QString& prefix, const grpc::Status& status);

// The text of a write that did not go through: failText(failedPrefix, status)
// for a call that failed on its way, errText(refusedPrefix, reply) for a
// refusing reply; empty when it went through.
template <class Reply>
QString writeFailure(const QString& failedPrefix, const QString& refusedPrefix, const Reply& r) {
  if (!r) return failText(failedPrefix, r.status());
  if (r->code() != 0) return errText(refusedPrefix, *r);
  return QString();
}
// The same with one prefix for both.
//
//   if (const QString why = writeFailure("删除失败", r); !why.isEmpty()) Loading::toast(why);
template <class Reply>
QString writeFailure(const QString& prefix, const Reply& r) {
  return writeFailure(prefix, prefix, r);
}

// prefix + ":" + msg
QString errMsg(const QString& prefix, const QString& msg);
inline QString errMsg(const QString& prefix, const std::string& msg) {
  return errMsg(prefix, QString::fromStdString(msg));
}
template <class Resp>
  requires requires(const Resp& r) { r.msg(); }
QString errMsg(const QString& prefix, const Resp& reply) {
  return errMsg(prefix, QString::fromStdString(reply.msg()));
}

}  // namespace qor
