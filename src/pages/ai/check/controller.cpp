#include "pages/ai/check/controller.h"

#include "common/api/qorgate.h"
#include "common/extension/ex_loading.h"
#include "common/frame/registry.h"
#include "common/i18n/translation.h"
#include "common/models/hd/hd_topic.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"
#include "pages/ai/ai_failure.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace qor {

namespace {

// A write that failed on its way or was refused shows its error toast; true then.
template <class Reply>
bool reportedFailure(const Reply& r) {
  const QString why = cardWriteFailure(r);
  if (!why.isEmpty()) Loading::error(why);
  return !why.isEmpty();
}

}  // namespace
namespace {

void sortByBtp(QList<quser::CardInfo>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const auto& a, const auto& b) { return a.btp() < b.btp(); });
}

}  // namespace

AiCheckController::AiCheckController() : AweController(QStringLiteral("ai_check")) {
  // A write of the library that a screen left ran on: the list moved on.
  connect(&write, &Action::endedElsewhere, this, [this](qint64) { (void)getData(); });
}

void AiCheckController::onReady() { getData(); }

Task<bool> AiCheckController::getData(bool reset) {
  QPointer<AiCheckController> self(this);
  if (reset) {
    _gen.drop();
    page = 1;
    state.begin();
  }
  const quint64 gen = _gen.latest();
  quser::KeyPageReq req;
  req.set_id(0);
  req.set_tp(2);
  req.set_page(page);
  req.set_pagesize(kPageSize);
  auto r = co_await QorCard::to().getCards(req);
  if (!self) co_return false;
  // A fresh load started meanwhile: this page belongs to the list before it.
  if (!_gen.current(gen)) co_return false;
  // The templates shown stay until the first page of a fresh load has come.
  if (reset && r && (r->code() == 0 || r->code() == 4)) tpls.clear();
  bool more = false;
  QString why;
  if (!r) {
    why = failText(trKey(QStringLiteral("err_app")), r.status());
    failure = failCause(r.status());
  } else if (r->code() == 0 || r->code() == 4) {
    failure.clear();
    if (r->code() == 0 && r->data_size() > 0) {
      tpls.append(QList<quser::CardInfo>(r->data().begin(), r->data().end()));
      sortByBtp(tpls);
      ++page;
      more = true;
    }
  } else {
    why = errText(trKey(QStringLiteral("err_server")), r->code(), r->msg());
    failure = why;
  }
  if (!why.isEmpty()) Loading::error(why);
  if (reset) {
    if (why.isEmpty()) state.succeed();
    else state.fail(why);
  }
  // A page that came selects the position again; one of a fresh load that
  // came empty leaves nothing selected.
  if (more || (reset && why.isEmpty())) onTapTpl(tplIndex);
  else _rebuild();
  // The overlay fades on its own: what follows a load is not held for it.
  (void)Loading::dismiss();
  co_return more;
}

Task<> AiCheckController::onRefresh() {
  QPointer<AiCheckController> self(this);
  co_await getData(true);
  if (self) emit refreshEnded();
}

Task<> AiCheckController::onLoading() {
  QPointer<AiCheckController> self(this);
  const bool more = co_await getData(false);
  // A page that failed on its way is asked for again by the footer.
  if (self) emit loadEnded(more || !failure.isEmpty());
}

void AiCheckController::onTapTpl(int i) {
  isNewTpl = false;
  if (tpls.isEmpty()) {
    _dropRead();
    tplIndex = 0;
    nameCtl.set(QString());
    setTops({});
    _rebuild();
    return;
  }
  tplIndex = std::clamp(i, 0, int(tpls.size()) - 1);
  const quser::CardInfo& t = tpls.at(tplIndex);
  nameCtl.set(QString::fromStdString(t.title()));
  _readTopics(t.body(), QStringLiteral("模板的题目无法读取:"));
}

void AiCheckController::onNewTpl() {
  if (!mayAct()) return;
  isNewTpl = true;
  _dropRead();
  nameCtl.set(QStringLiteral("新模版"));
  setTops({});
  _rebuild();
}

Task<> AiCheckController::onAddTpl() {
  if (!state.shown()) co_return;
  QPointer<AiCheckController> self(this);
  const QString title = nameCtl().trimmed();
  if (title.isEmpty()) {
    Loading::error(QStringLiteral("请输入模板名称"));
    co_return;
  }
  const Action::Run run = write.start();
  if (!run) co_return;
  quser::CardInfo card;
  const Session* session = Registry::tryFind<Session>();
  card.set_owner(session ? session->uid() : 0);
  card.set_tp(2);
  card.set_title(title.toStdString());
  card.set_btp(tpls.size());
  auto r = co_await QorCard::to().addCard(card);
  if (!self) co_return;
  if (reportedFailure(r)) co_return;
  // Still running: the list shows the new template, or says why it does not.
  co_await getData();
}

