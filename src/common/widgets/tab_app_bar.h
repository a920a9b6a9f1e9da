// The 40-high bar over a tab of an editor (the product's basic data, its form,
// its reviews, its publication): pale green, the title at the left and the
// actions at the right.
//
//   QWidget* bar = tabAppBar(QStringLiteral("ProdStarAppBar"),
//                            tabBarTitle(QStringLiteral("用户评价"), QColor(swatch::blue)),
//                            {.actions = {refresh}});
#pragma once

#include <QColor>
#include <QList>
#include <QMargins>
#include <QString>
#include <QWidget>

namespace qor {

class TextWidget;

struct TabAppBarOptions {
  QList<QWidget*> actions{};        // after the title and the gap, in order
  QMargins margins{15, 0, 15, 0};
  int spacing = -1;                 // between the items; -1 the style's
  bool titleFills = false;          // the title takes the gap (no stretch after it)
};

inline constexpr int kTabAppBarHeight = 40;

// `name` is the bar's objectName; a null title leaves the bar empty at the left.
QWidget* tabAppBar(const QString& name, QWidget* title, const TabAppBarOptions& o = {});
// The bar's title text: 16 px, medium, in `color` (else dark, as on the bar
// in either theme).
TextWidget* tabBarTitle(const QString& text, const QColor& color = {});
// The accent of a text or glyph on the bar (a flat button's): the primary
// colour where it reads on the pale green, else the bar's own dark text.
QColor tabBarAccent();

}  // namespace qor
