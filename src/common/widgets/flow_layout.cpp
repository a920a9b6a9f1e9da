/*
 * Positions items in rows by their size hints, wrapping when a row's width is used up; _place does
 * the one walk that serves placing, height-for-width and line counting, so all three agree.
 */
#include "common/widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace qor {

FlowLayout::FlowLayout(QWidget* parent, int hGap, int vGap)
    : QLayout(parent), _hGap(hGap), _vGap(vGap) {
  setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout() {
  while (QLayoutItem* item = takeAt(0)) delete item;
}

void FlowLayout::addItem(QLayoutItem* item) { _items.append(item); }

QLayoutItem* FlowLayout::takeAt(int index) {
  if (index < 0 || index >= _items.size()) return nullptr;
  return _items.takeAt(index);
}

int FlowLayout::heightForWidth(int width) const { return _place(QRect(0, 0, width, 0), false); }

QSize FlowLayout::sizeHint() const {
  // All in one line.
  int w = 0, h = 0, shown = 0;
  for (QLayoutItem* item : _items) {
    if (item->isEmpty()) continue;
    const QSize s = item->sizeHint();
    w += s.width() + (shown++ > 0 ? _hGap : 0);
    h = std::max(h, s.height());
  }
  const QMargins m = contentsMargins();
  return QSize(w + m.left() + m.right(), h + m.top() + m.bottom());
}

QSize FlowLayout::minimumSize() const {
  // One item a line: as wide as the widest.
  int w = 0;
  for (QLayoutItem* item : _items)
    if (!item->isEmpty()) w = std::max(w, item->minimumSize().width());
  const QMargins m = contentsMargins();
  w += m.left() + m.right();
  // Height is measured at that narrowest width, where each item may take a line of its own.
  return QSize(w, heightForWidth(w));
}

void FlowLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  _place(rect, true);
}

int FlowLayout::lineCount(int width) const {
  int lines = 0;
  _place(QRect(0, 0, width, 0), false, &lines);
  return lines;
}

int FlowLayout::_place(const QRect& rect, bool apply, int* lines) const {
  const QRect r = rect.marginsRemoved(contentsMargins());
  const QMargins m = contentsMargins();
  int x = r.x(), y = r.y(), lineHeight = 0, count = 0;
  bool lineEmpty = true;
  for (QLayoutItem* item : _items) {
    if (item->isEmpty()) continue;
    QSize s = item->sizeHint();
    // An item is shrunk to the room's width but never below its own minimum, e.g. hint 500,
    // minimum 200 in a 300-wide room gives 300.
    s.setWidth(std::min(s.width(), std::max(r.width(), item->minimumSize().width())));
    // The first item of a line never wraps, so an over-wide item still gets a line of its own
    // instead of an empty line before it.
    if (!lineEmpty && x + s.width() > r.x() + r.width()) {
      x = r.x();
      y += lineHeight + _vGap;
      lineHeight = 0;
      lineEmpty = true;
    }
    if (lineEmpty) ++count;
    if (item->hasHeightForWidth()) s.setHeight(item->heightForWidth(s.width()));
    if (apply) item->setGeometry(QRect(QPoint(x, y), s));
    x += s.width() + _hGap;
    lineHeight = std::max(lineHeight, s.height());
    lineEmpty = false;
  }
  if (lines) *lines = count;
  // Height is the last line's bottom relative to the area top plus the vertical margins; with no
  // shown items that is just the margins.
  return y + lineHeight - r.y() + m.top() + m.bottom();
}

}  // namespace qor
