/*
 * Builds the organisation grid screen on the shared controller found or put in the registry. The
 * app bar holds the keyword field bound to keyCtl, the member check, "刷新" and, for the platform
 * session, "新增"; the grid below is a PagedList drawing tiles from the controller's pager. The
 * screen redraws through _sync whenever the controller updates the part "shop_list", and once at
 * construction.
 */
#include "pages/shop/index/view.h"

#include "common/components/shop/shop_logo_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/services/session.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/paged_list.h"
#include "pages/shop/index/controller.h"
#include "common/components/area/area_app_bar.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace qor {

ShopIndexPage::ShopIndexPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ShopIndexPage"));
  // findOrPut gives every opening of this screen the same controller, so keyword, pages and member
  // flag outlive the widget.
  _c = &Registry::findOrPut<ShopIndexController>();
  // Every callback holds this QPointer and does nothing once the controller has gone.
  QPointer<ShopIndexController> ctl(_c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  // The title row: the keyword field and, 10 to its right, the member check.
  auto* titleRow = new QWidget;
  titleRow->setObjectName(QStringLiteral("ShopTitleRow"));
  auto* row = new QHBoxLayout(titleRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(10);
  auto* key = new InputWidget(InputWidgetType::textBorder, &_c->keyCtl, QStringLiteral("关键词"));
  key->setObjectName(QStringLiteral("ShopKeyword"));
  key->setFixedWidth(300);
  row->addWidget(key);
  _member = new CheckWidget(QStringLiteral("会员"), _c->member, [ctl] {
    if (ctl) ctl->onChange();
  });
  _member->setObjectName(QStringLiteral("ShopMember"));
  row->addWidget(_member);

  QList<QWidget*> actions;
  auto* refresh = ButtonWidget::refresh([ctl] {
    if (ctl) ctl->getData(true);
  });
  refresh->setObjectName(QStringLiteral("ShopRefresh"));
  actions << refresh;
  // Decided once when the screen is built: only the platform session gets "新增".
  if (Session::currentSid() == 0) {
    auto* add = ButtonWidget::flat(QStringLiteral("add_business"), QStringLiteral("新增"),
                                   [ctl] { if (ctl) ctl->onAdd(); },
                                   {.color = QColor(swatch::strongBlue)});
    add->setObjectName(QStringLiteral("ShopAdd"));
    actions << add;
  }
  lay->addWidget(areaAppBar(QStringLiteral("Shop"), titleRow, {.actions = actions}));

  // An index outside the pager gives no tile.
  _list = new PagedList([ctl](int i) -> QWidget* {
    if (!ctl || i < 0 || i >= ctl->pager.count()) return nullptr;
    return new ShopLogoWidget(ctl->pager.items().at(i), [ctl](const qshop::ShopInfo& s) {
      if (ctl) ctl->onTap(s);
    });
  });
  _list->setObjectName(QStringLiteral("ShopList"));
  // Tiles are keyed by organisation id; out of range gives an empty key.
  _list->setRowKey([ctl](int i) {
    return ctl && i < ctl->pager.count() ? QString::number(ctl->pager.items().at(i).id()) : QString();
  });
  // Tiles at most 220 px wide at a 0.85 aspect ratio, 10 px apart one way and 8 px the other.
  _list->setGrid(PagedGrid{.maxTileWidth = 220, .aspectRatio = 0.85, .mainSpacing = 10,
                           .crossSpacing = 8});
  _list->setPadding(QMargins(10, 10, 0, 0));
  // The list's own refresh button is hidden; the app bar's "刷新" reloads instead.
  _list->setRefreshButtonVisible(false);
  _list->setOnRefresh([ctl] { if (ctl) ctl->onRefresh(); });
  _list->setOnLoadMore([ctl] { if (ctl) ctl->onLoading(); });
  lay->addWidget(_list, 1);

  auto* parts = new PartSet(this, _c);
  // Each update of "shop_list" redraws the grid and the member check; the direct call draws what
  // the controller already holds.
  parts->add(QStringLiteral("shop_list"), [this] { _sync(); });
  _sync();
}

// Pushes the pager's items to the grid and the member flag to the check, so a flip from elsewhere
// shows here too.
void ShopIndexPage::_sync() {
  if (!_c) return;
  _list->sync(_c->pager);
  _member->setValue(_c->member);
}

}  // namespace qor
