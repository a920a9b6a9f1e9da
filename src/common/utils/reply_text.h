// The texts of refused and failed calls, one form for every screen.
//
//   Loading::error(replyError(trKey("err_server"), r->code(), r->msg()));  // 服务器开小差儿了:(5)...
//   Loading::error(failText(trKey("err_app"), r.errorText()));             // 系统错误:...
#pragma once

#include <QString>

#include <string>

namespace qor {

// A reply refused with `code`: prefix, ":(", the code, ")" and the reply's Msg.
QString replyError(const QString& prefix, qint64 code, const std::string& msg);
QString replyError(const QString& prefix, qint64 code, const QString& msg);

// A refusal or a failure told by its text alone: prefix, ":" and the text.
QString failText(const QString& prefix, const QString& text);
QString failText(const QString& prefix, const std::string& text);

}  // namespace qor
