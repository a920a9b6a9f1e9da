/*
 * Works out where a picture lands inside a box for each fit mode, and implements the widget that
 * paints it. Every setter stores its value and then either repaints or, when the size may change,
 * re-fixes the widget to sizeHint, so a layout cannot stretch it. paintEvent passes the widget's
 * own rect to fitRect and draws into the centred result under a clip, so cover and none can
 * overflow without spilling outside the widget.
 */
#include "common/widgets/picture_box.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace qor {

QRectF fitRect(const QSizeF& image, const QRectF& box, ImageFit fit) {
  // An empty image or box yields a null rectangle, which also keeps the divisions below from
  // dividing by zero.
  if (image.isEmpty() || box.isEmpty()) return {};
  const double sx = box.width() / image.width();
  const double sy = box.height() / image.height();
  QSizeF size;
  switch (fit) {
    case ImageFit::fill:
      size = box.size();
      break;
    case ImageFit::contain:
      size = image * std::min(sx, sy);
      break;
    case ImageFit::cover:
      size = image * std::max(sx, sy);
      break;
    case ImageFit::fitWidth:
      size = image * sx;
      break;
    case ImageFit::fitHeight:
      size = image * sy;
      break;
    case ImageFit::none:
      size = image;
      break;
    case ImageFit::scaleDown:
      // Example: a 50x50 picture in a 100x200 box gives sx 2 and sy 4; the minimum, 2, is capped
      // at 1, so it stays 50x50, where contain would make it 100x100.
      size = image * std::min(1.0, std::min(sx, sy));
      break;
  }
  QRectF r(QPointF(), size);
  // Centring happens for every mode; for cover or none the rectangle can start at negative
  // coordinates.
  r.moveCenter(box.center());
  return r;
}

namespace detail {

// Sizing at once means a box with no picture already takes the fallback size.
PictureBox::PictureBox(QWidget* parent) : QWidget(parent) { _applySize(); }

void PictureBox::setPicture(const QImage& image) {
  _image = image;
  _applySize();
  update();
}

void PictureBox::setFit(ImageFit fit) {
  _fit = fit;
  update();
}

void PictureBox::setRadius(qreal radius) {
  _radius = std::max<qreal>(0, radius);
  update();
}

void PictureBox::setBoxSize(std::optional<int> width, std::optional<int> height) {
  _width = width ? std::optional<int>(std::max(0, *width)) : std::nullopt;
  _height = height ? std::optional<int>(std::max(0, *height)) : std::nullopt;
  _applySize();
}

void PictureBox::setFallbackSize(QSize size) {
  _fallback = size;
  _applySize();
}

QSize PictureBox::sizeHint() const {
  const QSize own = _image.isNull() ? _fallback : _image.deviceIndependentSize().toSize();
  if (_width && _height) return QSize(*_width, *_height);
  // Without a usable own size, each unfixed side becomes 0; this also keeps the ratios below from
  // dividing by zero.
  if (own.isEmpty()) return QSize(_width.value_or(0), _height.value_or(0));
  // With one side fixed, the other follows the picture's aspect ratio: a 200x100 picture with
  // width fixed at 50 gives height lround(50*100/200) = 25.
  if (_width) return QSize(*_width, int(std::lround(double(*_width) * own.height() / own.width())));
  if (_height)
    return QSize(int(std::lround(double(*_height) * own.width() / own.height())), *_height);
  return own;
}

void PictureBox::_applySize() {
  // A fixed size makes the minimum and preferred sizes equal, and updateGeometry makes the parent
  // layout read them again.
  setFixedSize(sizeHint());
  updateGeometry();
}

void PictureBox::paintEvent(QPaintEvent*) {
  if (_image.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  const QRectF box = rect();
  if (_radius > 0) {
    QPainterPath clip;
    clip.addRoundedRect(box, _radius, _radius);
    p.setClipPath(clip);
  } else {
    p.setClipRect(box);
  }
  const QRectF target = fitRect(_image.deviceIndependentSize(), box, _fit);
  p.drawImage(target, _image);
}

}  // namespace detail
}  // namespace qor
