/*
 * Builds the hall area when the access check passes: a painted rail with a title and four
 * destinations, and a stacked widget with one empty slot per destination. Selecting a destination
 * marks it on the rail, deletes the page in the slot being left unless that is slot 0, creates the
 * new slot's page through makePage if the slot is empty, and switches the stack. The order of the
 * areas list must match makePage's cases, because both are indexed the same way.
 */
#include "pages/hall/hall_nav_page.h"

#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/style/colors.h"
#include "common/widgets/navi_destination.h"
#include "common/widgets/text_widget.h"
#include "pages/hall/ad/view.h"
#include "pages/hall/cata/view.h"
#include "common/components/area/area_nav_page.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qor {
namespace {

// Reserved on the rail's right, both in its margin and in its fixed width.
constexpr int kElevation = kRailElevation;

// The hall's rail: always extended, with its leading text.
class HallRail : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  // The rail paints its own surface instead of a background.
  void paintEvent(QPaintEvent*) override { paintRailSurface(this); }
};

QWidget* makePage(int index) {
  switch (index) {
    // Cases follow the order of the rail's areas: 0 is the category page.
    case 0: return new CataPage;
    case 1: return new BannerPage;
    case 2: return new King2Page;
    case 3: return new King8Page;
    // Any other index yields no page, and the slot stays empty.
    default: return nullptr;
  }
}

}  // namespace

HallNavPage::HallNavPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("HallNavPage"));
  _granted = checkAreaAccess(this, QorMods::hall);
  // Without access the widget stays empty and _granted stays false.
  if (!_granted) return;  // neither rail nor pages

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);

  auto* rail = new HallRail;
  rail->setObjectName(QStringLiteral("HallRail"));
  auto* col = new QVBoxLayout(rail);
  col->setContentsMargins(0, 16, kElevation, 16);
  col->setSpacing(0);
  auto* lead = new TextWidget(QStringLiteral("发布管理"),
                              TextStyle::of(18, 700, AppColors::primary()));
  lead->setObjectName(QStringLiteral("HallRailTitle"));
  lead->setAlignment(Qt::AlignHCenter);
  col->addWidget(lead);
  col->addSpacing(16);
  const QList<NaviArea> areas{
      {QStringLiteral("分类管理"), QStringLiteral("hub"), QStringLiteral("CataPage"),
       QorMods::hall, true},
      {QStringLiteral("头条区"), QStringLiteral("filter"), QStringLiteral("BannerPage"),
       QorMods::hall, true},
      {QStringLiteral("金刚区"), QStringLiteral("view_column"), QStringLiteral("King2Page"),
       QorMods::hall, true},
      {QStringLiteral("瓷片区"), QStringLiteral("line_style"), QStringLiteral("King8Page"),
       QorMods::hall, true},
  };
  for (int i = 0; i < areas.size(); ++i) {
    auto* d = new NaviDestination(i, areas.at(i));
    d->setObjectName(QStringLiteral("HallDestination"));
    d->setExtended(true);
    // The index is captured by value, so each destination selects its own slot.
    connect(d, &QAbstractButton::clicked, this, [this, i] { _onDestinationSelected(i); });
    _destinations << d;
    col->addWidget(d);
  }
  col->addStretch(1);
  // At least 160 pixels wide, or the hint if larger, plus the elevation; the hint is read after
  // all destinations are added.
  rail->setFixedWidth(std::max(160, rail->sizeHint().width()) + kElevation);
  row->addWidget(rail);

  _pages = new QStackedWidget;
  _pages->setObjectName(QStringLiteral("HallPages"));
  for (int i = 0; i < areas.size(); ++i) {
    auto* slot = new QWidget;
    auto* lay = new QVBoxLayout(slot);
    lay->setContentsMargins(0, 0, 0, 0);
    _slots << slot;
    _pages->addWidget(slot);
  }
  row->addWidget(_pages, 1);
  // _selected starts at -1, so this first call differs from it and creates page 0.
  _onDestinationSelected(0);
}

QWidget* HallNavPage::page(int index) const {
  if (index < 0 || index >= _slots.size()) return nullptr;
  // Each slot holds at most one widget, at item 0.
  QLayoutItem* it = _slots[index]->layout()->itemAt(0);
  return it ? it->widget() : nullptr;
}

void HallNavPage::_onDestinationSelected(int index) {
  if (index < 0 || index >= _slots.size()) return;
  const int former = _selected;
  _selected = index;
  for (NaviDestination* d : std::as_const(_destinations)) d->setSelected(d->index() == index);
  // Selecting the shown destination again only refreshes the marks.
  if (former == index) return;
  // An area page that is left goes, with its controller.
  if (former > 0) {
    if (QWidget* gone = page(former)) {
      _slots[former]->layout()->removeWidget(gone);
      delete gone;
    }
  }
  // A page is made only for an empty slot, so returning to slot 0 reuses the page it kept.
  if (!page(index)) {
    if (QWidget* made = makePage(index)) _slots[index]->layout()->addWidget(made);
  }
  _pages->setCurrentIndex(index);
}

}  // namespace qor
