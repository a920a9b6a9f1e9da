// The texts of failed calls, in the forms the screens show them:
//
//   Loading::toast(replyError("获取数据失败", r->code(), r->msg()));  // 获取数据失败:(4)没有数据
//   Loading::error(codeError(tr("err_server"), r->code()));            // 服务器错误(5)
//   Loading::error(callError("商品保存失败", r.errorText()));            // 商品保存失败: 网络不通
#pragma once

#include <QString>

#include <string>

namespace qor {

// what + ":(" + code + ")" + msg, as one text.
inline QString replyError(const QString& what, qint64 code, const QString& msg) {
  return what + QStringLiteral(":(") + QString::number(code) + QLatin1Char(')') + msg;
}
inline QString replyError(const QString& what, qint64 code, const std::string& msg) {
  return replyError(what, code, QString::fromStdString(msg));
}
// what + "(" + code + ")".
inline QString codeError(const QString& what, qint64 code) {
  return what + QLatin1Char('(') + QString::number(code) + QLatin1Char(')');
}
// what + ":" + msg (a refusal whose code is not shown).
inline QString msgError(const QString& what, const std::string& msg) {
  return what + QLatin1Char(':') + QString::fromStdString(msg);
}
// A call that failed in the transport: what + ": " + the reason, so that a
// failed write is never taken for a stored one.
inline QString callError(const QString& what, const QString& reason) {
  return what + QStringLiteral(": 网络请求失败") +
         (reason.isEmpty() ? QString() : QStringLiteral("(") + reason + QLatin1Char(')'));
}

}  // namespace qor
