/*
 * Builds the health-card screen. It reads the "id" argument of the route being built, registers a
 * UserCardController for that id under the route, and puts a refresh button in the app bar. The
 * body is built by _buildBody through a PartSet under the part "hd_card", the same name the
 * controller's LoadState carries. Every build reads the controller's current card, items, badBody
 * flag and load state. The body sits in a scroll area whose vertical bar is always shown.
 */
#include "pages/user/card/view.h"

#include "common/components/awe/awe_show_widget.h"
#include "common/consts/tables.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/swatch.h"
#include "common/utils/time.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/divider_widget.h"
#include "common/widgets/failure_block.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_widget.h"
#include "pages/user/card/controller.h"
#include "pages/user/user_screen.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qor {
namespace {

// A title 72 wide with its text beside it, at 15 with a gap of 7, named `name` so that it can be
// found.
QWidget* titleRow(const QString& title, const QString& text, const QString& name) {
  auto* w = new TitleWidget(title, {.titleWidth = 72, .fontSize = 15, .gap = 7, .text = text});
  w->setObjectName(name);
  return w;
}

}  // namespace

UserCardPage::UserCardPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UserCardPage"));
  const QString route = Registry::buildingRoute();
  const qint64 id = user::intArgument(Nav::argumentsOf(route), QStringLiteral("id"));
  _c = &Registry::put<UserCardController>(std::make_unique<UserCardController>(id), route);
  QPointer<UserCardController> ctl(_c);

  // Refresh calls getData, which returns at once while a load is still running.
  auto* refresh = ButtonWidget::refresh([ctl] {
    if (ctl) ctl->getData();
  });
  refresh->setObjectName(QStringLiteral("CardRefresh"));

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(user::appBar({.title = QStringLiteral("健康卡"),
                               .onBack = [route] { Nav::close(route); },
                               .actions = {refresh}}));  // the bar keeps 15 at its right

  auto* parts = new PartSet(this, _c);
  // `ctl.data()` is null once the controller is gone, and _buildBody then returns only an empty
  // named widget.
  QWidget* body = parts->box(QStringLiteral("hd_card"), [ctl] { return _buildBody(ctl.data()); });
  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("CardScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  // With the bar always present, the body's width does not change when the content grows past the
  // view.
  scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  scroll->setWidget(body);
  lay->addWidget(scroll, 1);
}

// Builds the kind, author and time rows and a divider, then under them either the failure block
// with its retry or the unreadable-body note, followed by the answered items.
QWidget* UserCardPage::_buildBody(UserCardController* c) {
  auto* view = new QWidget;
  view->setObjectName(QStringLiteral("CardBody"));
  if (!c) return view;
  // A card whose load failed shows nothing of an older one: what it holds
  // may have changed.
  static const quser::CardInfo kNone;
  // After a failed load the rows read from a default CardInfo, so they stay empty. It is static,
  // so the reference stays valid for the whole build.
  const quser::CardInfo& card = c->state.failed() ? kNone : c->card;
  QWidget* titles = ex::padding(
      ex::toColumn(
          {titleRow(QStringLiteral("类型"),
                    // No kind before a card has arrived (an empty record is not kind 0).
                    card.has_btp() ? labelOr(cardKindTable(), card.btp(), QString()) : QString(),
                    QStringLiteral("CardKind")),
           titleRow(QStringLiteral("创建者"), QString::fromStdString(card.author()),
                    QStringLiteral("CardAuthor")),
           // Empty until the card has arrived: an empty record was not made in 1970.
           titleRow(QStringLiteral("创建时间"),
                    card.createat() != 0 ? TimeUtil::getTime(card.createat()) : QString(),
                    QStringLiteral("CardTime"))},
          {.crossAxisAlignment = CrossAxis::start, .mainAxisSize = MainAxisSize::min}),
      {.vertical = 10});

  auto* lay = new QVBoxLayout(view);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(titles);
  lay->addWidget(new DividerWidget(10));
  // The answered items, 10 from every edge, 5 below each.
  auto* answers = new QVBoxLayout;
  answers->setContentsMargins(10, 10, 10, 10);
  answers->setSpacing(5);
  // The failure block lists the load state's causes, and its retry calls getData again through a
  // QPointer.
  if (c->state.failed()) {
    QPointer<UserCardController> ctl(c);
    auto* failed = new FailureBlock(c->state.causes(), [ctl] {
      if (ctl) (void)ctl->getData();
    });
    failed->setNames(QStringLiteral("CardLoadFailed"), QStringLiteral("CardLoadRetry"));
    answers->addWidget(failed);
  } else if (c->badBody) {
    auto* note = new TextWidget(UserCardController::kBadBody, TextStyle::of(15, 500),
                                {.color = QColor(swatch::red), .maxLines = 0, .softWrap = true});
    note->setObjectName(QStringLiteral("CardBadBody"));
    answers->addWidget(note);
  }
  // After a failure an empty list is walked, so no answers from an earlier load appear. Otherwise
  // every item of `lib` that has data is shown, and items without data are skipped.
  for (const AweModel& awe : c->state.failed() ? QList<AweModel>{} : c->lib.list) {
    if (!awe.data) continue;  // not answered
    auto* show = new AweShowWidget(awe);
    show->setObjectName(QStringLiteral("CardAnswer"));
    answers->addWidget(show);
  }
  lay->addLayout(answers);
  // The stretch keeps the rows and answers at the top of the view.
  lay->addStretch(1);
  return view;
}

}  // namespace qor
