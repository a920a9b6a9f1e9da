// Who is logged in, in which organisation, with which rights.
//
// Registered once at start-up; restores a stored login by itself: the token
// check and the login flag are settled when the service starts, the profile,
// organisation and rights load in the background. `restoring` stays true until
// that loading has ended, so that screens can hold their access checks until
// the rights are known.
#pragma once

#include "common/consts/mods.h"
#include "common/frame/controller.h"
#include "common/frame/obs.h"
#include "common/frame/task.h"
#include "qorshop.pb.h"
#include "qoruser.pb.h"

#include <QString>

namespace qor {

class Session : public Service {
  Q_OBJECT
 public:
  Session();
  static Session& to();
  // The chosen organisation's id; 0 (the platform) when no session is registered.
  static qint64 currentSid();

  Obs<bool> isLogin{false};
  Obs<quser::Profile> profile;
  Obs<qint64> sid{0};
  Obs<QString> shop;
  Obs<QString> acl;
  // True while the restore is loading the profile, organisation and rights.
  Obs<bool> restoring{false};

  qint64 uid() const { return profile().id(); }

  Task<> login(quser::Profile profile, QString token);
  Task<> logout();
  Task<> setShop(qshop::ShopInfo shop);
  void setAcl(const QString& acl);
  // The access check of every area and guarded action.
  bool hasAcl(QorMods mod);

  void onInit() override;

  // The restore's background part, awaitable (tests).
  Task<> restoreDone();
  // The clock of the token check, in seconds since the epoch (tests).
  static void setClockForTest(qint64 (*now)());

 private:
  // Steps of the restore that involve no waiting; true when a valid token was found.
  bool _chkToken(qint64* uid, QString* token);
  Task<> _restore(qint64 uid, QString token);
  Task<bool> _getProfile(qint64 uid);
  Task<bool> _getShop();
  Task<bool> _getAcl();

  // Counts the sign-ins and sign-outs: one during a restore ends the
  // restore, whose profile and rights would be the earlier session's (and a
  // restore whose calls are never answered holds nobody up).
  quint64 _logins = 0;
  // Ends a restore under way: what it still brings is dropped.
  void _endRestore();
};

}  // namespace qor
