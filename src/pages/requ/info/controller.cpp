#include "pages/requ/info/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/utils/err_text.h"
#include "common/utils/file.h"
#include "common/utils/loading.h"
#include "common/utils/url.h"

#include <QPointer>
#include <QUrl>

namespace qor {
namespace {

constexpr int kNavId = 8;
const QString kInfo = QStringLiteral("requ_info");

}  // namespace

RequInfoController::RequInfoController(qint64 requId) : id(requId) {
  // An action on this application that another screen ran has moved it on:
  // what shows here is no longer current.
  connect(&act, &Action::endedElsewhere, this, [this](qint64 key) {
    if (key == id) (void)getData();
  });
}

std::optional<qint64> RequInfoController::nextOnApprove(const qcart::RequInfo& q) {
  const qint64 shipped = q.exp() == 0 ? 10 : 20;
  if (q.stat() == 1) {
    if (q.act() == 2) return 2;
    if (q.act() == 0 || q.act() == 1 || q.act() == 3) return shipped;
  } else if (q.stat() == 2) {
    if (q.act() == 3) return 1;
    if (q.act() == 2) return shipped;
  }
  return std::nullopt;
}

QString RequInfoController::archiveUrl(const std::string& sn) {
  const QByteArray segment = QUrl::toPercentEncoding(QString::fromStdString(sn));
  return backendUrl(QStringLiteral("/file/") + QString::fromLatin1(segment) + QStringLiteral(".pdf"));
}

void RequInfoController::onReady() { _ready(); }

void RequInfoController::reload() {
  if (state.loading()) return;
  _ready();
}

void RequInfoController::onClose() { infoCtl.set(QString()); }

Task<> RequInfoController::_ready() {
  QPointer<RequInfoController> self(this);
  const bool loaded = co_await getData();
  if (!self || !loaded) co_return;
  co_await _getActLog();
  if (!self) co_return;
  co_await _getUserHD();
}

Task<bool> RequInfoController::getData() {
  QPointer<RequInfoController> self(this);
  qcart::IDReq req;
  req.set_id(id);
  const quint64 load = _loads.take();
  state.begin();
  auto r = co_await QorRequ::to().getRequ(req);
  if (!self || !_loads.current(load)) co_return false;  // a newer load decides
  if (!r || r->code() != 0) {
    // The toast, and the page says it too, with "刷新": an application shown
    // before may have moved on, so it is not acted on any more.
    const QString why = r ? errText(QStringLiteral("获取数据失败"), *r)
                          : failText(QStringLiteral("获取数据失败"), r.status());
    Loading::toast(why);
    state.fail(why);
    co_return false;
  }
  requ = r->data();
  // A Due that cannot be read shows the application without its applicant,
  // and says why it is missing.
  const std::optional<HdDueModel> read = HdDueModel::decode(QString::fromStdString(requ->due()));
  dueUnreadable = !read.has_value();
  due = read.value_or(HdDueModel{});
  state.succeed();
  co_return true;
}

Task<> RequInfoController::_getActLog() {
  QPointer<RequInfoController> self(this);
  if (!requ) co_return;
  qcart::GetActLogReq req;
  req.set_tp(1);
  req.set_oid(requ->id());
  auto r = co_await QorDash::to().getActLog(req);
  if (!self) co_return;
  if (!r) {
    Loading::toast(failText(QStringLiteral("获取操作流水失败"), r.status()));
    co_return;
  }
  if (r->code() == 0) {
    actlogs = QList<qcart::ActInfo>(r->data().begin(), r->data().end());
    update({kInfo});
  } else if (r->code() != 4) {
    Loading::toast(errText(QStringLiteral("获取操作流水失败"), *r));
  }
}

Task<> RequInfoController::_getUserHD() {
  QPointer<RequInfoController> self(this);
  if (!due.user || !due.user->uid) co_return;
  quser::KeyPageReq req;
  req.set_id(*due.user->uid);
  req.set_tp(0);
  req.set_page(1);
  req.set_pagesize(100);
  auto r = co_await QorCard::to().getCards(req);
  if (!self) co_return;
  if (!r) {
    Loading::toast(failText(QStringLiteral("获取申请人健康档案失败"), r.status()));
    co_return;
  }
  if (r->code() == 0) {
    userHD = QList<quser::CardInfo>(r->data().begin(), r->data().end());
    update({kInfo});
  } else if (r->code() != 4) {
    Loading::toast(errText(QStringLiteral("获取申请人健康档案失败"), *r));
  }
}

Task<bool> RequInfoController::onAct(qint64 next, QString action, QString info) {
  QPointer<RequInfoController> self(this);
  if (!requ || !state.shown()) co_return false;
  // Until the reloaded application shows: a second press, here or on this
  // application opened again, would act on a status that has moved on.
  const Action::Run run = act.start(id);
  if (!run) co_return false;
  const Session* session = Registry::tryFind<Session>();
  qcart::ActInfo req;
  req.set_tp(1);
  req.set_oid(requ->id());
  req.set_shop(session ? session->shop().toStdString() : std::string());
  req.set_aid(session ? session->profile().id() : 0);
  req.set_actor(session ? session->profile().nick() : std::string());
  req.set_next(next);
  req.set_action(action.toStdString());
  req.set_info(info.toStdString());
  auto r = co_await QorRequ::to().actRequ(req);
  if (!self) co_return false;
  // A write that did not reach the backend must not pass for a stored one;
  // only a refusal is an answer (true).
  if (const QString why = writeFailure(QStringLiteral("操作数据失败"), r); !why.isEmpty()) {
    Loading::toast(why);
    co_return r.ok();
  }
  Loading::toast(action + QLatin1Char(' ') + info + QStringLiteral(" 操作成功"));
  // Part of the action: it ends once the reloaded application (or the
  // failure of its load) shows.
  co_await getData();
  co_return true;
}

void RequInfoController::onCardTap(qint64 cardId) {
  QString route = QStringLiteral("/card");
  QVariantMap args{{QStringLiteral("id"), cardId}};
  (void)Nav::to(kNavId, std::move(route), std::move(args));
}

Task<> RequInfoController::exp2PDF() {
  QPointer<RequInfoController> self(this);
  if (!requ) co_return;
  const QString name = QString::fromStdString(requ->sn()) + QStringLiteral(".pdf");
  const QString url = archiveUrl(requ->sn());
  bool cancelled = false;
  QString why;
  const bool written = co_await downFile(url, name, &cancelled, &why);
  if (!written && !cancelled) Loading::toast(QStringLiteral("归档下载失败: ") + name + QStringLiteral("，") + why);
}

}  // namespace qor
