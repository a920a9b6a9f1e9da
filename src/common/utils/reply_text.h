// The texts a screen shows for a refused reply or a failed call, in the few
// forms the console uses, so that every screen words them alike:
//
//   Loading::toast(replyText("获取数据失败", *r));   // "获取数据失败:(5)机构不存在"
//   Loading::toast(codeText(trKey("err_server"), r->code()));  // "服务器开小差儿了(5)"
//   Loading::error(msgText("删除商家失败", *r));     // "删除商家失败:机构不存在"
//   Loading::error(callText("保存失败", r));        // "保存失败:网络错误(14)..."
#pragma once

#include <QString>

#include <string>

namespace qor {

// what + ":(" + code + ")" + msg
QString replyText(const QString& what, qint64 code, const std::string& msg);
template <class Resp>
QString replyText(const QString& what, const Resp& resp) {
  return replyText(what, qint64(resp.code()), resp.msg());
}

// what + "(" + code + ")"
QString codeText(const QString& what, qint64 code);

// what + ":" + msg
QString msgText(const QString& what, const std::string& msg);
template <class Resp>
QString msgText(const QString& what, const Resp& resp) {
  return msgText(what, resp.msg());
}

// A call that never got a reply (no connection, TLS, a reply that did not
// decode): what + ":网络错误(" + status code + ")" and the status's message.
QString callText(const QString& what, int statusCode, const QString& error);
template <class Reply>
QString callText(const QString& what, const Reply& reply) {
  return callText(what, int(reply.status().error_code()), reply.errorText());
}

}  // namespace qor
