// The controller of the invitation ("/add" of the member area): an operator
// registers a new member on the member's behalf.
//
// The two password fields are checked before sending, but the invitation
// carries no password: what is typed there never goes into a request, is
// never stored, and is wiped when the screen closes.
#pragma once

#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/obs.h"
#include "common/frame/task.h"

#include <QString>

namespace qor {

class UserAddController : public Controller {
  Q_OBJECT
 public:
  Obs<QString> acctCtl;
  Obs<QString> pwdCtl;
  Obs<QString> pwd2Ctl;
  Obs<QString> nickCtl;
  Obs<QString> noteCtl;
  // 1 "男", 2 "女"
  int gender = 1;
  // 1 "好友", 2 "亲属", 3 "客户"
  int ship = 1;

  // The route this screen was opened as (closed after a successful save).
  QString route;

  void onSetGender(int value);
  void onSetShip(int value);
  Task<> onSave();
  // The invitation, from the press until this screen shows the reply (or
  // has closed); one at a time, also from this screen opened again.
  Action save{this, {}, QStringLiteral("user.invit")};
  void onClose() override;
  // Something was typed or chosen that is not sent yet.
  bool hasUnsavedEdits() const override {
    return !acctCtl().isEmpty() || !pwdCtl().isEmpty() || !pwd2Ctl().isEmpty() ||
           !nickCtl().isEmpty() || !noteCtl().isEmpty() || gender != 1 || ship != 1;
  }
};

}  // namespace qor
