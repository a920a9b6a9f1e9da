/*
 * Builds the fixed-height, pale green app bar used on tabs, together with a title text and an
 * accent colour that suit that fixed background. tabAppBar lays out an optional title and the
 * non-null actions in one row; the title either takes the spare width or is followed by a stretch
 * that pushes the actions to the right end.
 */
#include "common/widgets/tab_app_bar.h"

#include "common/style/colors.h"
#include "common/style/schemes.h"
#include "common/style/swatch.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QPalette>

namespace qor {

QWidget* tabAppBar(const QString& name, QWidget* title, const TabAppBarOptions& o) {
  auto* bar = new QWidget;
  bar->setObjectName(name);
  bar->setFixedHeight(kTabAppBarHeight);
  // Without auto-fill the palette's Window colour would not be painted behind the bar.
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, QColor(swatch::paleGreen));
  bar->setPalette(pal);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(o.margins);
  // A negative spacing keeps the layout's default spacing.
  if (o.spacing >= 0) row->setSpacing(o.spacing);
  if (title) row->addWidget(title, o.titleFills ? 1 : 0, Qt::AlignVCenter);
  if (!o.titleFills) row->addStretch(1);
  for (QWidget* a : o.actions)
    if (a) row->addWidget(a, 0, Qt::AlignVCenter);
  return bar;
}

TextWidget* tabBarTitle(const QString& text, const QColor& color) {
  TextWidgetOptions opts;
  // The bar is pale green whatever the theme: a title without a colour of its
  // own is dark on it.
  opts.color = color.isValid() ? color : lightColorScheme().onSurface;
  return new TextWidget(text, TextStyle::of(16, 500), opts);
}

QColor tabBarAccent() {
  // The accent is checked against the bar's fixed pale green rather than against a theme surface.
  return AppColors::readableOn(QColor(swatch::paleGreen), AppColors::primary());
}

}  // namespace qor
