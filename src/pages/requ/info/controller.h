// One application: its record, the operation log and the applicant's health
// cards, and the actions that its status allows (review, ship, archive).
#pragma once

#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/latest_only.h"
#include "common/frame/load_state.h"
#include "common/frame/obs.h"
#include "common/frame/task.h"
#include "common/models/hd/hd_due.h"
#include "qorcart.pb.h"
#include "qoruser.pb.h"

#include <QList>
#include <QString>

#include <optional>

namespace qor {

class RequInfoController : public Controller {
  Q_OBJECT
 public:
  explicit RequInfoController(qint64 id);

  qint64 id = 0;
  std::optional<qcart::RequInfo> requ;
  HdDueModel due;
  // The stored Due is no document the console can read: the applicant and
  // the answers are not shown, and the page says so.
  bool dueUnreadable = false;
  QList<qcart::ActInfo> actlogs;
  QList<quser::CardInfo> userHD;
  // The text of the reject and ship dialogs (one for both, never cleared).
  Obs<QString> infoCtl;
  // The load of the application: while it is not shown and current (its
  // first load, a failed one, a reload after an action that failed) it is
  // not acted on, and a failed one is said in the page, with "刷新".
  LoadState state{this, {QStringLiteral("requ_info")}};
  // The review and ship actions of this application, from the press until
  // the reloaded application shows, on this screen or another one opened on
  // it: the actions are off meanwhile. Keyed by the application's id.
  Action act{this, {QStringLiteral("requ_info")}, QStringLiteral("requ.act")};

  // The status that "同意" moves an application to; none for a status and
  // flow without one.
  static std::optional<qint64> nextOnApprove(const qcart::RequInfo& requ);
  // The archived document's address: "/file/" + Sn (percent-encoded) + ".pdf".
  static QString archiveUrl(const std::string& sn);

  void onReady() override;
  void onClose() override;
  // The page's "刷新" after a failed load: the three loads again.
  void reload();

  // Loads the application; true when it arrived.
  Task<bool> getData();
  Task<> _getActLog();
  Task<> _getUserHD();
  // Sends an action. True when the backend answered (whatever its code);
  // false when nothing was sent (another action under way) or the call failed.
  Task<bool> onAct(qint64 next, QString action, QString info);
  void onCardTap(qint64 cardId);
  Task<> exp2PDF();

 private:
  Task<> _ready();
  LatestOnly _loads;  // the latest load of the application decides
};

}  // namespace qor
