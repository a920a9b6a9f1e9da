/*
 * Lays out a list row: a horizontal box with an optional leading widget, a stretching column of
 * whichever of title, subtitle and description are set, and an optional trailing column. Both
 * columns are built by spreadColumn, which places equal stretches between items, or on both sides
 * of a single one.
 */
#include "common/widgets/list_tile_widget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace qor {

namespace {

// A column whose free height goes between its widgets (all of it around a
// single one, which is then centred).
QVBoxLayout* spreadColumn(QWidget* owner, const QList<QWidget*>& items, Qt::Alignment across) {
  auto* v = new QVBoxLayout(owner);
  v->setContentsMargins(0, 0, 0, 0);
  v->setSpacing(0);
  // A lone item gets a stretch on each side and so is centred vertically.
  if (items.size() == 1) {
    v->addStretch(1);
    v->addWidget(items.first(), 0, across);
    v->addStretch(1);
    return v;
  }
  for (qsizetype i = 0; i < items.size(); ++i) {
    // Stretches go only between items, so the first sits at the top and the last at the bottom; an
    // empty list leaves the column empty.
    if (i > 0) v->addStretch(1);
    v->addWidget(items[i], 0, across);
  }
  return v;
}

}  // namespace

ListTileWidget::ListTileWidget(QWidget* leading, QWidget* subtitle, QWidget* title,
                               const ListTileWidgetOptions& o, QWidget* parent)
    : QWidget(parent),
      _leading(leading),
      _title(title),
      _subtitle(subtitle),
      _description(o.description) {
  setObjectName(QStringLiteral("ListTileWidget"));
  setAttribute(Qt::WA_TranslucentBackground);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(o.padding.value_or(QMargins(15, 8, 15, 8)));
  h->setSpacing(0);
  if (_leading) {
    h->addWidget(_leading, 0, Qt::AlignVCenter);
    // leadingSpace below 0 counts as 0; it is only added when there is a leading widget.
    h->addSpacing(std::max(0, o.leadingSpace.value_or(5)));
  }
  auto* lines = new QWidget;
  lines->setObjectName(QStringLiteral("lines"));
  QList<QWidget*> items;
  // Title comes first even though the constructor takes subtitle before title.
  for (QWidget* w : {_title, _subtitle, _description}) {
    if (w) items << w;
  }
  spreadColumn(lines, items, Qt::AlignLeft);
  h->addWidget(lines, 1);
  // An empty trailing list creates no column, leaving trailingColumn() null; null entries are
  // skipped.
  if (o.trailing && !o.trailing->isEmpty()) {
    _trailing = new QWidget;
    _trailing->setObjectName(QStringLiteral("trailing"));
    QList<QWidget*> tr;
    for (QWidget* w : *o.trailing) {
      if (w) tr << w;
    }
    spreadColumn(_trailing, tr, Qt::AlignHCenter);
    h->addWidget(_trailing, 0);
  }
}

}  // namespace qor
