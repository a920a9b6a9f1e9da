#include "common/extension/ex_list.h"

#include "common/extension/ex_widget.h"

#include <QBoxLayout>
#include <QLayout>
#include <QStyle>

#include <algorithm>

namespace qor::ex {

namespace {

// Flags along and across a row or column.
Qt::Alignment mainFlag(MainAxis m, bool row) {
  switch (m) {
    case MainAxis::end: return row ? Qt::AlignRight : Qt::AlignBottom;
    case MainAxis::center: return row ? Qt::AlignHCenter : Qt::AlignVCenter;
    default: return row ? Qt::AlignLeft : Qt::AlignTop;
  }
}

Qt::Alignment crossFlag(CrossAxis c, bool row) {
  switch (c) {
    case CrossAxis::start: return row ? Qt::AlignTop : Qt::AlignLeft;
    case CrossAxis::end: return row ? Qt::AlignBottom : Qt::AlignRight;
    case CrossAxis::stretch: return {};
    default: return row ? Qt::AlignVCenter : Qt::AlignHCenter;
  }
}

// Whether `w` asks to grow across the row or column: by its own policy, or by
// its layout's where its policy lets it grow at all (as layouts read it once
// the widget is placed; `w` is still parentless here).
bool growsAcross(QWidget* w, bool row) {
  const Qt::Orientation across = row ? Qt::Vertical : Qt::Horizontal;
  const QSizePolicy p = w->sizePolicy();
  if (p.expandingDirections() & across) return true;
  const QSizePolicy::Policy along = row ? p.verticalPolicy() : p.horizontalPolicy();
  return w->layout() && (along & QSizePolicy::GrowFlag) &&
         (w->layout()->expandingDirections() & across);
}

QWidget* flexBox(const QList<QWidget*>& items, const Flex& f, bool row) {
  auto* box = new QWidget;
  auto* lay = new QBoxLayout(row ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, box);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  QList<QWidget*> children;
  for (QWidget* w : items) {
    if (!w) continue;
    if (!children.isEmpty() && f.separator) {
      if (QWidget* sep = f.separator()) children.append(sep);
    }
    children.append(w);
  }

  bool anyFlex = false;
  for (QWidget* w : children) anyFlex = anyFlex || flexOf(w) > 0;
  const bool fill = f.mainAxisSize == MainAxisSize::max && !anyFlex;

  // Free space along the axis: before, between and after the children.
  int lead = 0, between = 0, trail = 0;
  if (fill && children.size() > 1) {
    switch (f.mainAxisAlignment) {
      case MainAxis::spaceBetween: between = 1; break;
      case MainAxis::spaceAround: lead = 1, between = 2, trail = 1; break;
      case MainAxis::spaceEvenly: lead = 1, between = 1, trail = 1; break;
      default: break;
    }
  } else if (fill && children.size() == 1) {
    // One child: spread alignments put it where their space would.
    if (f.mainAxisAlignment == MainAxis::spaceAround ||
        f.mainAxisAlignment == MainAxis::spaceEvenly) {
      lead = trail = 1;
    }
  }
  // Packed by the layout's alignment unless spacers or expanded widgets share
  // the free space (a min box packs at the start when it is given more room).
  if (!anyFlex && lead == 0 && between == 0 && trail == 0) {
    lay->setAlignment(mainFlag(fill ? f.mainAxisAlignment : MainAxis::start, row));
  }

  if (lead) lay->addStretch(lead);
  for (int i = 0; i < children.size(); ++i) {
    QWidget* w = children[i];
    if (i > 0 && between) lay->addStretch(between);
    const QVariant gapExtent = w->property(kGapProperty);
    if (gapExtent.isValid()) {
      const int e = gapExtent.toInt();
      w->setFixedSize(row ? e : 0, row ? 0 : e);
    }
    const int flex = flexOf(w);
    if (flex > 0) {
      // Its share of the space, whatever its content asks for.
      QSizePolicy p = w->sizePolicy();
      if (row) p.setHorizontalPolicy(QSizePolicy::Ignored);
      else p.setVerticalPolicy(QSizePolicy::Ignored);
      w->setSizePolicy(p);
    }
    Qt::Alignment a =
        growsAcross(w, row) ? Qt::Alignment() : crossFlag(f.crossAxisAlignment, row);
    // Only expanded widgets grow along the axis; the others keep their own size
    // there, whatever their policy or content asks for.
    if (flex == 0) a |= row ? Qt::AlignLeft : Qt::AlignTop;
    lay->addWidget(w, flex, a);
  }
  if (trail) lay->addStretch(trail);

  QSizePolicy p(QSizePolicy::Preferred, QSizePolicy::Preferred);
  const QSizePolicy::Policy along =
      f.mainAxisSize == MainAxisSize::min
          ? QSizePolicy::Maximum
          : (row ? QSizePolicy::Expanding : QSizePolicy::Preferred);
  if (row) p.setHorizontalPolicy(along);
  else p.setVerticalPolicy(along);
  box->setSizePolicy(p);
  return box;
}

// Children on top of each other; see toStack.
class StackLayout : public QLayout {
 public:
  StackLayout(QWidget* owner, Qt::Alignment a) : QLayout(owner), _align(a) {
    setContentsMargins(0, 0, 0, 0);
  }
  ~StackLayout() override {
    ex::dropItems(this);
  }
  void addItem(QLayoutItem* item) override { _items.append(item); }
  int count() const override { return int(_items.size()); }
  QLayoutItem* itemAt(int i) const override { return _items.value(i); }
  QLayoutItem* takeAt(int i) override {
    return i >= 0 && i < _items.size() ? _items.takeAt(i) : nullptr;
  }
  Qt::Orientations expandingDirections() const override { return {}; }

