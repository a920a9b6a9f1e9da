#include "common/services/session.h"

#include "common/api/header.h"
#include "common/api/qorgate.h"
#include "common/build_config.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/i18n/translation.h"
#include "common/services/session_failure.h"
#include "common/services/storage.h"
#include "common/utils/err_text.h"
#include "common/utils/jwt.h"
#include "common/utils/loading.h"

#include <QDateTime>
#include <QPointer>
#include <qcoro/qcorosignal.h>

#include <utility>

namespace qor {

namespace {
qint64 systemNow() { return QDateTime::currentSecsSinceEpoch(); }
qint64 (*g_now)() = systemNow;

QString& loadFailure() {
  static QString cause;
  return cause;
}
}  // namespace

QString takeSessionLoadFailure() { return std::exchange(loadFailure(), QString()); }

Session::Session() { loadFailure().clear(); }

void Session::setClockForTest(qint64 (*now)()) { g_now = now ? now : systemNow; }

Session& Session::to() { return Registry::find<Session>(); }

qint64 Session::currentSid() {
  const Session* s = Registry::tryFind<Session>();
  return s ? s->sid() : 0;
}

void Session::onInit() {
  qint64 uid = 0;
  QString token;
  if (!_chkToken(&uid, &token)) return;
  // The rest runs in the background; start-up does not wait for it.
  _restore(uid, token);
}

bool Session::_chkToken(qint64* uid, QString* token) {
  const QString stored = Storage::instance().getString(QStringLiteral("token"));
  if (stored.isEmpty()) return false;
  // A token that cannot travel in a header counts as absent too.
  if (!Header::isSendable(stored)) return false;
  // The payload is read without checking the signature; a token that is not a
  // well-formed JSON Web Token counts as absent (and stays stored).
  const auto claims = decodeJwtPayload(stored);
  if (!claims) return false;
  const qint64 now = g_now();
  if (claims->exp < now) return false;  // expired: the token stays stored
  *uid = claims->uid;
  *token = stored;
  restoring.set(true);
  isLogin.set(true);
  return true;
}

Task<> Session::_restore(qint64 uid, QString token) {
  QPointer<Session> self(this);
  const quint64 logins = _logins;
  co_await Header::instance().init(uid, token);
  if (self && _logins == logins && co_await _getProfile(uid) && self && _logins == logins)
    co_await _getShop();
  if (self && _logins == logins) restoring.set(false);
}

Task<> Session::restoreDone() {
  while (restoring()) {
    QPointer<Session> self(this);
    // Wait for the next change of the flag.
    co_await qCoro(&restoring, &ObsBase::changed);
    if (!self) co_return;
  }
}

Task<bool> Session::_getProfile(qint64 uid) {
  QPointer<Session> self(this);
  quser::IDReq req;
  req.set_id(uid);
  const quint64 logins = _logins;
  auto r = co_await QorUser::to().getUser(req);
  if (!self) co_return false;
  if (_logins != logins) co_return false;  // someone signed in meanwhile
  if (!r) {
    // A failed call ends the restore here.
    loadFailure() = failText(QStringLiteral("读取用户信息失败"), r.status());
    co_return false;
  }
  if (r->code() == 0) profile.set(r->data());
  co_return true;
}

Task<bool> Session::_getShop() {
  sid.set(Storage::instance().getInt(QStringLiteral("sid")));
  shop.set(Storage::instance().getString(QStringLiteral("shop")));
  co_return co_await _getAcl();
}

Task<bool> Session::_getAcl() {
  QPointer<Session> self(this);
  qshop::GetACLReq req;
  req.set_sid(sid());
  req.set_uid(uid());
  auto r = co_await QorShop::to().getACL(req);
  if (!self) co_return false;
  // Rights asked for an organisation or a person left meanwhile (a restore
  // still under way when someone signs in or chooses anew) are not theirs.
  if (sid() != req.sid() || uid() != req.uid()) co_return false;
  if (!r) {
    loadFailure() = failText(QStringLiteral("读取权限失败"), r.status());
    co_return false;
  }
  loadFailure().clear();
  if (r->code() == 0) {
    acl.set(QString::fromStdString(r->data()));
  } else {
    Loading::toast(trKey(QStringLiteral("err_server")));
  }
  co_return true;
}

void Session::_endRestore() {
  ++_logins;
  restoring.set(false);
}

Task<> Session::login(quser::Profile p, QString token) {
  QPointer<Session> self(this);
  _endRestore();
  loadFailure().clear();
  const qint64 id = p.id();
  profile.set(std::move(p));
  isLogin.set(true);
  co_await Storage::instance().setString(QStringLiteral("token"), token);
  if (!self) co_return;
  co_await Header::instance().init(id, token);
}

Task<> Session::logout() {
  _endRestore();
  loadFailure().clear();
  isLogin.set(false);
  co_await Storage::instance().remove(QStringLiteral("token"));
}

Task<> Session::setShop(qshop::ShopInfo info) {
  QPointer<Session> self(this);
  loadFailure().clear();
  sid.set(info.id());
  shop.set(QString::fromStdString(info.alias()));
  // The rights of the organisation left behind never apply in the new one.
  acl.set(QString());
  co_await Storage::instance().setInt(QStringLiteral("sid"), info.id());
  if (!self) co_return;
  co_await Storage::instance().setString(QStringLiteral("shop"), QString::fromStdString(info.alias()));
  if (!self) co_return;
  co_await _getAcl();
}

void Session::setAcl(const QString& value) { acl.set(value); }

bool Session::hasAcl(QorMods mod) {
  if (!isLogin() || acl().isEmpty()) Nav::off(QStringLiteral("/login"));
  if (QString::fromStdString(profile().acct()) == QLatin1String(build::kRootAccount)) return true;
  if (QorAcl::hasAcl(mod, acl())) return true;
  Loading::toast(QStringLiteral("没有访问权限, 请与管理员联系"));
  return false;
}

}  // namespace qor
