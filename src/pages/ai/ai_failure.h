// What a questionnaire page shows when a card write fails: the app's error
// prefix for a call that failed on its way, the server's for a refusal.
#pragma once

#include "common/i18n/translation.h"
#include "common/utils/err_text.h"

#include <QString>

namespace qor {

// The toast's text, empty when the write went through.
template <class Reply>
QString cardWriteFailure(const Reply& r) {
  return writeFailure(trKey(QStringLiteral("err_app")), trKey(QStringLiteral("err_server")), r);
}

}  // namespace qor
