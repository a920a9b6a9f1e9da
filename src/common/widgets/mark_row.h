// What the check box row and the radio row share: a mark that only its owner
// sets, tinted with the primary colour, beside a label, the whole row taking
// a tap.
#pragma once

#include <QWidget>

namespace qor {

class TextWidget;

namespace detail {

// A checkbox or radio button whose mark only its owner sets: a click reports
// itself but leaves the mark as it is.
template <class Base>
class OwnedMark : public Base {
 public:
  using Base::Base;

 protected:
  void nextCheckState() override {}
};

// A row of a mark and its label. A press and release of the left button
// inside the row calls onRowTap().
class MarkRow : public QWidget {
  Q_OBJECT
 public:
  explicit MarkRow(QWidget* parent = nullptr) : QWidget(parent) {}

  // The side of the square or circle, matching a line of the label.
  static constexpr int kMarkSize = 18;
  // The theme's colours for a mark: its fill, frame, tick and highlight.
  static void tintMark(QWidget* mark);

 protected:
  // Tints `mark`, makes the label and lays out [mark][label].
  TextWidget* layOut(QWidget* mark, QWidget* markBox, const QString& label);
  virtual void onRowTap() = 0;

  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  bool _pressed = false;
};

}  // namespace detail
}  // namespace qor
