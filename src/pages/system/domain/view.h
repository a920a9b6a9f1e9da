// The organisation chooser, route "/domain": a grid of the user's
// organisations under an app bar with "刷新" and "新增".
#pragma once

#include <QLayout>
#include <QList>
#include <QWidget>

namespace qor {

class DomainController;

// A grid of fixed proportions: `columns` cells across the width, each
// `aspect` times as wide as it is high, `spacing` apart across and
// `runSpacing` apart down, inside `margin` on every side. Its height follows
// its width, so it scrolls in a resizable scroll area.
class AspectGridLayout : public QLayout {
 public:
  AspectGridLayout(int columns, double aspect, int spacing, int runSpacing, int margin,
                   QWidget* parent = nullptr);
  ~AspectGridLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(_items.size()); }
  QLayoutItem* itemAt(int index) const override { return _items.value(index); }
  QLayoutItem* takeAt(int index) override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  void setGeometry(const QRect& rect) override;
  Qt::Orientations expandingDirections() const override { return Qt::Horizontal; }

  // The rectangle of cell `index` in a grid `width` wide.
  QRect cellRect(int index, int width) const;

 private:
  double _cellWidth(int width) const;

  QList<QLayoutItem*> _items;
  int _columns;
  double _aspect;
  int _spacing;
  int _runSpacing;
  int _margin;
};

class DomainPage : public QWidget {
  Q_OBJECT
 public:
  explicit DomainPage(QWidget* parent = nullptr);

 private:
  static QWidget* _buildAppBar(DomainController* c);
  static QWidget* _buildGrid(DomainController* c);
};

}  // namespace qor
