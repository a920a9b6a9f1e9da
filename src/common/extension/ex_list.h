// Rows, columns and stacks of widgets. The result is a plain QWidget with a
// box layout (no margins, no spacing) that owns the widgets.
//
//   using namespace qor;
//   QWidget* bar = ex::toRow({title, ex::expanded(search), addButton},
//                            {.separator = ex::gap(10)});
//   QWidget* form = ex::toColumn({name, phone, ex::alignRight(save)},
//                                {.crossAxisAlignment = CrossAxis::stretch,
//                                 .separator = [] { return new DividerWidget(1); }});
//   QWidget* badge = ex::toStack({avatar, ex::positioned(dot)});
//
// or ExListWidget({a, b, c}).toRow(). A separator is a factory because a
// widget can be placed only once: it is called once between each two
// neighbours (never before the first or after the last).
//
// Along the main axis, widgets keep their own size (even fields and lists that
// would grow elsewhere) and are packed by `mainAxisAlignment`; only
// ex::expanded widgets grow, sharing what is left (then the alignment has no
// room to act). With MainAxis::max a row takes the whole
// width it is given; a column takes the height its parent gives it and keeps
// its content height inside a row. MainAxis::min sizes it to its content.
// Across, widgets keep their own size placed by `crossAxisAlignment`, except
// widgets that grow by themselves across (fields, max rows in a column) and
// CrossAxis::stretch, which fill.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

namespace qor {

enum class MainAxis { start, end, center, spaceBetween, spaceAround, spaceEvenly };
enum class CrossAxis { start, end, center, stretch };
enum class MainAxisSize { min, max };

using WidgetFactory = std::function<QWidget*()>;

// Designated initialisers must follow this order of fields.
struct Flex {
  MainAxis mainAxisAlignment = MainAxis::start;
  CrossAxis crossAxisAlignment = CrossAxis::center;
  MainAxisSize mainAxisSize = MainAxisSize::max;
  WidgetFactory separator{};
};

namespace ex {

QWidget* toRow(const QList<QWidget*>& items, const Flex& flex = {});
QWidget* toColumn(const QList<QWidget*>& items, const Flex& flex = {});

// Widgets on top of each other, later ones above. Widgets marked with
// ex::positioned are placed by their anchor at their own size; the others at
// their own size at `alignment`, and the stack is as large as the largest of
// them.
QWidget* toStack(const QList<QWidget*>& items,
                 Qt::Alignment alignment = Qt::AlignTop | Qt::AlignLeft);

// A separator: an empty gap of `extent` along the row or column.
WidgetFactory gap(int extent);

}  // namespace ex

class ExListWidget {
 public:
  ExListWidget(QList<QWidget*> items) : _items(std::move(items)) {}
  QWidget* toRow(const Flex& flex = {}) const { return ex::toRow(_items, flex); }
  QWidget* toColumn(const Flex& flex = {}) const { return ex::toColumn(_items, flex); }
  QWidget* toStack(Qt::Alignment a = Qt::AlignTop | Qt::AlignLeft) const {
    return ex::toStack(_items, a);
  }

 private:
  QList<QWidget*> _items;
};

}  // namespace qor
