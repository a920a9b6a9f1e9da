/*
 * Builds the questionnaire area: a rail of two destinations beside a host that shows one page at a
 * time. AiNavPage checks the ai right first; when it is refused, an error is shown and no layout
 * is built. A click on the rail goes through AiNavState, which ignores an out-of-range position,
 * stores the choice and calls back; AiNav then moves the highlight and tells AiNavPage, which
 * deletes the current page and builds the chosen one. The page is built on the first show, and
 * dropped on a new choice, on destruction and, for the exam templates only, on a hide from inside
 * the app.
 */
#include "pages/ai/ai_nav_page.h"

#include "common/frame/registry.h"
#include "common/i18n/translation.h"
#include "common/services/session.h"
#include "common/style/colors.h"
#include "common/utils/loading.h"
#include "common/widgets/text_widget.h"
#include "pages/ai/body/view.h"
#include "pages/ai/check/view.h"
#include "common/components/area/area_nav_page.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QPainter>
#include <QShowEvent>
#include <QVBoxLayout>

namespace qor {

// ---- AiNavState ----

const QList<AiNavState::Dest>& AiNavState::dests() const {
  // The order matters: position 1 builds AiCheckPage and any other position builds AiBodyPage.
  static const QList<Dest> list{{QStringLiteral("症状题库"), QStringLiteral("extension")},
                                {QStringLiteral("体检模板"), QStringLiteral("style")}};
  return list;
}

void AiNavState::onDestSelected(int position, const std::function<void(int)>& callback) {
  // An out-of-range position changes nothing and makes no callback.
  if (position < 0 || position >= dests().size()) return;
  selected = position;
  if (callback) callback(position);
}

// ---- AiNav ----

AiNav::AiNav(std::function<void(int)> onDestSelected, QWidget* parent)
    : QWidget(parent), _callback(std::move(onDestSelected)) {
  setObjectName(QStringLiteral("AiNav"));
  setMinimumWidth(kMinWidth);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setBlurRadius(10);
  shadow->setOffset(1, 0);
  shadow->setColor(QColor(0, 0, 0, 60));
  setGraphicsEffect(shadow);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 10, 0, 0);
  lay->setSpacing(0);
  auto* title = new TextWidget(QStringLiteral("健康助手"), TextStyle::of(18, 700));
  title->setObjectName(QStringLiteral("AiNavTitle"));
  title->setAlignment(Qt::AlignHCenter);
  lay->addWidget(title);
  const auto& dests = _state.dests();
  for (int i = 0; i < dests.size(); ++i) {
    auto* d = new NaviDestination(
        i, NaviArea{dests.at(i).label, dests.at(i).glyph, QString(), QorMods::ai, true});
    d->setExtended(true);
    connect(d, &QAbstractButton::clicked, this, [this, i] { select(i); });
    lay->addSpacing(10);
    lay->addWidget(d);
    lay->addSpacing(10);
    _dests << d;
  }
  lay->addStretch(1);
  // The first highlight follows the state's default selection before any click.
  _apply();
}

void AiNav::select(int i) {
  _state.onDestSelected(i, [this](int p) {
    _apply();
    if (_callback) _callback(p);
  });
}

void AiNav::_apply() {
  // Exactly one destination is highlighted while selected is in range.
  for (int i = 0; i < _dests.size(); ++i) _dests[i]->setSelected(i == _state.selected);
}

void AiNav::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppColors::background());
}

// ---- AiNavPage ----

AiNavPage::AiNavPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AiNavPage"));
  _granted = checkAreaAccess(this, QorMods::ai);
  if (!_granted) {
    // Refused: _rail and _host stay null, and _show returns early on !_granted, so no page is ever
    // built.
    Loading::error(trKey(QStringLiteral("err_acl")));
    return;
  }
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(1, 2, 0, 0);
  row->setSpacing(0);
  _rail = new AiNav([this](int p) { onDestSelected(p); });
  row->addWidget(_rail);
  auto* host = new QWidget;
  host->setObjectName(QStringLiteral("AiPages"));
  _host = new QVBoxLayout(host);
  _host->setContentsMargins(0, 0, 0, 0);
  row->addWidget(host, 1);
}

// Deletes the shown page along with the area.
AiNavPage::~AiNavPage() { _drop(); }

void AiNavPage::onDestSelected(int position) {
  _index = position;
  _show(position);
}

void AiNavPage::_drop() {
  if (!_current) return;
  // _current is cleared first, so any code that runs while the page hides or is deleted already
  // sees no current page.
  QWidget* w = _current;
  _current = nullptr;
  w->hide();
  delete w;
}

void AiNavPage::_show(int position) {
  if (!_granted) return;
  _drop();
  QWidget* page = position == 1 ? static_cast<QWidget*>(new AiCheckPage)
                                : static_cast<QWidget*>(new AiBodyPage);
  _current = page;
  _host->addWidget(page);
}

void AiNavPage::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // Builds the page for _index on the first show, and again on a return after a hide dropped the
  // exam templates.
  if (_granted && !_current) _show(_index);
}

// A spontaneous hide, such as the window being minimised, keeps the page.
void AiNavPage::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // Another work area took the screen: the exam templates leave with it (a
  // new controller on return); the bank's controller outlives its page.
  if (!e->spontaneous() && _index == 1) _drop();
}

}  // namespace qor
