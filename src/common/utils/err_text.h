// The texts a screen shows for a refused or failed call, in the forms the
// screens use:
//
//   errText("获取数据失败", *r)        -> "获取数据失败:(4)没有数据"
//   errMsg("删除标签失败", *r)         -> "删除标签失败:没有数据"
//   failText("保存失败", r.errorText()) -> "保存失败:<why the call failed>"
#pragma once

#include <QString>

#include <string>

namespace qor {

// what + ":(" + code + ")" + msg
QString errText(const QString& what, qint64 code, const QString& msg);
// what + ":" + msg
QString errMsg(const QString& what, const QString& msg);
// A call that did not get a reply: what + ":" + the reason (or "网络错误").
QString failText(const QString& what, const QString& reason);

// The same for any reply with Code and Msg.
template <class Reply>
QString errText(const QString& what, const Reply& r) {
  return errText(what, qint64(r.code()), QString::fromStdString(r.msg()));
}
template <class Reply>
QString errMsg(const QString& what, const Reply& r) {
  return errMsg(what, QString::fromStdString(r.msg()));
}

}  // namespace qor
