// The texts that screens show for a refused reply, in one place:
//
//   Loading::toast(errText("获取数据失败", r->code(), r->msg()));  // "获取数据失败:(5)原因"
//   Loading::toast(errText("获取数据失败", *r));                  // the same from the reply
#pragma once

#include <QString>

#include <string>

namespace qor {

// `what` + ":(" + code + ")" + msg.
QString errText(const QString& what, qint64 code, const std::string& msg);
QString errText(const QString& what, qint64 code, const QString& msg);

// The same from any reply with code() and msg().
template <class Resp>
QString errText(const QString& what, const Resp& reply) {
  return errText(what, qint64(reply.code()), reply.msg());
}

}  // namespace qor
