/*
 * Encodes a text as a QR code with libqrencode and draws it into a square image, which the widget
 * paints, png() exports and callers can also take directly. The widget renders at device-pixel
 * size on every paint and tags the image with the device pixel ratio. It is a strong focus stop
 * that draws its own ring, and it emits activated on a left double click or on an unmodified
 * Return, Enter or Space.
 */
#include "common/widgets/qr_widget.h"

#include "common/extension/ex_focus.h"

#include <QBuffer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace qor {

QrWidget::QrWidget(const QString& text, int size, QWidget* parent)
    : QWidget(parent), _text(text), _size(size) {
  setObjectName(QStringLiteral("QrWidget"));
  setFixedSize(size, size);
  setFocusPolicy(Qt::StrongFocus);
  setProperty(ex::kOwnFocusRingProperty, true);
}

QImage QrWidget::render(const QString& text, int size, Fit fit) {
  // Exact with no positive size has nothing to draw; WholeModules goes on, because it grows the
  // size below.
  if (size <= 0 && fit == Exact) return {};
  const QByteArray utf8 = text.toUtf8();
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), QRcode_free);
  if (!code || code->width <= 0) return {};
  const int w = code->width;
  constexpr int kQuiet = 4;
  // Example: a 25-module code needs 25 + 8 = 33 units, so a requested size of 20 becomes 33, one
  // pixel a module.
  if (fit == WholeModules) size = std::max(size, w + 2 * kQuiet);
  QImage img(size, size, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  // Whole pixels per module where they fit, so that every module keeps its
  // size; the rest of the square widens the quiet zone.
  const int module = size / (w + 2 * kQuiet);
  if (module >= 1) {
    // Example: size 180 and width 25 give module 180/33 = 5; the modules span 125 pixels, and
    // origin (180-125)/2 = 27 leaves at least 27 pixels of quiet zone on each side.
    const int origin = (size - module * w) / 2;
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x)
        if (code->data[y * w + x] & 1) p.drawRect(origin + x * module, origin + y * module, module, module);
  } else {
    // Too small for a whole pixel a module, so the modules get fractional positions and a quiet
    // zone of exactly four modules.
    const double m = double(size) / (w + 2 * kQuiet);
    for (int y = 0; y < w; ++y)
      for (int x = 0; x < w; ++x)
        if (code->data[y * w + x] & 1)
          p.drawRect(QRectF((kQuiet + x) * m, (kQuiet + y) * m, m, m));
  }
  return img;
}

QByteArray QrWidget::png(const QString& text, int size) {
  const QImage img = render(text, size);
  if (img.isNull()) return {};
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  if (!img.save(&buf, "PNG")) return {};
  return out;
}

void QrWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  const qreal dpr = devicePixelRatioF();
  // The size is in device pixels and at least one; for example, 180 at a ratio of 1.5 gives 270.
  const int px = int(std::max(1.0, _size * dpr));
  QImage img = render(_text, px);
  if (img.isNull()) {
    // Text that cannot be encoded shows as a plain white square.
    p.fillRect(rect(), Qt::white);
    return;
  }
  img.setDevicePixelRatio(dpr);
  p.drawImage(QPointF(0, 0), img);
  // Inside the quiet zone: the modules stay clear of the ring.
  if (hasFocus()) ex::paintFocusRing(p, QRectF(rect()), 4);
}

void QrWidget::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) emit activated();
  e->accept();
}

void QrWidget::keyPressEvent(QKeyEvent* e) {
  const int k = e->key();
  const bool press = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space;
  // Any modifier other than the keypad flag sends the key on to the base class.
  if (!press || (e->modifiers() & ~Qt::KeypadModifier)) {
    QWidget::keyPressEvent(e);
    return;
  }
  // Accepted even on auto-repeat, so a held key does not reach the parent, but only the first
  // press activates.
  e->accept();
  // The receiver may rebuild the tab (and delete this code): nothing after.
  if (!e->isAutoRepeat()) emit activated();
}

void QrWidget::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  // Repaints so that the focus ring appears or disappears.
  update();
}

void QrWidget::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update();
}

}  // namespace qor
