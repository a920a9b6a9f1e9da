/*
 * Builds the detail screen of one application from a RequInfoController that is put in the
 * registry under the route being built, with the id taken from that route's arguments. The content
 * is made by _build for the part "requ_info", which the controller's load state and action are
 * also tied to: the app bar and cards when the application is shown, otherwise a loading or
 * failure block. The bar's buttons depend on the application's status and on whether the session
 * is the platform (sid 0) or an organisation. The reject and ship dialogs write into the
 * controller's shared infoCtl and send through onAct. Once an action has ended, focus is moved on
 * to the screen's next action.
 */
#include "pages/requ/info/view.h"

#include "common/extension/ex_action.h"
#include "common/extension/ex_focus.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"

#include "common/components/awe/awe_show_widget.h"
#include "common/components/hd/hd_card_widget.h"
#include "common/components/hd/hd_user_widget.h"
#include "common/components/user/actlog_widget.h"
#include "common/components/user/user_address_widget.h"
#include "common/consts/mods.h"
#include "common/consts/tables.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/models/info_addr.h"
#include "common/models/logo.h"
#include "common/services/session.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/style/text.h"
#include "common/utils/time.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/dialogs.h"
#include "common/widgets/failure_block.h"
#include "common/widgets/flow_layout.h"
#include "common/widgets/divider_widget.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_widget.h"
#include "pages/requ/info/controller.h"
#include "common/components/area/area_app_bar.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace qor {
namespace {

// Picks what _openDialog builds and what its confirm sends: a status-1 reject is sent at once,
// while a status-2 reject and a ship are awaited (see confirmAwaited).
enum DialogKind { kPlatformReject, kMerchantReject, kShip };

// Button colours: green for "同意" and "归档下载", red for "拒绝", blue for "发货".
const QColor kGreen(swatch::darkGreen);
const QColor kRed(swatch::strongRed);
const QColor kBlue(swatch::darkBlue);

// A section heading of a card: 15 px, weight 600, in the primary colour.
TextWidget* section(const QString& text) {
  auto* t = new TextWidget(text, TextStyle::of(15, 600, AppColors::primary()));
  return t;
}

// A card of `width` on the low surface, named `name`, and the column its
// content goes into.
struct Card {
  QWidget* box;
  QVBoxLayout* body;
};
// The body has 12 px margins on every side, so a row inside a card of width w has w - 24 to work
// with.
Card card(int width, const QString& name) {
  auto* content = new QWidget;
  auto* lay = new QVBoxLayout(content);
  lay->setContentsMargins(12, 12, 12, 12);
  lay->setSpacing(6);
  QWidget* box = ex::card(content, AppColors::scheme().surfaceContainerLow);
  box->setObjectName(name);
  box->setFixedWidth(width);
  return {box, lay};
}

// The value gets the card width minus 24 (the body's margins) minus 90; in a 500 px card that is
// 386. The object name joins the title, e.g. "RequInfo_状态".
TitleTextWidget* row(const QString& title, const QString& value, int width) {
  auto* r = new TitleTextWidget(title, value, width - 24 - 90);
  r->setObjectName(QStringLiteral("RequInfo_") + title);
  return r;
}

// Only types 2 and 3 have a review order; for any other type this is empty and the type row ends
// with " []".
QString flowNote(qint64 act) {
  if (act == 2) return QStringLiteral("先平台审, 后商户审");
  if (act == 3) return QStringLiteral("先商户审, 后平台审");
  return QString();
}

// The confirm of a dialog whose action is awaited: it closes once the backend
// has answered, and stays open when the call failed.
Task<> confirmAwaited(QPointer<QDialog> dialog, QPointer<RequInfoController> c, qint64 next,
                      QString action) {
  // The controller may have gone while the dialog was open; nothing is sent then.
  if (!c) co_return;
  // Read before the await: infoCtl is the text of both dialogs, so it holds whatever was typed
  // last.
  const QString info = c->infoCtl();
  const bool replied = co_await c->onAct(next, action, info);
  // The dialog may have been closed while the call ran, hence the QPointer; when onAct returns
  // false (nothing sent, or the call failed) the dialog stays open for another try.
  if (dialog && replied) dialog->accept();
}

}  // namespace

