// A layout that places its items left to right, each at its own width, and
// starts a new line when the next one does not fit: cards of fixed widths
// that stand side by side where the room allows and wrap where it does not,
// so that no content is cut and nothing scrolls sideways.
//
//   auto* flow = new FlowLayout(box, 10, 10);   // horizontal and vertical gaps
//   flow->addWidget(baseCard);                  // 500 wide
//   flow->addWidget(userCard);                  // 500 wide
//   flow->addWidget(cardsCard);                 // 300 wide
//
// Items of a line are aligned at its top. The layout is as narrow as its
// widest item (an item wider than the room is given the room).
#pragma once

#include <QLayout>
#include <QList>

namespace qor {

class FlowLayout : public QLayout {
 public:
  explicit FlowLayout(QWidget* parent = nullptr, int hGap = 10, int vGap = 10);
  ~FlowLayout() override;

  void addItem(QLayoutItem* item) override;
  int count() const override { return int(_items.size()); }
  QLayoutItem* itemAt(int index) const override { return _items.value(index); }
  QLayoutItem* takeAt(int index) override;

  Qt::Orientations expandingDirections() const override { return {}; }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;

  // The number of lines the items take at `width` (tests and measuring).
  int lineCount(int width) const;

 private:
  // Lays the items out in `rect` (when `apply`); the height they take.
  int _place(const QRect& rect, bool apply, int* lines = nullptr) const;

  QList<QLayoutItem*> _items;
  int _hGap;
  int _vGap;
};

}  // namespace qor
