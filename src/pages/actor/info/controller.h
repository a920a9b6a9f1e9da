// The add-staff screen ("/opa" of navigator 6): an account is searched for,
// and a registered user who has no rights in the organisation yet is added
// to its staff.
#pragma once

#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/latest_only.h"
#include "common/frame/obs.h"
#include "common/frame/task.h"
#include "common/utils/validator.h"

#include <QString>

#include <functional>

namespace qor {

class ActorInfoController : public Controller {
  Q_OBJECT
 public:
  ActorInfoController();

  // The account field's checks: required, 2 to 20 characters.
  static Validator acctValidator();

  Obs<QString> acctCtl;
  // The last search found a registered user ...
  bool found = false;
  // ... who is not staff of the organisation yet.
  bool canAdd = false;
  qint64 userId = 0;
  QString nick;

  // Validates the form, each field showing its message; set by the view
  // (none: the form passes).
  std::function<bool()> validateForm;

  Task<> onSearch();
  Task<> onAdd();

  // The add of the found user (keyed by the user's id), from the press
  // until the staff list shows.
  Action add{this, {QStringLiteral("opa")}, QStringLiteral("actor.add")};

 private:
  // An edit of the account: the last result no longer belongs to the field.
  void _onEdited();

  LatestOnly _searches;  // taken by every search, dropped by every edit
};

}  // namespace qor
