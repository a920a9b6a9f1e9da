/*
 * Lays out the organisation chooser. AspectGridLayout places its items in a fixed number of
 * columns with cells of a fixed width-to-height ratio, so its height is derived from its width.
 * DomainPage puts a static app bar above a PartSet box keyed "domain" inside a scroll area; each
 * rebuild of that key builds a fresh grid from the controller's `shops`.
 */
#include "pages/system/domain/view.h"

#include "common/components/area/area_app_bar.h"
#include "common/components/shop/shop_logo_widget.h"
#include "common/extension/ex_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/utils/screen_window.h"
#include "common/utils/window_util.h"
#include "common/widgets/button_widget.h"
#include "pages/system/domain/controller.h"

#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qor {
namespace {

constexpr int kColumns = 5;
// 0.8 makes cells taller than wide: a 189.6-wide cell is 237 high.
constexpr double kAspect = 0.8;  // width / height of a cell
constexpr int kColumnGap = 8;
constexpr int kRowGap = 10;
constexpr int kMargin = 10;

}  // namespace

// ---- AspectGridLayout ----

AspectGridLayout::AspectGridLayout(int columns, double aspect, int spacing, int runSpacing,
                                   int margin, QWidget* parent)
    : QLayout(parent),
      _columns(std::max(1, columns)),
      _aspect(aspect > 0 ? aspect : 1),
      _spacing(spacing),
      _runSpacing(runSpacing),
      _margin(margin) {
  // The margin is the grid's own; the layout adds none.
  setContentsMargins(0, 0, 0, 0);
}

AspectGridLayout::~AspectGridLayout() { ex::dropItems(this); }

void AspectGridLayout::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* AspectGridLayout::takeAt(int index) {
  // Out-of-range indexes give null, as QLayout callers expect.
  if (index < 0 || index >= _items.size()) return nullptr;
  return _items.takeAt(index);
}

double AspectGridLayout::_cellWidth(int width) const {
  // Example: width 1000, margin 10, 5 columns, spacing 8: inner = 1000 − 20 − 32 = 948, so each
  // cell is 189.6 wide.
  const double inner = width - 2.0 * _margin - double(_columns - 1) * _spacing;
  // Clamped so that a window narrower than margins and gaps gives empty cells, not negative ones.
  return std::max(0.0, inner / _columns);
}

QRect AspectGridLayout::cellRect(int index, int width) const {
  const double w = _cellWidth(width);
  const double h = w / _aspect;
  const int row = index / _columns;
  const int col = index % _columns;
  const double x = _margin + col * (w + _spacing);
  const double y = _margin + row * (h + _runSpacing);
  // Rounded edges, so that neighbouring cells keep their gap exactly.
  const int left = int(std::lround(x));
  const int top = int(std::lround(y));
  return QRect(left, top, int(std::lround(x + w)) - left, int(std::lround(y + h)) - top);
}

int AspectGridLayout::heightForWidth(int width) const {
  // With no items only the two margins remain.
  if (_items.isEmpty()) return 2 * _margin;
  // Rounds up: 7 items in 5 columns take 2 rows.
  const int rows = int((_items.size() + _columns - 1) / _columns);
  const double h = _cellWidth(width) / _aspect;
  // For width 1000 and 7 items: 20 + 2 × 237 + 10 = 504.
  return int(std::ceil(2.0 * _margin + rows * h + (rows - 1) * double(_runSpacing)));
}

QSize AspectGridLayout::sizeHint() const {
  // A nominal width; the real height comes from `heightForWidth` at the given width.
  const int width = 1000;
  return QSize(width, heightForWidth(width));
}

QSize AspectGridLayout::minimumSize() const { return QSize(2 * _margin, 2 * _margin); }

void AspectGridLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  // `cellRect` is relative to the grid's own top-left, so each cell is shifted to the layout's
  // origin.
  for (int i = 0; i < _items.size(); ++i)
    _items[i]->setGeometry(cellRect(i, rect.width()).translated(rect.topLeft()));
}

// ---- DomainPage ----

DomainPage::DomainPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("DomainPage"));
  setScreenWindow(1000, 350);
  // An existing controller is reused, keeping its loaded `shops`.
  DomainController* c = &Registry::findOrPut<DomainController>();

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(_buildAppBar(c));

  auto* parts = new PartSet(this, c);
  QPointer<DomainController> ctl(c);
  // The grid builder gets a null controller once it is gone and then builds an empty grid.
  QWidget* grid = parts->box(QStringLiteral("domain"), [ctl] { return _buildGrid(ctl.data()); });
  auto* area = new QScrollArea;
  area->setObjectName(QStringLiteral("DomainScroll"));
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  // The grid's height follows its width, so only vertical scrolling is needed.
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(grid);
  lay->addWidget(area, 1);
}

QWidget* DomainPage::_buildAppBar(DomainController* c) {
  QPointer<DomainController> ctl(c);
  auto* refresh = ButtonWidget::refresh([ctl] {
    if (ctl) ctl->getData();
  });
  refresh->setObjectName(QStringLiteral("DomainRefresh"));
  auto* add = ButtonWidget::flat(QStringLiteral("add_business"), QStringLiteral("新增"), [ctl] {
    if (ctl) ctl->onAdd();
  });
  add->setObjectName(QStringLiteral("DomainAdd"));
  return areaAppBar(QStringLiteral("Domain"), QStringLiteral("选择机构"),
                    {.actions = {refresh, add}});
}

QWidget* DomainPage::_buildGrid(DomainController* c) {
  auto* grid = new QWidget;
  grid->setObjectName(QStringLiteral("DomainGrid"));
  auto* lay = new AspectGridLayout(kColumns, kAspect, kColumnGap, kRowGap, kMargin, grid);
  // The layout is installed even for an empty grid, so its margins still apply.
  if (!c) return grid;
  QPointer<DomainController> ctl(c);
  for (const auto& shop : c->shops) {
    auto* cell = new ShopLogoWidget(shop, [ctl](const qshop::ShopInfo& s) {
      // The tapped organisation is passed by value into `onTap`; the returned Task is not awaited.
      if (ctl) ctl->onTap(s);
    });
    lay->addWidget(cell);
  }
  return grid;
}

}  // namespace qor
