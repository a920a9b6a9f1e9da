/*
 * Shows a fixed list of logos as a grid of square cells, kColumns across, inside a scroll area
 * whose content is placed by hand rather than by a layout. The constructor builds one tap cell per
 * logo, and each cell holds a network image that lets mouse events pass through to it. It then
 * lays the cells out, and every resizeEvent repeats that layout. cellSize takes the cell side from
 * the widget's width, while heightForWidth reports the height of one cell, so any further rows
 * scroll. A tap opens the gallery on that logo's url alone.
 */
#include "common/widgets/logos_widget.h"

#include "common/extension/ex_widget.h"
#include "common/widgets/gallery_widget.h"
#include "common/widgets/image_widget.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>

namespace qor {
namespace {

// A cell that calls back on a tap inside it.
QWidget* makeTapCell(std::function<void()> onTap, QWidget* parent) {
  auto* cell = new QWidget(parent);
  cell->setCursor(Qt::PointingHandCursor);
  ex::tapOn(cell, std::move(onTap));
  return cell;
}

}  // namespace

LogosWidget::LogosWidget(const QList<LogoInfo>& logos, QWidget* parent)
    : QWidget(parent), _logos(logos) {
  setObjectName(QStringLiteral("LogosWidget"));
  QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);

  _scroll = new QScrollArea(this);
  _scroll->setObjectName(QStringLiteral("scroll"));
  _scroll->setFrameShape(QFrame::NoFrame);
  _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  _scroll->setWidgetResizable(false);
  _scroll->viewport()->setAutoFillBackground(false);
  _content = new QWidget;
  _content->setObjectName(QStringLiteral("cells"));
  _scroll->setWidget(_content);

  for (int i = 0; i < _logos.size(); ++i) {
    // The index is captured by value, so each cell taps its own logo; tapCell checks the range
    // again before using it.
    QWidget* cell = makeTapCell([this, i] { tapCell(i); }, _content);
    cell->setObjectName(QStringLiteral("cell%1").arg(i));
    auto* image = new ImageWidget(_logos[i].url(), ImageWidgetType::network,
                                  {.fit = ImageFit::contain}, cell);
    // The image ignores the mouse, so presses reach the cell underneath, which carries the tap
    // handler.
    image->setAttribute(Qt::WA_TransparentForMouseEvents);
    _cells.append(cell);
    _images.append(image);
  }
  _layoutCells();
}

ImageWidget* LogosWidget::cell(int i) const {
  return i >= 0 && i < _images.size() ? _images[i] : nullptr;
}

int LogosWidget::cellSize() const {
  // Rows beyond the first scroll: the scroll bar then takes its width off.
  const int rows = int((_cells.size() + kColumns - 1) / kColumns);
  // With more than one row the vertical bar can show, so its hinted width comes off the usable
  // width. For example, 4 logos make 2 rows; at width 320 with a 10 px bar this gives (320 - 10 -
  // 10) / 3 = 100.
  const int bar = rows > 1 ? _scroll->verticalScrollBar()->sizeHint().width() : 0;
  // The result is held at 1 or more, so a very narrow widget still gets non-empty cells.
  return std::max(1, (width() - bar - (kColumns - 1) * kSpacing) / kColumns);
}

void LogosWidget::tapCell(int i) {
  if (i < 0 || i >= _logos.size()) return;
  GalleryWidget::open(0, QStringList{_logos[i].url()}, this);
}

QSize LogosWidget::sizeHint() const {
  // Three 120 px cells plus two 5 px gaps make 370 wide, and heightForWidth(370) gives (370 - 10)
  // / 3 = 120, one cell high.
  const int w = 3 * 120 + (kColumns - 1) * kSpacing;
  return QSize(w, heightForWidth(w));
}

int LogosWidget::heightForWidth(int width) const {
  return std::max(1, (width - (kColumns - 1) * kSpacing) / kColumns);
}

void LogosWidget::resizeEvent(QResizeEvent*) { _layoutCells(); }

void LogosWidget::_layoutCells() {
  // The scroll area always covers the whole widget; only its content is sized to the grid.
  _scroll->setGeometry(rect());
  const int size = cellSize();
  const int rows = int((_cells.size() + kColumns - 1) / kColumns);
  for (int i = 0; i < _cells.size(); ++i) {
    const int row = i / kColumns;
    const int col = i % kColumns;
    // Cells are placed row-major. For example, i = 4 is row 1, col 1, at (size + 5, size + 5).
    _cells[i]->setGeometry(col * (size + kSpacing), row * (size + kSpacing), size, size);
    _images[i]->setBoxSize(size, size);
    _images[i]->move(0, 0);
  }
  const int contentHeight = rows > 0 ? rows * size + (rows - 1) * kSpacing : 0;
  // With no logos, contentHeight is 0, and the max(1, …) keeps the content widget non-empty.
  _content->resize(std::max(1, kColumns * size + (kColumns - 1) * kSpacing),
                   std::max(1, contentHeight));
}

}  // namespace qor
