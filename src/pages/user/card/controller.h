// The controller of the health-card screen ("/card"): one of a member's
// health cards with its kind, author, time and answered items.
#pragma once

#include "common/frame/controller.h"
#include "common/frame/load_state.h"
#include "common/frame/task.h"
#include "common/models/hd/hd_awe.h"
#include "qoruser.pb.h"

namespace qor {

class UserCardController : public Controller {
  Q_OBJECT
 public:
  // The toast of a card whose items cannot be read.
  static inline const QString kBadBody = QStringLiteral("健康卡内容无法读取");

  explicit UserCardController(qint64 id = 0);

  qint64 id() const { return _id; }
  quser::CardInfo card;
  // The card's items, decoded from its Body; empty until loaded, and when
  // the Body cannot be read.
  AwesModel lib;
  // The card's Body arrived but could not be read: the page says so.
  bool badBody = false;
  // The load of the card ("刷新" does nothing while it runs); a failed one
  // is said in the page, with "刷新".
  LoadState state{this, {QStringLiteral("hd_card")}};
  bool loading() const { return state.loading(); }

  void onReady() override;
  Task<> getData();

 private:
  qint64 _id;
};

}  // namespace qor
