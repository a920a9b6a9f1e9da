/*
 * Builds a screen's app bar as a fixed-height row filled with the scheme's surface colour: an
 * optional back button, the title and the actions. The text overload styles the title from the
 * active theme's app-bar settings and hands it to the widget overload.
 */
#include "common/components/area/area_app_bar.h"

#include "common/extension/ex_focus.h"
#include "common/extension/ex_widget.h"
#include "common/style/colors.h"
#include "common/style/theme.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QPalette>

namespace qor {

QWidget* areaAppBar(const QString& name, QWidget* title, const AreaAppBarOptions& o) {
  auto* bar = new QWidget;
  bar->setObjectName(name + QStringLiteral("AppBar"));
  bar->setFixedHeight(o.height);
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, AppColors::scheme().surface);
  bar->setPalette(pal);

  auto* row = new QHBoxLayout(bar);
  // The left margin is 4 when the back button leads the row and 16 when the title does.
  row->setContentsMargins(o.onBack ? 4 : 16, 0, 15, 0);
  row->setSpacing(10);
  if (o.onBack) {
    auto* back = new ButtonWidget(
        ButtonWidgetType::icon,
        {.onPressed = o.onBack,
         .icon = IconWidget::glyph(QStringLiteral("arrow_back"), 24, AppColors::onSurface()),
         .width = 40,
         .height = 40});
    back->setObjectName(name + QStringLiteral("Back"));
    back->setToolTip(QStringLiteral("返回"));
    ex::markEscape(back);
    row->addWidget(back, 0, Qt::AlignVCenter);
  }
  if (title) {
    // A title that already has an objectName keeps it.
    if (title->objectName().isEmpty()) title->setObjectName(name + QStringLiteral("Title"));
    row->addWidget(title, o.titleFills ? 1 : 0, Qt::AlignVCenter);
  }
  // Without a filling title, a stretch pushes the actions to the right edge. A filling title takes
  // that room itself through its stretch of 1.
  if (!o.titleFills || !title) row->addStretch(1);
  // Null entries in actions are skipped.
  for (QWidget* a : o.actions)
    if (a) row->addWidget(a, 0, Qt::AlignVCenter);
  return bar;
}

QWidget* areaAppBar(const QString& name, const QString& title, const AreaAppBarOptions& o) {
  const AppBarStyle& style = AppTheme::active().appBar;
  auto* t = new TextWidget(title, TextStyle::of(20, style.titleWeight, style.titleColor));
  t->setObjectName(name + QStringLiteral("Title"));
  return areaAppBar(name, t, o);
}

}  // namespace qor
