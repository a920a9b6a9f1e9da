#include "pages/ai/body/controller.h"

#include "common/api/qorgate.h"
#include "common/extension/ex_loading.h"
#include "common/consts/hd.h"
#include "common/i18n/translation.h"
#include "common/models/hd/hd_topic.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"
#include "pages/ai/ai_failure.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

namespace qor {

QString AiBodyController::titleOf(int code) {
  return hd::body(code).value_or(QStringLiteral("部位无关"));
}

QString AiBodyController::panelTitle(int code) {
  return QStringLiteral("部位:[") + hd::body(code).value_or(QStringLiteral("全身")) +
         QLatin1Char(']');
}

AiBodyController::AiBodyController() : AweController(QStringLiteral("ai_body")) {}

void AiBodyController::onReady() { getData(); }

Task<> AiBodyController::getData() {
  if (state.loading()) co_return;
  QPointer<AiBodyController> self(this);
  const bool first = !state.everShown();
  state.begin();
  deleted.clear();
  quser::KeyPageReq req;
  req.set_id(0);
  req.set_tp(1);
  req.set_page(1);
  req.set_pagesize(kPageSize);
  auto r = co_await QorCard::to().getCards(req);
  if (!self) co_return;
  // The cards known so far stay until the new ones have come whole.
  QMap<int, quser::CardInfo> cards;
  QString lostDelete;
  if (!r) {
    const QString why = failText(trKey(QStringLiteral("err_app")), r.status());
    Loading::error(why);
    state.addFailure(why);
  } else if (r->code() == 0) {
    for (const auto& card : r->data()) {
      const int code = int(card.btp());
      if (!cards.contains(code)) {
        cards.insert(code, card);
        continue;
      }
      // A second card of one code: the first in reply order stays.
      quser::IDReq del;
      del.set_id(card.id());
      deleted << card.id();
      auto d = co_await QorCard::to().delCard(del);
      if (!self) co_return;
      // A refused delete is left for the next load to find again; a call that
      // failed on the way is a write the user must hear of.
      if (!d && lostDelete.isEmpty()) lostDelete = failText(trKey(QStringLiteral("err_app")), d.status());
    }
    if (!lostDelete.isEmpty()) Loading::error(lostDelete);
  } else if (r->code() != 4) {
    // Code 4 is an empty bank.
    const QString why = errText(trKey(QStringLiteral("err_server")), r->code(), r->msg());
    Loading::error(why);
    state.addFailure(why);
  }
  if (state.causes().isEmpty()) {
    bodyCards = std::move(cards);
    // Until now no part could be edited: the selected one shows what is
    // stored for it. A later reload keeps the topics being edited.
    if (first) _showCode();
  }
  state.finish();
  _rebuild();
  (void)Loading::dismiss();
}

bool AiBodyController::hasUnsavedEdits() const {
  if (!_drafts.isEmpty()) return true;
  return AweController::hasUnsavedEdits();
}

void AiBodyController::_keepDraft() {
  if (isDiagramCode(bodyCode) || bodyUnreadable || decoding()) return;
  // A part whose draft was shown again stays unsaved until it is saved.
  if (AweController::hasUnsavedEdits() || _drafts.contains(bodyCode)) _drafts.insert(bodyCode, tops);
}

void AiBodyController::onTapCode(int code) {
  _keepDraft();
  bodyCode = code;
  if (isDiagramCode(code)) layer = code == 200 ? 1 : code == 300 ? 2 : 0;
  _showCode();
}

void AiBodyController::_showCode() {
  const int code = bodyCode;
  topIndex = 0;
  aweIndex = 0;
  if (!isDiagramCode(code) && _drafts.contains(code)) {
    _dropRead();
    bodyUnreadable = false;
    setTops(_drafts.value(code));
    _rebuild();
    return;
  }
  auto it = bodyCards.constFind(code);
  if (isDiagramCode(code) || it == bodyCards.constEnd()) {
    _dropRead();
    bodyUnreadable = false;
    setTops({});
    _rebuild();
    return;
  }
  _readTopics(it->body(), QStringLiteral("部位的题目无法读取:"));
}

Task<> AiBodyController::onSave() {
  if (isDiagramCode(bodyCode)) {
    Loading::error(QStringLiteral("请先选择一个身体部位"));
    co_return;
  }
  if (bodyUnreadable) {
    Loading::error(QStringLiteral("部位的题目无法读取, 不能保存"));
    co_return;
  }
  if (decoding()) {
    Loading::error(QStringLiteral("部位的题目正在读取, 请稍候再保存"));
    co_return;
  }
  if (!state.shown()) {
    Loading::error(QStringLiteral("题库尚未加载成功, 请先刷新"));
    co_return;
  }
  const int code = bodyCode;
  const Action::Run run = save.start(code);
  if (!run) co_return;
  QPointer<AiBodyController> self(this);
  const ex::Progress progress;
  quser::CardInfo card;
  card.set_owner(0);
  card.set_tp(1);
  card.set_btp(code);
  card.set_title(titleOf(code).toStdString());
  const QList<TopicModel> sent = tops;
  // Written on a worker: a large questionnaire takes a while.
  // Named, not a temporary of the co_await expression (GCC 12 destroys those twice).
  QFuture<std::string> written = _writeTopics();
  std::string body = co_await written;
  if (!self) co_return;
  card.set_body(std::move(body));
  auto it = bodyCards.constFind(code);
  const bool known = it != bodyCards.constEnd();
  if (known) card.set_id(it->id());
  QString failure;
  bool stored = false;
  if (known) {
    auto r = co_await QorCard::to().setCard(card);
    if (!self) co_return;
    failure = cardWriteFailure(r);
    stored = failure.isEmpty();
  } else {
    auto r = co_await QorCard::to().addCard(card);
    if (!self) co_return;
    failure = cardWriteFailure(r);
    if (failure.isEmpty()) {
      bool okId = false;
      const qint64 id = QString::fromStdString(r->data()).toLongLong(&okId);
      if (okId) {
        card.set_id(id);
        stored = true;
      } else {
        // Stored, but under an id we cannot read: the next load finds it.
        failure = QStringLiteral("保存结果无法读取, 请刷新");
        state.fail(failure);
      }
    }
  }
  if (stored) {
    bodyCards.insert(code, card);
    _drafts.remove(code);
    // What was sent counts as saved; the selection stays where it is.
    if (bodyCode == code && tops == sent) {
      const int ti = topIndex, ai = aweIndex;
      setTops(tops);
      topIndex = ti;
      aweIndex = ai;
    }
    Loading::success(trKey(QStringLiteral("com_save_ok")));
  } else {
    Loading::error(failure);
  }
  // Ends as the result shows, not after the overlay's fade.
  _rebuild();
}

}  // namespace qor
