/*
 * Builds the product editor page: a bar whose back button closes the editor's route, a tab strip,
 * and a host that holds only the tab being shown. The page registers one ProdInfoController under
 * a tag unique to this opening and passes that tag to every tab it makes, so the tabs share it.
 * Tapping a tab calls showTab, which swaps the hosted page and reports the index to the
 * controller. The controller's "prod_tab" update then rebuilds the strip with the new selection.
 */
#include "pages/prod/info/view.h"

#include "common/extension/ex_focus.h"
#include "common/extension/ex_widget.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/prod/awe/view.h"
#include "pages/prod/info/base_page.h"
#include "pages/prod/info/controller.h"
#include "pages/prod/pub/view.h"
#include "pages/prod/star/view.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qor {
namespace {

// The labels also choose the page: _makeTab compares a tab's label with these to decide which page
// to build.
const QString kBase = QStringLiteral("基本资料");
const QString kAwe = QStringLiteral("申请填报");
const QString kPub = QStringLiteral("发布");
const QString kStar = QStringLiteral("反馈");

// Counts every opening in the process, starting at 1, so that opening product "42" twice gives the
// tags "42#1" and "42#2" and two separate controllers.
quint64 nextOpening() {
  static quint64 n = 0;
  return ++n;
}

}  // namespace

// A new product ("0") gets only the basic-data tab. For a stored one, kind "1" skips 申请填报: id "7"
// with tp "1" gives three tabs, and with tp "3" gives four.
QStringList ProdInfoPage::tabsFor(const QString& id, const QString& tp) {
  QStringList tabs{kBase};
  if (id != QLatin1String("0")) {
    if (tp != QLatin1String("1")) tabs << kAwe;
    tabs << kPub << kStar;
  }
  return tabs;
}

ProdInfoPage::ProdInfoPage(const QString& id, const QString& tp, QWidget* parent)
    : QWidget(parent), _id(id), _tp(tp) {
  setObjectName(QStringLiteral("ProdInfoPage"));
  _tag = id + QLatin1Char('#') + QString::number(nextOpening());
  _tabs = tabsFor(id, tp);
  auto& c = Registry::put<ProdInfoController>(std::make_unique<ProdInfoController>(id, tp), _tag);
  // Read while the route is still being built; the back button and a successful save of a new
  // product close the editor through this key.
  c.routeKey = Registry::buildingRoute();
  _c = &c;

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(_buildAppBar());
  auto* parts = new PartSet(this, &c);
  // The strip is built again on each "prod_tab" update of the controller, which onTabTap sends.
  lay->addWidget(parts->box(QStringLiteral("prod_tab"), [this] { return _buildTabStrip(); }));
  _host = new QWidget;
  _host->setObjectName(QStringLiteral("ProdTabHost"));
  auto* hl = new QVBoxLayout(_host);
  hl->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(_host, 1);
  showTab(0);
}

ProdInfoPage::~ProdInfoPage() {
  // The tab goes first, with the controller it registered; then the editor's.
  delete _current.data();
  Registry::remove<ProdInfoController>(_tag);
}

QWidget* ProdInfoPage::_buildAppBar() {
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("ProdInfoAppBar"));
  bar->setFixedHeight(48);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(8, 0, 15, 0);
  row->setSpacing(8);
  auto* back = new ButtonWidget(
      ButtonWidgetType::icon,
      {.onPressed = [route = _c ? _c->routeKey : QString()] { Nav::close(route); },
       .icon = IconWidget::glyph(QStringLiteral("arrow_back"), 24, AppColors::scheme().onSurface),
       .width = 40,
       .height = 40});
  back->setObjectName(QStringLiteral("ProdInfoBack"));
  ex::markEscape(back);
  row->addWidget(back);
  auto* title = new TextWidget(QStringLiteral("项目管理"), TextStyle::of(20, 500));
  title->setObjectName(QStringLiteral("ProdInfoTitle"));
  row->addWidget(title, 0, Qt::AlignVCenter);
  row->addStretch(1);
  return bar;
}

QWidget* ProdInfoPage::_buildTabStrip() {
  auto* strip = new QWidget;
  strip->setObjectName(QStringLiteral("ProdTabStrip"));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(5, 4, 5, 4);
  row->setSpacing(10);
  const ColorScheme& cs = AppColors::scheme();
  // The highlight follows the controller's tabIndex, not _shown.
  const int selected = _c ? _c->tabIndex : 0;
  for (int i = 0; i < _tabs.size(); ++i) {
    const bool on = i == selected;
    auto* b = ButtonWidget::textFilled(_tabs[i], on ? cs.primary : QColor(Qt::transparent),
                                       on ? cs.onPrimary : cs.primary, 10, 30, 80);
    QWidget* tab = ex::onTap(b, [this, i] { showTab(i); });
    tab->setObjectName(QStringLiteral("ProdTab_") + _tabs[i]);
    tab->setProperty("selected", on);
    row->addWidget(tab);
  }
  row->addStretch(1);
  return strip;
}

QWidget* ProdInfoPage::_makeTab(int position) {
  // A position past the list gives an empty label, which falls through to the basic-data page.
  const QString label = _tabs.value(position);
  if (label == kAwe) return new ProdAwePage(_tag, _id);
  if (label == kPub) return new ProdPubPage(_tag, _id);
  if (label == kStar) return new ProdStarPage(_tag, _id);
  return new ProdBasePage(_tag, _id, _tp);
}

void ProdInfoPage::showTab(int position) {
  if (position < 0 || position >= _tabs.size()) return;
  // The tab already shown stays as it is, with its controller and edits.
  if (_current && _shown == position) {
    if (_c) _c->onTabTap(position);
    return;
  }
  // Only the tab shown exists: leaving a tab releases its controller, showing
  // it again makes a new one.
  delete _current.data();
  _shown = position;
  QWidget* page = _makeTab(position);
  _current = page;
  _host->layout()->addWidget(page);
  // The controller records the index and sends "prod_tab", so the strip's highlight follows the
  // new tab.
  if (_c) _c->onTabTap(position);
}

}  // namespace qor
