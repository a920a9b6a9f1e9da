/*
 * Builds the member list screen. The app bar holds the keyword field, the "待认证" check box, refresh
 * and add. Below it, a table of the header row and a PagedList of UserItemWidget rows sits in a
 * scroll area that scrolls sideways. Rows are built on demand from the controller's pager by
 * index, with handlers that route taps and buttons to the controller. The callback registered for
 * the part "user_index" resyncs the list and the check box from the controller, and every lambda
 * holds the controller through a QPointer.
 */
#include "pages/user/index/view.h"

#include "common/api/channel.h"
#include "common/extension/ex_widget.h"
#include "common/extension/ex_action.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/paged_list.h"
#include "pages/user/index/controller.h"
#include "pages/user/index/user_item_widget.h"
#include "pages/user/user_screen.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qor {

UserIndexPage::UserIndexPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UserIndexPage"));
  const QString route = Registry::buildingRoute();
  _c = &Registry::put<UserIndexController>(std::make_unique<UserIndexController>(), route);
  QPointer<UserIndexController> ctl(_c);

  // The app bar is built once, so that typing keeps the focus while the
  // table reloads.
  auto* key = new InputWidget(InputWidgetType::textBorder, &_c->keyCtl, QStringLiteral("关键词"));
  key->setObjectName(QStringLiteral("UserKeyword"));
  key->setFixedWidth(300);
  // Starts from `pendingOnly`; a click goes to onChangeCert, and the part callback later sets the
  // box to the controller's value.
  auto* cert = new CheckWidget(QStringLiteral("待认证"), _c->pendingOnly, [ctl] {
    if (ctl) ctl->onChangeCert();
  });
  cert->setObjectName(QStringLiteral("UserPending"));
  auto* titleRow = new QWidget;
  auto* tl = new QHBoxLayout(titleRow);
  tl->setContentsMargins(0, 0, 0, 0);
  tl->setSpacing(10);
  tl->addWidget(key, 0, Qt::AlignVCenter);
  tl->addWidget(cert, 0, Qt::AlignVCenter);

  // A 40 by 40 button with a 24 glyph in the primary colour, named `name` and calling `fn` when
  // pressed.
  auto iconButton = [](const QString& glyph, const QString& name, std::function<void()> fn) {
    auto* b = new ButtonWidget(ButtonWidgetType::icon,
                               {.onPressed = std::move(fn),
                                .icon = IconWidget::glyph(glyph, 24, AppColors::primary()),
                                .width = 40,
                                .height = 40});
    b->setObjectName(name);
    return b;
  };
  auto* refresh = iconButton(QStringLiteral("refresh"), QStringLiteral("UserRefresh"),
                             [ctl] {
                               if (ctl) ctl->onRefresh();
                             });
  auto* add = iconButton(QStringLiteral("person_add"), QStringLiteral("UserAdd"), [ctl] {
    if (ctl) ctl->onAddUser();
  });
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(user::appBar({.actions = {refresh, add}, .titleWidget = titleRow}));

  // The table (header and rows) narrows its columns down to their floors
  // with the window; narrower still, it scrolls sideways as one, while the
  // app bar above always fits.
  auto* table = new QWidget;
  table->setObjectName(QStringLiteral("UserTable"));
  auto* tableLay = new QVBoxLayout(table);
  tableLay->setContentsMargins(0, 0, 0, 0);
  tableLay->setSpacing(0);
  auto* header = new UserItemWidget(nullptr);
  tableLay->addWidget(header, 0, Qt::AlignLeft);

  // Without a controller, or for an index outside the pager, the builder yields an empty widget.
  // The row's buttons are tied to `act` keyed by the member's id, so the hold applies per member.
  _list = new PagedList([ctl](int i) -> QWidget* {
    if (!ctl || i < 0 || i >= ctl->pager.count()) return new QWidget;
    UserItemHandlers h{
        .onTap = [ctl](qint64 id) { if (ctl) ctl->onTap(id); },
        .onCert = [ctl](qint64 id, qint64 v) { if (ctl) ctl->onCert(id, v); },
        .onBan = [ctl](qint64 id) { if (ctl) ctl->onDisUser(id); },
        .onEnable = [ctl](qint64 id) { if (ctl) ctl->onEnaUser(id); },
    };
    const qint64 id = ctl->pager.items()[i].id();
    auto* row = new UserItemWidget(&ctl->pager.items()[i], std::move(h));
    for (QWidget* b : {static_cast<QWidget*>(row->certButton()), static_cast<QWidget*>(row->stateButton())})
      ex::offWhileRunning(b, ctl->act, {}, id);
    return row;
  });
  _list->setObjectName(QStringLiteral("UserList"));
  // Each row is keyed by its member's id; an index outside the pager gives an empty key.
  _list->setRowKey([ctl](int i) {
    return ctl && i < ctl->pager.count() ? QString::number(ctl->pager.items().at(i).id()) : QString();
  });
  _list->setSpacing(8);
  _list->setRefreshButtonVisible(false);  // the app bar has "刷新"
  _list->setOnRefresh([ctl] {
    if (ctl) ctl->onRefresh();
  });
  _list->setOnLoadMore([ctl] {
    if (ctl) ctl->onLoading();
  });
  tableLay->addWidget(_list, 1);
  // Room for the rows at their narrowest and the list's own vertical scroll
  // bar; the header's columns are those of the rows, as wide as they are.
  const int scrollBar = _list->scrollArea()->verticalScrollBar()->sizeHint().width();
  table->setMinimumWidth(header->minimumSizeHint().width() + scrollBar);
  QPointer<UserItemWidget> head(header);
  QPointer<QScrollArea> rows(_list->scrollArea());
  // The header follows the width of the rows' viewport, capped at its own 1482, so its widthsAt
  // gets the same width as the rows and it stops short of the vertical bar.
  ex::onResize(_list->scrollArea()->viewport(), [head, rows] {
    if (head && rows) head->setFixedWidth(std::min(rows->viewport()->width(), head->sizeHint().width()));
  });
  auto* wide = new QScrollArea;
  wide->setObjectName(QStringLiteral("UserTableScroll"));
  wide->setFrameShape(QFrame::NoFrame);
  wide->setWidgetResizable(true);
  // Only the inner list scrolls vertically; this area only scrolls sideways.
  wide->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  wide->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  wide->setWidget(table);
  lay->addWidget(wide, 1);

  auto* parts = new PartSet(this, _c);
  QPointer<PagedList> list(_list);
  QPointer<CheckWidget> check(cert);
  // Fills the list from the pager and sets the check box from `pendingOnly`, skipping whichever of
  // them is gone.
  parts->add(QStringLiteral("user_index"), [ctl, list, check] {
    if (!ctl) return;
    if (list) list->sync(ctl->pager);
    if (check) check->setValue(ctl->pendingOnly);
  });
  // The list is filled once now from the pager as it stands, before any load has been answered.
  _list->sync(_c->pager);
}

}  // namespace qor
