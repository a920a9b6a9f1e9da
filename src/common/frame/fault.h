// A check of what was typed that a controller makes (not a form's
// validator) failed at one field: the views of the controller give focus to
// the shown widget of that object name (its text box), so that what is typed
// next mends it instead of reaching the button that saved.
//
//   if (pwd2Ctl() != pwdCtl()) {
//     Loading::toast(QStringLiteral("密码不一致"));
//     faultAt(this, QStringLiteral("UserAddPwd2"));
//     co_return;
//   }
#pragma once

#include <QString>

namespace qor {

class Controller;

void faultAt(Controller* controller, const QString& field);

}  // namespace qor
