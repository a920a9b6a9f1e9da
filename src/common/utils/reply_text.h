// The text of a call that got no reply, as the staff and organisation screens
// show it (refused replies: err_text.h):
//
//   Loading::toast(callText("删除失败", r));  // "删除失败:网络错误(14)failed to connect ..."
#pragma once

#include <QString>

namespace qor {

QString callText(const QString& what, int statusCode, const QString& error);
template <class Reply>
QString callText(const QString& what, const Reply& reply) {
  return callText(what, int(reply.status().error_code()), reply.errorText());
}

}  // namespace qor