RequInfoPage::RequInfoPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RequInfoPage"));
  const QString tag = Registry::buildingRoute();
  // An "id" missing from the route's arguments converts to 0.
  const qint64 id = Nav::argumentsOf(tag).value(QStringLiteral("id")).toLongLong();
  _route = tag;
  // Each opened screen gets its own controller under its route tag; _c is the registry's object,
  // not owned here.
  _c = &Registry::put<RequInfoController>(std::make_unique<RequInfoController>(id), tag);
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  auto* parts = new PartSet(this, _c);
  // The whole content is built by _build inside the PartSet box for "requ_info".
  lay->addWidget(parts->box(QStringLiteral("requ_info"), [this] { return _build(); }));
  // Once an action has ended and what followed shows, the keyboard goes on
  // from the screen's next action: the pressed control has usually gone
  // with the status it belonged to.
  connect(&_c->act, &Action::changed, this, [this] {
    if (!_c) return;
    // changed fires both when the action starts and when it ends; the start is only noted here.
    if (_c->act.running()) {
      _afterAct = true;
      return;
    }
    // An end whose start this screen never saw moves no focus.
    if (!_afterAct) return;
    _afterAct = false;
    // After the rebuilds that the end asks for have handed focus on (each
    // does so once the event loop comes round), and after an awaited
    // dialog has closed.
    QPointer<RequInfoPage> self(this);
    // Two zero-delay timers let two turns of the event loop pass, so the rebuilds and the dialog's
    // close have run before focus is chosen.
    QTimer::singleShot(0, this, [self] {
      QTimer::singleShot(0, self, [self] {
        if (self) self->_focusAfterAction();
      });
    });
  });
}

void RequInfoPage::_focusAfterAction() {
  // A screen that is hidden, e.g. under another route, leaves focus alone.
  if (!isVisible()) return;
  QWidget* owner = ex::focusOwner();
  // A dialog still open keeps it, and so does a control elsewhere that the
  // user went to meanwhile (what holds it while the screen waits is none).
  if (owner && owner->window() != window()) return;
  if (owner && owner != this && !isAncestorOf(owner) && ex::isTabStop(owner)) return;
  // The action buttons that can take focus, in a fixed order; in a review status both
  // "RequApprove" and "RequReject" exist and value(0) picks "同意".
  QList<QWidget*> actions;
  for (const char* name : {"RequShip", "RequApprove", "RequReject", "RequArchive"})
    for (QWidget* w : findChildren<QWidget*>(QString::fromLatin1(name)))
      if (ex::isTabStop(w)) actions << w;
  // An action that is still there (a refused one) keeps it.
  if (owner && actions.contains(owner)) return;
  // The next action ("发货" after "同意"), else the screen's first control.
  QWidget* to = actions.value(0);
  // With no action button left, e.g. in a status that has none, the screen's first tab stop takes
  // focus.
  if (!to) to = ex::tabStops(this).value(0);
  if (!to) return;
  // owner may be null here, when nothing held focus while the screen waited.
  ex::refocus(owner, to);
}

