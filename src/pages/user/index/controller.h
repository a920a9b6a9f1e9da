// The controller of the member list ("/index" of the member area): the
// platform's members page by page, narrowed by a keyword and to those
// awaiting certification, and the certification, ban and re-activation of a
// member.
#pragma once

#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/obs.h"
#include "common/frame/pager.h"
#include "common/frame/task.h"
#include "qoruser.pb.h"

#include <QSet>
#include <QString>

namespace qor {

class KeywordDebounce;

class UserIndexController : public Controller {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 20;

  UserIndexController();
  ~UserIndexController() override;

  // The keyword field's text, and the keyword: that text trimmed.
  Obs<QString> keyCtl;
  Obs<QString> keyword;
  // The members shown, in reply order, and the page the next load asks for.
  Pager<quser::UserItem> pager{kPageSize};
  // The state of "待认证".
  bool pendingOnly = false;

  void onReady() override;
  void onClose() override;

  // Loads page 1 (reset) or the next page; true when rows came.
  Task<bool> getData(bool reset);
  Task<> onRefresh();
  Task<> onLoading();
  // Wires the keyword: a reload once it has changed and then rested 500 ms.
  void searchDebounce();
  void onChangeCert();
  void onTap(qint64 id);
  Task<> onAddUser();
  // Certification (Key "Cert") and state (Key "Stat") of a member.
  Task<> onCert(qint64 id, qint64 value);
  Task<> onDisUser(qint64 id);
  Task<> onEnaUser(qint64 id);

  // A member's certification or state change (keyed by the member's id),
  // from the press until the reloaded list shows.
  Action act{this, {}, QStringLiteral("user.stat")};
  KeywordDebounce* debounce() const { return _search; }

 private:
  Task<> _banUser(qint64 id, int value);
  Task<> _setInt(qint64 id, QString key, qint64 value);

  KeywordDebounce* _search = nullptr;
};

}  // namespace qor
