// The button body shared by ButtonWidget and ButtonAweWidget: a flat
// (elevation 0) button around one content widget, with a background, a hover
// and press overlay, a border, padding and a corner radius. The content does
// not take the mouse: every click goes to the button.
//
// A button without an action is inert: it ignores the mouse and the keyboard
// (clicks go to what is under it, such as a tab bar), shows no overlay and
// keeps its background.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QMargins>

#include <functional>
#include <optional>

namespace qor::detail {

struct RaisedLook {
  QColor background{};                 // invalid: transparent
  QColor hover{};                      // overlay while hovered
  QColor pressed{};                    // overlay while pressed
  std::optional<qreal> radius{};       // none: a stadium (half the shorter side)
  std::optional<QColor> borderColor{};
  qreal borderWidth = 1;
  QMargins padding{};
  bool fillContent = false;          // the content fills the button (else centred)
};

class RaisedButton : public QAbstractButton {
  Q_OBJECT
 public:
  RaisedButton(const RaisedLook& look, QWidget* content, std::function<void()> onPressed,
               QWidget* parent = nullptr);

  void setOnPressed(std::function<void()> fn);
  bool isInert() const { return !_onPressed; }
  QWidget* content() const { return _content; }
  const RaisedLook& look() const { return _look; }
  QColor background() const { return _look.background; }
  // The corner radius at the current size.
  qreal cornerRadius() const;
  // Fixes the outer box where given; none keeps the content's size.
  void setBoxSize(std::optional<int> width, std::optional<int> height);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;

 private:
  void _applyInert();

  RaisedLook _look;
  QWidget* _content = nullptr;
  std::function<void()> _onPressed{};
  bool _hovered = false;
};

}  // namespace qor::detail
