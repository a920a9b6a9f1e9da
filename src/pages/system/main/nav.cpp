#include "pages/system/main/nav.h"

#include "pages/system/main/appbar.h"

#include "common/extension/ex_focus.h"

#include "common/frame/registry.h"
#include "common/frame/router.h"
#include "common/services/session.h"
#include "common/style/colors.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/icons.h"
#include "common/widgets/text_widget.h"
#include "common/components/area/area_nav_page.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace qor {
namespace {

constexpr int kIconSize = kRailIconSize;
constexpr int kElevation = Navi::kElevation;
constexpr int kIconCentreX = Navi::kCollapsedWidth / 2;

std::function<void(int)>& exitHandler() {
  static std::function<void(int)> h = [](int code) { QCoreApplication::exit(code); };
  return h;
}

QList<NaviArea>& registeredAreas() {
  static QList<NaviArea> areas;
  return areas;
}

}  // namespace

const QList<NaviArea>& naviAreas() { return registeredAreas(); }

void setNaviAreas(QList<NaviArea> areas) { registeredAreas() = std::move(areas); }

QList<NaviArea> naviAreasFor(bool platform) {
  QList<NaviArea> out;
  for (const auto& a : naviAreas())
    if (platform || !a.platformOnly) out << a;
  return out;
}

// ---- Navi ----

void Navi::setExitHandler(std::function<void(int)> handler) {
  exitHandler() = handler ? std::move(handler) : [](int code) { QCoreApplication::exit(code); };
}

Navi::Navi(const QList<NaviArea>& areas, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("Navi"));
  setAutoFillBackground(false);
  auto* col = new QVBoxLayout(this);
  col->setContentsMargins(0, 10, kElevation, 30);
  col->setSpacing(0);

  // Leading: the menu glyph toggles the labels.
  _menuRow = new QWidget;
  _menuLay = new QVBoxLayout(_menuRow);
  _menuLay->setContentsMargins(0, 0, 0, 12);
  auto* menu = new ButtonWidget(
      ButtonWidgetType::icon,
      {.onPressed = [this] { toggleExtended(); },
       .icon = IconWidget::glyph(QStringLiteral("menu_open"), kIconSize,
                                 AppColors::scheme().onSurfaceVariant),
       .width = 40,
       .height = 40});
  menu->setObjectName(QStringLiteral("NaviMenu"));
  menu->setToolTip(QStringLiteral("展开/收起"));
  _menuLay->addWidget(menu, 0, Qt::AlignHCenter);
  col->addWidget(_menuRow);

  for (int i = 0; i < areas.size(); ++i) {
    auto* d = new NaviDestination(i, areas.at(i));
    connect(d, &QAbstractButton::clicked, this, [this, i, d] {
      _byPointer = d->isPointing();
      select(i);
      _byPointer = false;
    });
    _destinations << d;
    col->addWidget(d);
  }
  col->addStretch(1);

  // Trailing: the power glyph at the bottom left logs out and ends the process.
  _powerRow = new QWidget;
  _powerLay = new QVBoxLayout(_powerRow);
  _powerLay->setContentsMargins(0, 0, 0, 0);
  auto* power = new ButtonWidget(
      ButtonWidgetType::icon,
      {.onPressed = [this] { _exit(); },
       .icon = IconWidget::glyph(QStringLiteral("power_settings_new"), kIconSize,
                                 AppColors::scheme().onSurfaceVariant),
       .width = 40,
       .height = 40});
  power->setObjectName(QStringLiteral("NaviPower"));
  power->setToolTip(QStringLiteral("退出"));
  _powerLay->addWidget(power, 0, Qt::AlignHCenter);
  col->addWidget(_powerRow);

  _apply();
}

QStringList Navi::labels() const {
  QStringList out;
  for (auto* d : _destinations) out << d->label();
  return out;
}

void Navi::toggleExtended() {
  _extended = !_extended;
  _apply();
}

void Navi::select(int i) {
  if (i < 0 || i >= _destinations.size()) return;
  _selectedIndex = i;
  // The focus ring follows the current area: one destination looks chosen.
  for (auto* d : _destinations) {
    if (d->hasFocus() && d->index() != i) {
      _destinations.at(i)->setFocus(Qt::OtherFocusReason);
      break;
    }
  }
  _apply();
  emit selected(i);
}

void Navi::_apply() {
  for (auto* d : _destinations) {
    d->setSelected(d->index() == _selectedIndex);
    d->setExtended(_extended);
  }
  // Collapsed, the glyphs sit in one centred column; extended, the two
  // buttons move to the left edge, above the glyph column.
  const Qt::Alignment a = _extended ? Qt::AlignLeft : Qt::AlignHCenter;
  _menuLay->setAlignment(_menuLay->itemAt(0)->widget(), a);
  _powerLay->setAlignment(_powerLay->itemAt(0)->widget(), a);
  const int inset = _extended ? kIconCentreX - 20 : 0;
  _menuLay->setContentsMargins(inset, 0, 0, 12);
  _powerLay->setContentsMargins(inset, 0, 0, 0);
  setFixedWidth((_extended ? kExtendedWidth : kCollapsedWidth) + kElevation);
  update();
}