QWidget* RequInfoPage::_build() {
  auto* root = new QWidget;
  root->setObjectName(QStringLiteral("RequInfoContent"));
  auto* lay = new QVBoxLayout(root);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(_buildBar());
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("RequInfoScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* cards = new QWidget;
  cards->setObjectName(QStringLiteral("RequInfoCards"));
  // The cards are shown only when the application is there and the last load did not fail; a
  // failed reload hides an older record too.
  if (_c->requ && !_c->state.failed()) {
    // The cards keep their widths side by side while they fit; the ones
    // that do not go on the next line, so nothing is cut or scrolls sideways.
    auto* flow = new FlowLayout(cards, 10, 10);
    flow->setContentsMargins(10, 10, 10, 10);
    flow->addWidget(_baseCard());
    // The applicant card needs the Due's user; without one, the unreadable card is shown if the
    // Due could not be read, and otherwise no applicant card at all.
    if (_c->due.user) flow->addWidget(_userCard());
    else if (_c->dueUnreadable) flow->addWidget(_dueUnreadableCard());
    // The health-card column is left out when the applicant has no cards.
    if (!_c->userHD.isEmpty()) flow->addWidget(_cardsCard());
  } else {
    auto* row = new QHBoxLayout(cards);
    row->setContentsMargins(10, 10, 10, 10);
    // Stretch 1 lets the state block take the full width, kept at the top.
    row->addWidget(_stateBlock(), 1, Qt::AlignTop);
  }
  scroll->setWidget(cards);
  lay->addWidget(scroll, 1);
  return root;
}

QWidget* RequInfoPage::_stateBlock() {
  // Before the application arrives, or after its load failed (also a
  // reload after an action: what was shown may have moved on): never a
  // blank page, and nothing of an old record to act on.
  if (_c->state.failed()) {
    // The retry holds a QPointer, so a press after the controller has gone does nothing.
    QPointer<RequInfoController> c(_c);
    auto* failed = new FailureBlock(_c->state.causes(), [c] {
      if (c) c->reload();
    });
    failed->setNames(QStringLiteral("RequInfoState"), QStringLiteral("RequInfoRetry"));
    return failed;
  }
  auto* text = new TextWidget(QStringLiteral("加载中..."), TextWidget::labelStyle(AppColors::outline()));
  text->setObjectName(QStringLiteral("RequInfoState"));
  text->setAlignment(Qt::AlignHCenter);
  // "加载中..." with 60 px above and below, so the page is never blank while loading.
  return ex::padding(text, Pad::symmetric(0, 60));
}

QWidget* RequInfoPage::_dueUnreadableCard() {
  // Same 500 px width and heading as the applicant card it replaces.
  const auto [box, lay] = card(500, QStringLiteral("RequDueUnreadable"));
  lay->addWidget(section(QStringLiteral("【受助者】")));
  auto* note = new TextWidget(QStringLiteral("申请人资料无法读取"), TextStyle::of(14, 500),
                              {.color = QColor(swatch::red), .maxLines = 0, .softWrap = true});
  note->setObjectName(QStringLiteral("RequDueUnreadableText"));
  lay->addWidget(note);
  return box;
}

QWidget* RequInfoPage::_buildBar() {
  QPointer<RequInfoController> c(_c);
  const QString name = QStringLiteral("RequInfo");
  const QString title = QStringLiteral("申请单详情");
  auto onBack = [route = _route] { Nav::close(route); };
  // Until the application is shown and its last load succeeded, the bar has the back button only.
  if (!_c->requ || _c->state.failed()) return areaAppBar(name, title, {.onBack = onBack});

  QList<QWidget*> actions;
  // enabled is fixed when the bar is built; offWhileRunning also turns the button off while the
  // action keyed by this application's id runs or the application is not shown.
  auto button = [&](const QString& name, const QString& text, const QColor& color,
                    std::function<void()> fn, bool enabled) {
    auto* b = new ButtonWidget(ButtonWidgetType::primary,
                               {.onPressed = std::move(fn), .text = text, .color = color,
                                .width = 90, .height = 34});
    b->setObjectName(name);
    // Only on the application shown and current, and not while an action
    // on it runs (on this screen or another).
    ex::offWhileRunning(b, _c->act, _c->state, [enabled] { return enabled; }, _c->id);
    actions << b;
  };
  const qcart::RequInfo& q = *_c->requ;
  const qint64 sid = Session::currentSid();
  // Status 1 is reviewed by the platform (sid 0) and status 2 by an organisation (sid not 0). E.g.
  // status 1 with sid 5: no review buttons, and since 1 is neither 10 nor 30 the bar keeps the
  // back button only.
  const bool review = (q.stat() == 1 && sid == 0) || (q.stat() == 2 && sid != 0);
  if (review) {
    // With no next status the button is built off, and the press handler also returns on an empty
    // next.
    const auto next = RequInfoController::nextOnApprove(q);
    button(QStringLiteral("RequApprove"), QStringLiteral("同意"), kGreen, [c, next] {
      if (!c || !next) return;
      // The right is checked at the press; without requAct the press does nothing.
      if (!Session::to().hasAcl(QorMods::requAct)) return;
      c->onAct(*next, QStringLiteral("审核"), QStringLiteral("通过"));
    }, next.has_value());
    // Status 1 is the platform's review, status 2 the organisation's; the kind decides whether the
    // confirm is awaited.
    const int kind = q.stat() == 1 ? kPlatformReject : kMerchantReject;
    QPointer<RequInfoPage> self(this);
    button(QStringLiteral("RequReject"), QStringLiteral("拒绝"), kRed, [self, c, kind] {
      if (!self || !c || !c->state.shown() || c->act.running(c->id)) return;  // no dialog then
      if (!Session::to().hasAcl(QorMods::requAct)) return;
      self->_openDialog(kind);
    }, true);
  } else if (q.stat() == 10) {
    QPointer<RequInfoPage> self(this);
    // Shipping needs the requExp right, checked at the press like the review buttons.
    button(QStringLiteral("RequShip"), QStringLiteral("发货"), kBlue, [self, c] {
      if (!self || !c || !c->state.shown() || c->act.running(c->id)) return;  // no dialog then
      if (!Session::to().hasAcl(QorMods::requExp)) return;
      self->_openDialog(kShip);
    }, true);
  } else if (q.stat() == 30) {
    // Archiving has no right check here; it goes straight to exp2PDF. Any status other than 1, 2,
    // 10 and 30 leaves the bar without actions.
    button(QStringLiteral("RequArchive"), QStringLiteral("归档下载"), kGreen, [c] {
      if (c) c->exp2PDF();
    }, true);
  }
  return areaAppBar(name, title, {.onBack = onBack, .actions = actions});
}

void RequInfoPage::_openDialog(int kind) {
  QPointer<RequInfoController> c(_c);
  auto* d = new QDialog(this);
  d->setObjectName(kind == kShip ? QStringLiteral("RequShipDialog") : QStringLiteral("RequRejectDialog"));
  const QString title = kind == kShip ? QStringLiteral("快递信息") : QStringLiteral("拒绝原因");
  d->setWindowTitle(title);
  d->setMinimumWidth(420);
  auto* lay = new QVBoxLayout(d);
  auto* head = new TextWidget(title, TextStyle::of(18, 500, AppColors::onSurface()));
  head->setObjectName(QStringLiteral("RequDialogTitle"));
  lay->addWidget(head);
  const QString hint = kind == kShip ? QStringLiteral("快递公司及单号，如：顺丰239384893")
                                     : QStringLiteral("拒绝具体内容");
  // The field is bound to the controller's infoCtl, so text typed in an earlier reject or ship
  // dialog shows again here.
  auto* input = new InputWidget(InputWidgetType::textBorder, &_c->infoCtl, hint,
                                {.maxLines = 5, .minLines = 5});
  input->setObjectName(QStringLiteral("RequDialogInput"));
  lay->addWidget(input);
  auto* ok = dialogs::addCancelOkRow(d, lay, QStringLiteral("RequDialogCancel"),
                                     QStringLiteral("RequDialogOk"));
  // Off while an action runs, this one's reload included.
  ex::offWhileRunning(ok, _c->act, _c->state, {}, _c->id);
  QPointer<QDialog> dialog(d);
  // The confirm holds QPointers, since the dialog or the controller may go away before the click
  // is handled.
  connect(ok, &QPushButton::clicked, d, [dialog, c, kind] {
    if (!c) return;
    if (kind == kPlatformReject) {
      // Sent and not awaited: the dialog closes at once.
      c->onAct(0, QStringLiteral("审核拒绝"), c->infoCtl().trimmed());
      if (dialog) dialog->accept();
      return;
    }
    // Shipping moves the application to status 20; the organisation's reject sends 0.
    const qint64 next = kind == kShip ? 20 : 0;
    const QString action = kind == kShip ? QStringLiteral("发货") : QStringLiteral("审核拒绝");
    // confirmAwaited closes the dialog only once the backend has answered.
    confirmAwaited(dialog, c, next, action);
  });
  // It closes itself once answered; the helper lets it go.
  dialogs::run(d);
}

QWidget* RequInfoPage::_baseCard() {
  const int w = 500;
  const qcart::RequInfo& q = *_c->requ;
  const auto [box, lay] = card(w, QStringLiteral("RequBaseCard"));
  lay->addWidget(section(QStringLiteral("【申请信息】")));
  lay->addWidget(row(QStringLiteral("申请单号"), QString::fromStdString(q.sn()), w));
  // E.g. type 2 shows its label from requActTable, or the number when the table has none, then "
  // [先平台审, 后商户审]".
  lay->addWidget(row(QStringLiteral("类型"),
                     labelOr(requActTable(), q.act(), QString::number(q.act())) +
                         QStringLiteral(" [") + flowNote(q.act()) + QLatin1Char(']'),
                     w));
  lay->addWidget(row(QStringLiteral("审核商户"), QString::fromStdString(q.shop()), w));
  // The status label, falling back to the raw number for a status the table lacks.
  lay->addWidget(row(QStringLiteral("状态"), labelOr(requStatTable(), q.stat(), QString::number(q.stat())), w));
  lay->addWidget(row(QStringLiteral("申请人"), QString::fromStdString(q.buyer()), w));
  lay->addWidget(row(QStringLiteral("创建时间"), TimeUtil::getTime(q.createat()), w));

  lay->addWidget(new DividerWidget(1));
  lay->addWidget(section(QStringLiteral("【物流配送】")));
  lay->addWidget(row(QStringLiteral("配送方式"), labelOr(deliveryTable(), q.exp(), QString::number(q.exp())), w));
  // Delivery 0 decodes the address field into a structured address, delivery 1 shows it as plain
  // text, and any other delivery shows no address.
  if (q.exp() == 0) {
    auto* addr = new UserAddressWidget(AddrInfo::decode(QString::fromStdString(q.addr())));
    addr->setObjectName(QStringLiteral("RequAddress"));
    lay->addWidget(addr);
  } else if (q.exp() == 1) {
    auto* t = new TextWidget(QString::fromStdString(q.addr()), TextStyle::of(14, 400, AppColors::onSurface()));
    t->setObjectName(QStringLiteral("RequAddressText"));
    lay->addWidget(t);
  }

  lay->addWidget(new DividerWidget(1));
  lay->addWidget(section(QStringLiteral("【项目信息】")));
  auto* tile = new QWidget;
  tile->setObjectName(QStringLiteral("RequProduct"));
  auto* tileLay = new QHBoxLayout(tile);
  tileLay->setContentsMargins(0, 0, 0, 0);
  tileLay->setSpacing(10);
  // The product picture comes from the goods store by the application's gid, 70 px with a 4 px
  // radius.
  tileLay->addWidget(new AvatarWidget(LogoInfo(QorOss::goods, q.gid()), {.size = 70, .radius = 4}), 0,
                     Qt::AlignTop);
  auto* textCol = new QVBoxLayout;
  textCol->setSpacing(4);
  textCol->addWidget(new TextWidget(QString::fromStdString(q.alias()), TextStyle::of(15, 600, AppColors::onSurface())));
  auto* chips = new QHBoxLayout;
  chips->setSpacing(4);
  // Tags are comma-separated; empty pieces are skipped and each one is trimmed, so "a, b,," gives
  // chips "a" and "b".
  for (const QString& tag : QString::fromStdString(q.tags()).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
    auto* chip = new QLabel(tag.trimmed());
    chip->setObjectName(QStringLiteral("RequTag"));
    // %1 is used twice, so text and border both take the primary colour.
    chip->setStyleSheet(QStringLiteral("QLabel{color:%1;border:1px solid %1;border-radius:4px;padding:0 4px;font-size:12px;}")
                            .arg(AppColors::primary().name()));
    chips->addWidget(chip);
  }
  chips->addStretch(1);
  textCol->addLayout(chips);
  // The introduction is cut to three lines.
  auto* intro = new TextWidget(QString::fromStdString(q.intro()), TextStyle::of(13, 400, AppColors::outline()),
                               {.maxLines = 3});
  textCol->addWidget(intro);
  tileLay->addLayout(textCol, 1);
  lay->addWidget(tile);

  lay->addWidget(new DividerWidget(1));
  lay->addWidget(section(QStringLiteral("【过程记录】")));
  // One entry per operation, in the order the controller holds them; an empty log leaves only the
  // heading.
  for (const auto& log : _c->actlogs) lay->addWidget(new ActlogWidget(log));
  return box;
}

// Called only when the Due has a user, so dereferencing it here is guarded by _build.
QWidget* RequInfoPage::_userCard() {
  const auto [box, lay] = card(500, QStringLiteral("RequUserCard"));
  lay->addWidget(section(QStringLiteral("【受助者】")));
  lay->addWidget(new HDUserWidget(*_c->due.user));
  lay->addWidget(new DividerWidget(1));
  lay->addWidget(section(QStringLiteral("【申请资料】")));
  // With no answers the section shows "<无填报>" instead of staying empty.
  if (_c->due.lib.isEmpty()) {
    auto* none = new TextWidget(QStringLiteral("<无填报>"), TextStyle::of(14, 400, AppColors::onSurface()));
    none->setObjectName(QStringLiteral("RequNoAnswers"));
    lay->addWidget(none);
  }
  for (int i = 0; i < _c->due.lib.size(); ++i) {
    // 10 px between answers, none before the first.
    if (i > 0) lay->addSpacing(10);
    lay->addWidget(new AweShowWidget(_c->due.lib.at(i)));
  }
  return box;
}

// A 300 px column; a tap on a card goes to the controller through a QPointer, and does nothing
// once it has gone.
QWidget* RequInfoPage::_cardsCard() {
  QPointer<RequInfoController> c(_c);
  const auto [box, lay] = card(300, QStringLiteral("RequHealthCards"));
  lay->addWidget(section(QStringLiteral("【健康档案】")));
  for (const auto& hd : _c->userHD)
    lay->addWidget(new HDCardWidget(hd, [c](qint64 id) {
      if (c) c->onCardTap(id);
    }));
  return box;
}

}  // namespace qor
