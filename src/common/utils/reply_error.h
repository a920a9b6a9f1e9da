// The text of a write whose call got no reply, as the product screens show it
// (refused replies: err_text.h):
//
//   Loading::error(callError("商品保存失败", r.errorText()));  // 商品保存失败: 网络请求失败(...)
#pragma once

#include <QString>

#include <string>

namespace qor {

inline QString callError(const QString& what, const QString& reason) {
  return what + QStringLiteral(": 网络请求失败") +
         (reason.isEmpty() ? QString() : QStringLiteral("(") + reason + QLatin1Char(')'));
}

}  // namespace qor
