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
  if (state.loading()) co_return;
  state.begin();
  Loading::show();
  quser::IDReq req;
  req.set_id(_id);
  QPointer<UserCardController> self(this);
  auto r = co_await QorCard::to().getCard(req);
  if (self) {
    if (!r || r->code() != 0) {
      // A failed call: its cause takes the overlay's place, as a refusal's
      // does, and the page says it.
      const QString why = r ? errText(trKey(QStringLiteral("err_server")), *r)
                            : failText(trKey(QStringLiteral("err_mobile")), r.status());
      Loading::error(why);
      state.fail(why);
    } else {
      card = r->data();
      // An unreadable Body is never shown as a read one: the card's kind,
      // author and time stay, with no answers, and the page says why.
      auto decoded = AwesModel::decode(QString::fromStdString(card.body()));
      lib = decoded.value_or(AwesModel{});
      badBody = !decoded;
      if (decoded)
        Loading::success();
      else
        Loading::error(kBadBody);
      state.succeed();
    }
  }
  co_await Loading::dismiss();
}

}  // namespace qor
