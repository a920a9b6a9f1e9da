#include "pages/user/card/controller.h"

#include "common/api/qorgate.h"
#include "common/i18n/translation.h"
#include "common/utils/err_text.h"
#include "common/utils/loading.h"

#include <QPointer>

namespace qor {

UserCardController::UserCardController(qint64 id) : _id(id) {}

void UserCardController::onReady() { (void)getData(); }

Task<> UserCardController::getData() {
  if (_loading) co_return;
  _loading = true;
  Loading::show();
  quser::IDReq req;
  req.set_id(_id);
  QPointer<UserCardController> self(this);
  auto r = co_await QorCard::to().getCard(req);
  if (self) {
    if (!r) {
      // A failed call: its cause takes the overlay's place, as a refusal's does.
      Loading::error(failText(trKey(QStringLiteral("err_mobile")), r.status()));
    } else if (r->code() != 0) {
      Loading::error(errText(trKey(QStringLiteral("err_server")), *r));
    } else {
      card = r->data();
      // An unreadable Body is never shown as a read one: the card's kind,
      // author and time stay, with no answers.
      auto decoded = AwesModel::decode(QString::fromStdString(card.body()));
      lib = decoded.value_or(AwesModel{});
      if (decoded)
        Loading::success();
      else
        Loading::error(kBadBody);
      update({QStringLiteral("hd_card")});
    }
    _loading = false;
  }
  co_await Loading::dismiss();
}

}  // namespace qor