  QSize sizeHint() const override { return _extent(false); }
  QSize minimumSize() const override { return _extent(true); }

  void setGeometry(const QRect& r) override {
    QLayout::setGeometry(r);
    for (QLayoutItem* it : _items) {
      QSize s = it->sizeHint().expandedTo(it->minimumSize()).boundedTo(it->maximumSize());
      const auto anchor = it->widget() ? anchorOf(it->widget()) : std::nullopt;
      if (!anchor) {
        s = s.boundedTo(r.size());
        it->setGeometry(QStyle::alignedRect(Qt::LeftToRight, _align, s, r));
        continue;
      }
      const Anchor& a = *anchor;
      if (a.left && a.right) s.setWidth(std::max(0, r.width() - *a.left - *a.right));
      if (a.top && a.bottom) s.setHeight(std::max(0, r.height() - *a.top - *a.bottom));
      const QRect placed = QStyle::alignedRect(Qt::LeftToRight, _align, s, r);
      int x = placed.x(), y = placed.y();
      if (a.left) x = r.x() + *a.left;
      else if (a.right) x = r.x() + r.width() - *a.right - s.width();
      if (a.top) y = r.y() + *a.top;
      else if (a.bottom) y = r.y() + r.height() - *a.bottom - s.height();
      it->setGeometry(QRect(QPoint(x, y), s));
    }
  }

 private:
  // The largest of the children that are not positioned (of all, when every
  // child is positioned).
  QSize _extent(bool minimum) const {
    QSize out(0, 0);
    bool anyFree = false;
    for (QLayoutItem* it : _items) anyFree = anyFree || !(it->widget() && anchorOf(it->widget()));
    for (QLayoutItem* it : _items) {
      if (it->isEmpty()) continue;
      if (anyFree && it->widget() && anchorOf(it->widget())) continue;
      out = out.expandedTo(minimum ? it->minimumSize() : it->sizeHint());
    }
    return out;
  }

  Qt::Alignment _align;
  QList<QLayoutItem*> _items;
};

}  // namespace

QWidget* toRow(const QList<QWidget*>& items, const Flex& flex) {
  return flexBox(items, flex, true);
}

QWidget* toColumn(const QList<QWidget*>& items, const Flex& flex) {
  return flexBox(items, flex, false);
}

QWidget* toStack(const QList<QWidget*>& items, Qt::Alignment alignment) {
  auto* box = new QWidget;
  auto* lay = new StackLayout(box, alignment);
  for (QWidget* w : items) {
    if (!w) continue;
    lay->addWidget(w);
    w->raise();  // later children above earlier ones
  }
  return box;
}

WidgetFactory gap(int extent) {
  return [extent] { return space(extent); };
}

}  // namespace qor::ex