bool AiCheckController::isChange() const {
  if (tpls.isEmpty() || tplIndex < 0 || tplIndex >= tpls.size()) return false;
  return nameCtl() != QString::fromStdString(tpls.at(tplIndex).title());
}

void AiCheckController::onChange() { _rebuild(); }

Task<> AiCheckController::onRenTpl() {
  if (!state.shown() || isNewTpl || tplIndex < 0 || tplIndex >= tpls.size()) co_return;
  const Action::Run run = write.start(tpls.at(tplIndex).id());
  if (!run) co_return;
  QPointer<AiCheckController> self(this);
  tpls[tplIndex].set_title(nameCtl().trimmed().toStdString());
  const quser::CardInfo card = tpls.at(tplIndex);
  auto r = co_await QorCard::to().setCard(card);
  if (!self) co_return;
  reportedFailure(r);
  _rebuild();
}

Task<> AiCheckController::onDelTpl(int i) {
  if (!state.shown() || i < 0 || i >= tpls.size()) co_return;
  const Action::Run run = write.start();
  if (!run) co_return;
  QPointer<AiCheckController> self(this);
  quser::IDReq req;
  req.set_id(tpls.at(i).id());
  auto r = co_await QorCard::to().delCard(req);
  if (!self) co_return;
  if (reportedFailure(r)) co_return;
  co_await getData();
}

void AiCheckController::onUpTpl(int i) {
  if (!state.shown() || i <= 0 || i >= tpls.size()) return;
  Action::Run run = write.start();
  if (!run) return;
  tpls.swapItemsAt(i, i - 1);
  tplIndex = i - 1;
  (void)_sortTpl(std::move(run));
}

void AiCheckController::onDownTpl(int i) {
  if (!state.shown() || i < 0 || i >= tpls.size() - 1) return;
  Action::Run run = write.start();
  if (!run) return;
  tpls.swapItemsAt(i, i + 1);
  tplIndex = i + 1;
  (void)_sortTpl(std::move(run));
}

Task<> AiCheckController::onSortTpl() {
  if (!state.shown()) co_return;
  Action::Run run = write.start();
  if (!run) co_return;
  co_await _sortTpl(std::move(run));
}

Task<> AiCheckController::_sortTpl(Action::Run run) {
  QPointer<AiCheckController> self(this);
  _rebuild();
  QString failure;
  for (int i = 0; i < tpls.size(); ++i) {
    tpls[i].set_btp(i);
    const quser::CardInfo card = tpls.at(i);
    auto r = co_await QorCard::to().setCard(card);
    if (!self) co_return;
    if (!failure.isEmpty()) continue;
    failure = cardWriteFailure(r);
  }
  // The order on screen may differ from the stored one: say so.
  if (!failure.isEmpty()) Loading::error(failure);
  sortByBtp(tpls);
  run.end();
  onTapTpl(tplIndex);
}

bool AiCheckController::canSave() const {
  return state.shown() && !isNewTpl && !bodyUnreadable && !decoding() && tplIndex >= 0 &&
         tplIndex < tpls.size();
}

Task<> AiCheckController::onSave() {
  if (isNewTpl || tpls.isEmpty() || tplIndex < 0 || tplIndex >= tpls.size()) {
    Loading::error(QStringLiteral("请先选择一个模板"));
    co_return;
  }
  if (bodyUnreadable) {
    Loading::error(QStringLiteral("模板的题目无法读取, 不能保存"));
    co_return;
  }
  if (decoding()) {
    Loading::error(QStringLiteral("模板的题目正在读取, 请稍候再保存"));
    co_return;
  }
  if (!state.shown()) co_return;
  const Action::Run run = write.start(tpls.at(tplIndex).id());
  if (!run) co_return;
  QPointer<AiCheckController> self(this);
  const ex::Progress progress;
  // A name typed and not yet confirmed goes with the save, as 确定 would
  // send it: the field shows what is stored.
  const QString title = nameCtl().trimmed();
  if (isChange() && !title.isEmpty()) tpls[tplIndex].set_title(title.toStdString());
  quser::CardInfo card = tpls.at(tplIndex);
  // Written on a worker: a large template takes a while.
  // Named, not a temporary of the co_await expression (GCC 12 destroys those twice).
  QFuture<std::string> written = _writeTopics();
  std::string body = co_await written;
  if (!self) co_return;
  card.set_body(std::move(body));
  // Where the template is now: the list does not change under the overlay,
  // but it is found by its id all the same.
  for (auto& t : tpls)
    if (t.id() == card.id()) {
      t.set_body(card.body());
      t.set_title(card.title());
    }
  auto r = co_await QorCard::to().setCard(card);
  if (!self) co_return;
  if (!r) {
    Loading::error(failText(trKey(QStringLiteral("err_server")), r.status()));
  } else if (r->code() == 0) {
    Loading::success(trKey(QStringLiteral("com_save_ok")));
  } else {
    Loading::error(errMsg(trKey(QStringLiteral("com_save_failed")), *r));
  }
  _rebuild();
}

}  // namespace qor
