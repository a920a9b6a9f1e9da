/*
 * Builds the hall's app bar, the on-screen placement list and the three promotion-area pages.
 * PlacementListView renders the controller's pager through a PagedList of PubItemWidget rows, and
 * every row callback reaches the controller through a QPointer, so it does nothing once the
 * controller is gone. AdAreaView registers a PartSet, so an update() naming the spec's partId
 * re-syncs the list. Each page puts a new controller into the Registry when it is built and
 * removes it in its destructor.
 */
#include "pages/hall/ad/view.h"

#include "common/components/area/area_app_bar.h"

#include "common/components/shop/pub_item_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/style/theme.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "pages/hall/ad/controller.h"

#include <QVBoxLayout>

namespace qor {

QWidget* hallAppBar(const QString& title, const QString& name, std::function<void()> onRefresh) {
  // 48 high, the title in 16 medium: the hall's own look.
  auto* text = new TextWidget(title, TextStyle::of(16, 500, AppColors::onSurface()));
  // The object names let the title and refresh button be found or styled separately.
  text->setObjectName(QStringLiteral("HallTitle"));
  auto* refresh = ButtonWidget::refresh(std::move(onRefresh));
  refresh->setObjectName(QStringLiteral("HallRefresh"));
  return areaAppBar(name, text, {.actions = {refresh}, .height = 48});
}

// ---- PlacementListView ----

PlacementListView::PlacementListView(PlacementController* c, QWidget* parent)
    : QWidget(parent), _c(c) {
  setObjectName(QStringLiteral("PlacementList"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  QPointer<PlacementController> ctl(c);
  // This closure dereferences ctl without a check; both of its callers test ctl first.
  auto options = [ctl](int i) {
    return PubItemWidgetOptions{.ratio = ctl->spec().ratio,
                                .highlighted = ctl->isHighlighted(i),
                                .showMove = ctl->showMove(),
                                .onToggle = [ctl, i] { if (ctl) ctl->onPub(i); },
                                .onDelete = [ctl, i] { if (ctl) ctl->onDel(i); },
                                .onUp = [ctl, i] { if (ctl) ctl->onUp(i); },
                                .onDown = [ctl, i] { if (ctl) ctl->onDown(i); }};
  };
  _list = new PagedList([ctl, options](int i) -> QWidget* {
    // When the controller is gone or the index is outside the loaded rows, an empty placeholder
    // widget is returned instead of a row.
    if (!ctl || i < 0 || i >= ctl->items().size()) return new QWidget;
    auto* row = new PubItemWidget(ctl->items().at(i), options(i));
    // The buttons are off while any change on this list's Action is running.
    row->setActionsEnabled(!ctl->act.running());
    return row;
  });
  // A row whose record did not change stays; a reorder rebuilds only the
  // rows that moved.
  _list->setUpdater([ctl, options](QWidget* w, int i) {
    auto* row = qobject_cast<PubItemWidget*>(w);
    if (!ctl || !row || i < 0 || i >= ctl->items().size()) return false;
    // Returning false makes PagedList build a new row; a row is kept only when it already shows
    // this record with these options.
    if (!row->shows(ctl->items().at(i), options(i))) return false;
    row->setActionsEnabled(!ctl->act.running());
    return true;
  });
  _list->setSpacing(5);
  _list->setPadding(QMargins(10, 5, 10, 5));
  // The built-in refresh button is hidden because the app bar supplies one.
  _list->setRefreshButtonVisible(false);
  _list->setOnRefresh([ctl] { if (ctl) ctl->onRefresh(); });
  _list->setOnLoadMore([ctl] { if (ctl) ctl->onLoading(); });
  lay->addWidget(_list);
  // Called at the end of construction so rows already loaded, or a load already under way, show
  // immediately.
  sync();
}

void PlacementListView::sync() {
  if (_c) _list->sync(_c->pager);
}

// ---- AdAreaView ----

AdAreaView::AdAreaView(PlacementController* c, const QString& title, QWidget* parent)
    : QWidget(parent) {
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  QPointer<PlacementController> ctl(c);
  // The app bar's refresh calls getData with its default reset, reloading from the first page.
  lay->addWidget(hallAppBar(title, QStringLiteral("Ad"), [ctl] {
    if (ctl) ctl->getData();
  }));
  _view = new PlacementListView(c);
  lay->addWidget(_view, 1);
  // PartSet is parented to this view, so the subscription ends with the view.
  auto* parts = new PartSet(this, c);
  QPointer<PlacementListView> view(_view);
  parts->add(c->spec().partId, [view] {
    if (view) view->sync();
  });
}

namespace {

// The old controller is removed first, so every visit starts from an empty pager and runs onReady
// on a new instance.
template <class C>
void buildArea(QWidget* page, const QString& title) {
  // A fresh controller for every visit.
  Registry::remove<C>();
  C& c = Registry::put<C>(std::make_unique<C>());
  auto* lay = new QVBoxLayout(page);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(new AdAreaView(&c, title));
}

}  // namespace

BannerPage::BannerPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("BannerPage"));
  buildArea<BannerController>(
      this, QStringLiteral("首页顶部五个位置,  进入头条区及广告图在商品[发布]中设置"));
}
// Rows and callbacks that outlive this destructor hold QPointers, so after removal they do
// nothing.
BannerPage::~BannerPage() { Registry::remove<BannerController>(); }

King2Page::King2Page(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("King2Page"));
  buildArea<King2Controller>(
      this, QStringLiteral("首页中上两个位置,  进入金刚区及广告图在商品[发布]中设置"));
}
King2Page::~King2Page() { Registry::remove<King2Controller>(); }

King8Page::King8Page(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("King8Page"));
  buildArea<King8Controller>(
      this, QStringLiteral("首页中部八个位置,  进入瓷片区及广告图在商品[发布]中设置"));
}
King8Page::~King8Page() { Registry::remove<King8Controller>(); }

}  // namespace qor
