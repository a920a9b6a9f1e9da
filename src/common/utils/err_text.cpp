/*
 * Turns a failed call into the text a screen shows, either a prefix joined to a reply's code and
 * message or a prefix joined to a cause taken from a gRPC status. callFailure sorts a status into
 * a CallFailure kind by its code and, for some codes, by phrases in the library's message.
 * causeText gives each kind a short text and can append the library's detail in full-width
 * brackets. failCause chains the two, and file.cpp reuses causeText for failed downloads.
 */
#include "common/utils/err_text.h"

#include <grpcpp/support/status.h>

namespace qor {

// Example: errText("X", 4, "m") gives "X:(4)m". Nothing separates the bracket from the message, so
// an empty msg leaves "X:(4)".
QString errText(const QString& prefix, qint64 code, const QString& msg) {
  return prefix + QStringLiteral(":(") + QString::number(code) + QLatin1Char(')') + msg;
}

QString codeText(const QString& prefix, qint64 code) {
  return prefix + QLatin1Char('(') + QString::number(code) + QLatin1Char(')');
}

// An empty reason falls back to the fixed network-error text, so the prefix never ends in a bare
// colon.
QString failText(const QString& prefix, const QString& why) {
  return prefix + QLatin1Char(':') + (why.isEmpty() ? QStringLiteral("网络错误") : why);
}

namespace {

// A case-insensitive substring test on the library's message. A message worded any other way fails
// each test and falls through to the next branch.
bool has(const QString& text, const char* what) {
  return text.contains(QLatin1String(what), Qt::CaseInsensitive);
}

// What every connection failure of the channel begins with; the rest says why.
constexpr char kNoAddress[] = "failed to connect to all addresses; last error: ";

}  // namespace

CallFailure callFailure(const grpc::Status& status) {
  const QString msg = QString::fromStdString(status.error_message());
  switch (status.error_code()) {
    // Certificate phrases are tried before the generic handshake ones, so a message holding both
    // "SSL_ERROR" and "certificate verify failed" is Untrusted. An UNAVAILABLE that matches no
    // phrase counts as no connection.
    case grpc::StatusCode::UNAVAILABLE:
      // The TLS layer's own words; a handshake that read nothing until the
      // connection attempt gave up is a server that never answered.
      if (has(msg, "certificate verify failed") || has(msg, "CERTIFICATE_VERIFY_FAILED") ||
          has(msg, "self signed certificate") || has(msg, "unable to get local issuer"))
        return CallFailure::Untrusted;
      if (has(msg, "Ssl handshake failed") || has(msg, "ALPN") || has(msg, "Cannot check peer") ||
          has(msg, "tsi_") || has(msg, "SSL_ERROR"))
        return CallFailure::SecureRefused;
      if (has(msg, "Socket closed") || has(msg, "Connection reset") || has(msg, "Broken pipe") ||
          has(msg, "GOAWAY") || has(msg, "Stream removed") || has(msg, "RST_STREAM") ||
          has(msg, "End of TCP stream") || has(msg, "Endpoint closing"))
        return CallFailure::Closed;
      return CallFailure::NoConnection;
    // A deadline that passed is shown like a server that never answered.
    case grpc::StatusCode::DEADLINE_EXCEEDED:
      return CallFailure::NoConnection;
    case grpc::StatusCode::CANCELLED:
    case grpc::StatusCode::ABORTED:
      return CallFailure::Closed;
    case grpc::StatusCode::INVALID_ARGUMENT:
      return CallFailure::Unsendable;
    case grpc::StatusCode::RESOURCE_EXHAUSTED:
      // A message too large to send is the request's fault (Unsendable); one too large to receive
      // is TooLarge.
      if (has(msg, "Sent message larger")) return CallFailure::Unsendable;
      if (has(msg, "Received message larger")) return CallFailure::TooLarge;
      return CallFailure::Other;
    case grpc::StatusCode::INTERNAL:
      // The request's encoding failed before anything was sent.
      if (has(msg, "Failed to serialize")) return CallFailure::Unsendable;
      if (has(msg, "RST_STREAM") || has(msg, "Stream removed")) return CallFailure::Closed;
      return CallFailure::Other;
    default:
      return CallFailure::Other;
  }
}

// Other has no text of its own. It breaks out to the generic text after the switch, which also
// covers any value outside the enum.
QString causeText(CallFailure kind) {
  switch (kind) {
    case CallFailure::NoConnection:
      return QStringLiteral("无法连接服务器，请稍后重试");
    case CallFailure::Untrusted:
      return QStringLiteral("无法建立安全连接：服务器证书不受信任");
    case CallFailure::SecureRefused:
      return QStringLiteral("无法建立安全连接，请稍后重试");
    case CallFailure::Closed:
      return QStringLiteral("服务器断开了连接，请稍后重试");
    case CallFailure::Unsendable:
      return QStringLiteral("提交的内容无法发送");
    case CallFailure::TooLarge:
      return QStringLiteral("服务器的回复过大，无法接收");
    case CallFailure::Other:
      break;
  }
  return QStringLiteral("请求未能完成");
}

// Example: a detail of " Connection refused " is trimmed and appended in full-width brackets. A
// detail of only whitespace gives the bare cause.
QString causeText(CallFailure kind, const QString& detail) {
  const QString cause = causeText(kind);
  const QString why = detail.trimmed();
  if (why.isEmpty()) return cause;
  return cause + QStringLiteral("（") + why + QStringLiteral("）");
}

QString failCause(const grpc::Status& status) {
  // sizeof counts the terminating NUL, so sizeof(kNoAddress) - 1 is the lead's length. A message
  // holding only the lead leaves an empty detail and the bare cause.
  QString detail = QString::fromStdString(status.error_message());
  // The fixed lead of a connection failure tells nothing; what follows does.
  if (detail.startsWith(QLatin1String(kNoAddress))) detail.remove(0, int(sizeof(kNoAddress)) - 1);
  return causeText(callFailure(status), detail);
}

QString failText(const QString& prefix, const grpc::Status& status) {
  return prefix + QLatin1Char(':') + failCause(status);
}

QString errMsg(const QString& prefix, const QString& msg) { return prefix + QLatin1Char(':') + msg; }

}  // namespace qor
