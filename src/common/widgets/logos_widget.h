// A read-only grid of stored pictures, 3 across and 5 apart. Cells are
// (width - 10) / 3 wide and square; the grid is one cell high (or less when
// the space is short) and its further rows scroll inside it. Tapping a picture
// opens the gallery on that picture alone.
//
//   new LogosWidget(LogosInfo::decode(QorOss::card, data).value_or(LogosInfo{}).list);
#pragma once

#include "common/models/logo.h"

#include <QList>
#include <QWidget>

class QScrollArea;

namespace qor {

class ImageWidget;

class LogosWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kColumns = 3;
  static constexpr int kSpacing = 5;

  explicit LogosWidget(const QList<LogoInfo>& logos, QWidget* parent = nullptr);

  const QList<LogoInfo>& logos() const { return _logos; }
  // The picture of cell i.
  ImageWidget* cell(int i) const;
  int cellSize() const;
  // What a tap on cell i does (the gallery on that picture); tests.
  void tapCell(int i);

  QSize sizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  void _layoutCells();

  QList<LogoInfo> _logos;
  QScrollArea* _scroll = nullptr;
  QWidget* _content = nullptr;
  QList<QWidget*> _cells;  // tap wrappers, one per picture
  QList<ImageWidget*> _images;
};

}  // namespace qor