void Navi::paintEvent(QPaintEvent*) { paintRailSurface(this); }

Task<> Navi::_exit() {
  return logoutThen([] { exitHandler()(0); });
}

// ---- LazyPages ----

LazyPages::LazyPages(QList<Area> areas, QWidget* parent)
    : QStackedWidget(parent), _areas(std::move(areas)) {
  setObjectName(QStringLiteral("NaviPages"));
  for (int i = 0; i < _areas.size(); ++i) {
    auto* slot = new QWidget;
    slot->setObjectName(QStringLiteral("NaviPageSlot"));
    auto* lay = new QVBoxLayout(slot);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    _slots << slot;
    _built << false;
    addWidget(slot);
  }
}

void LazyPages::_build(int index) {
  _built[index] = true;
  QPointer<QWidget> slot = _slots[index];
  // The page runs the access check as it is built.
  QWidget* page = _areas[index].build ? _areas[index].build() : nullptr;
  // The page's access check may have replaced the whole screen.
  if (page && slot) slot->layout()->addWidget(page);
  else delete page;
}

void LazyPages::_drop(int index) {
  QWidget* old = page(index);
  _built[index] = false;
  // Gone at once: its navigator gives its id up before a new page may take it.
  // The page is never the one shown, so no event of its own is under way.
  delete old;
}

void LazyPages::jumpTo(int index) {
  if (index < 0 || index >= _slots.size()) return;
  if (_built[index] && index == currentIndex()) return;  // the page shown: nothing to check
  QPointer<LazyPages> self(this);
  QWidget* built = page(index);
  if (built && built->property("granted").toBool()) {
    // Entered before with the right: check it again; the page stays as it
    // was (its navigator keeps its stack) unless the right is gone.
    const bool granted = checkAreaAccess(built, _areas[index].right);
    if (!self) return;  // the check sent the window to the login screen
    if (!granted) _drop(index);
  } else {
    // Never entered, or refused last time: build it afresh.
    _drop(index);
    _build(index);
    if (!self) return;
  }
  if (_slots[index]) setCurrentIndex(index);
}

QWidget* LazyPages::page(int index) const {
  if (index < 0 || index >= _slots.size() || !_built[index]) return nullptr;
  QLayoutItem* it = _slots[index]->layout()->itemAt(0);
  return it ? it->widget() : nullptr;
}

// ---- NaviRail ----

NaviRail::NaviRail(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("NaviRail"));
  const Session* session = Registry::tryFind<Session>();
  _platform = !session || session->sid() == 0;
  const QList<NaviArea> areas = naviAreasFor(_platform);

  QList<LazyPages::Area> pages;
  for (const auto& a : areas) pages << LazyPages::Area{a.build, a.mod};
  _rail = new Navi(areas);
  _pages = new LazyPages(pages);

  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(_rail);
  // On a small screen the work area scrolls rather than pushing the window,
  // and with it the app bar's controls, off the screen.
  auto* work = new QScrollArea;
  work->setObjectName(QStringLiteral("WorkArea"));
  work->setFrameShape(QFrame::NoFrame);
  work->setWidgetResizable(true);
  work->setWidget(_pages);
  row->addWidget(work, 1);

  connect(_rail, &Navi::selected, this, [this](int i) {
    // The rail's items take no focus from a click, so focus is still where
    // it was, often in the area that goes (which hands it on to whatever
    // comes next, "登出" as often as not). A person choosing by keyboard on
    // the rail stays there; a click, or a choice made while focus was
    // elsewhere, gives the new area's first field, tile or row focus.
    QWidget* f = QApplication::focusWidget();
    const bool stay = f && _rail->isAncestorOf(f) && !_rail->choosingByPointer();
    _pages->jumpTo(i);
    if (!stay) _focusArea();
  });
  _pages->jumpTo(0);
}

void NaviRail::_focusArea() {
  // Once the area has been laid out and shown.
  QTimer::singleShot(0, this, [this] {
    QWidget* page = _pages->currentWidget();
    if (!page || !page->isVisible()) return;
    QWidget* f = QApplication::focusWidget();
    if (f && f->window() != window()) return;  // a dialog has it
    if (f && page->isAncestorOf(f) && ex::isPreferredFocus(f)) return;
    // Meanwhile the chosen item holds it: a field or tile still to come (the
    // area's first load) takes it over, and an area with none keeps it there.
    if (NaviDestination* d = _rail->destination(_rail->selectedIndex()))
      d->setFocus(Qt::OtherFocusReason);
    const QList<ScreenStack*> stacks = page->findChildren<ScreenStack*>();
    for (ScreenStack* s : stacks) {
      if (!s->isVisible()) continue;
      bool outermost = true;
      for (ScreenStack* o : stacks)
        if (o != s && o->isAncestorOf(s)) outermost = false;
      if (!outermost) continue;
      s->focusCurrent();
      return;
    }
    if (QWidget* w = ex::firstFocus(page)) w->setFocus(Qt::OtherFocusReason);
  });
}

}  // namespace qor
