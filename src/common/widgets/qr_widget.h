// A QR code of a text, drawn square: dark modules on an opaque white ground
// with a quiet zone of at least four modules on every side.
//
//   auto* qr = new QrWidget(link, 180);
//   QByteArray png = QrWidget::png(link, 180);   // 180 x 180 pixels at any screen scale
//   QImage img = QrWidget::render(link, 120, QrWidget::WholeModules);  // never below a pixel a module
//
// Shown, the code is a focus stop with the console's ring; a double click,
// or Enter or Space while it has focus, activates it (saves it, on the
// publish tab).
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

namespace qor {

class QrWidget : public QWidget {
  Q_OBJECT
 public:
  explicit QrWidget(const QString& text, int size = 180, QWidget* parent = nullptr);

  // How a square too small for whole pixels per module is drawn.
  enum Fit {
    Exact,         // the square stays `size` wide; modules get fractional sizes
    WholeModules,  // the square grows to one pixel a module
  };

  QString text() const { return _text; }
  // The code as an image of `size` x `size` pixels (one pixel per logical
  // pixel), larger only as WholeModules allows; a null image when the text
  // cannot be encoded.
  static QImage render(const QString& text, int size, Fit fit = Exact);
  // render() encoded as PNG; empty when there is no image.
  static QByteArray png(const QString& text, int size);

 signals:
  void activated();

 protected:
  void paintEvent(QPaintEvent*) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  QString _text;
  int _size;
};

}  // namespace qor
