/*
 * Lets the user choose a crop of fixed aspect ratio on an encoded picture. The picture is decoded
 * at reduced size on a worker pool; until that finishes (_ready), most calls do nothing. The crop
 * rectangle lives in full-size pixels of the turned picture, and _origin plus _scale() map it to
 * and from the editor, which is how painting and the mouse drags share one frame. Rotating or
 * resizing resets the crop or the view. cropInput hands the original bytes with crop, rotation and
 * ratio to the cropping step.
 */
#include "common/widgets/crop_editor.h"

#include "common/utils/workers.h"

#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QWheelEvent>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace qor {
namespace {

struct Decoded {
  // shown is used only for drawing, while the crop itself is measured against full.
  QImage shown;   // upright, at most kMaxShownSide on its longer side
  QSize full;     // upright, full size
};

Decoded decodeForShowing(QByteArray bytes) {
  // Scaled while decoding: a 100-megapixel photo is never decoded whole here.
  Decoded d;
  d.shown = Crop::readScaled(bytes, CropEditor::kMaxShownSide, &d.full);
  // An empty Decoded has a null image and an empty size, which the finish handler treats as
  // failure.
  if (d.shown.isNull()) return {};
  // Other formats are converted to premultiplied ARGB32.
  if (d.shown.format() != QImage::Format_ARGB32_Premultiplied &&
      d.shown.format() != QImage::Format_RGB32)
    d.shown = d.shown.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return d;
}

// Invalid ratios fall back to 1, so the divisions by _ratio below never divide by zero.
double sanitizeRatio(double r) { return std::isfinite(r) && r > 0 ? r : 1.0; }

}  // namespace

CropEditor::CropEditor(QByteArray bytes, double ratio, QWidget* parent)
    : QWidget(parent), _bytes(std::move(bytes)), _ratio(sanitizeRatio(ratio)) {
  setObjectName(QStringLiteral("cropEditor"));
  setMouseTracking(true);
  setMinimumSize(2 * kPadding + 20, 2 * kPadding + 20);
  // The watcher is a child of the editor, so it is destroyed along with the editor.
  auto* watcher = new QFutureWatcher<Decoded>(this);
  connect(watcher, &QFutureWatcher<Decoded>::finished, this, [this, watcher] {
    const Decoded d = watcher->result();
    watcher->deleteLater();
    if (d.shown.isNull() || d.full.isEmpty()) {
      _failed = true;
      emit ready(false);
      return;
    }
    _shown = d.shown;
    _fullSize = d.full;
    _ready = true;
    // The crop must exist before the view is reset and painted.
    _crop = defaultCropRect();
    _resetView();
    update();
    emit ready(true);
  });
  // The lambda captures its own copy of the bytes for the worker thread.
  watcher->setFuture(QtConcurrent::run(workers(), [b = _bytes] { return decodeForShowing(b); }));
}

QSize CropEditor::pictureSize() const {
  // A quarter or three-quarter turn swaps width and height.
  return _rotation % 180 == 0 ? _fullSize : _fullSize.transposed();
}

void CropEditor::rotate(int quarterTurns) {
  if (!_ready) return;
  // Normalises to 0, 90, 180 or 270 for any count: 0 with -1 gives ((-1 % 4) + 4) % 4 = 3, so 270.
  _rotation = (((_rotation / 90 + quarterTurns) % 4) + 4) % 4 * 90;
  // A turn discards the user's crop, zoom and pan.
  _crop = defaultCropRect();
  _resetView();
  update();
  emit changed();
}

QRectF CropEditor::defaultCropRect() const {
  const QSizeF p = pictureSize();
  if (p.isEmpty()) return {};
  // The largest rectangle of the ratio that fits, centred: a 400 x 200 picture with ratio 1 gives
  // 200 x 200 at x 100 to 300.
  QSizeF s = p.width() / p.height() > _ratio ? QSizeF(p.height() * _ratio, p.height())
                                            : QSizeF(p.width(), p.width() / _ratio);
  QRectF r(QPointF(), s);
  r.moveCenter(QPointF(p.width() / 2, p.height() / 2));
  return r;
}

void CropEditor::setCropRect(const QRectF& rect) {
  if (!_ready) return;
  const QSizeF p = pictureSize();
  // Only the width is read; the height is derived. With a 400 x 200 picture and ratio 1, width 300
  // shrinks to 200 x 200.
  double w = std::max(1.0, std::isfinite(rect.width()) ? std::abs(rect.width()) : 1.0);
  double h = w / _ratio;
  if (w > p.width()) {
    w = p.width();
    h = w / _ratio;
  }
  if (h > p.height()) {
    h = p.height();
    w = h * _ratio;
  }
  // The top-left is then moved so the rectangle lies inside the picture.
  _crop = _clampToPicture(QRectF(rect.topLeft(), QSizeF(w, h)));
  update();
  emit changed();
}

QRectF CropEditor::_clampToPicture(QRectF r) const {
  const QSizeF p = pictureSize();
  // Non-finite coordinates become 0; x ends within 0 to picture width minus crop width, or at 0
  // when the crop is wider.
  const double x = std::clamp(std::isfinite(r.x()) ? r.x() : 0.0, 0.0,
                              std::max(0.0, p.width() - r.width()));
  const double y = std::clamp(std::isfinite(r.y()) ? r.y() : 0.0, 0.0,
                              std::max(0.0, p.height() - r.height()));
  r.moveTo(x, y);
  return r;
}

double CropEditor::_baseScale() const {
  const QSizeF p = pictureSize();
  if (p.isEmpty()) return 1;
  const double aw = std::max(1, width() - 2 * kPadding);
  const double ah = std::max(1, height() - 2 * kPadding);
  // The scale that fits the whole turned picture inside the editor less kPadding on each side.
  return std::min(aw / p.width(), ah / p.height());
}

void CropEditor::_resetView() {
  _zoom = 1;
  const QSizeF p = QSizeF(pictureSize()) * _scale();
  // Zoom back to 1, with the picture centred.
  _origin = QPointF((width() - p.width()) / 2, (height() - p.height()) / 2);
}

void CropEditor::_clampOrigin() {
  // The picture's centre stays inside the editor.
  const QSizeF p = QSizeF(pictureSize()) * _scale();
  const QPointF c = _origin + QPointF(p.width() / 2, p.height() / 2);
  // The centre is clamped to the editor's rectangle, and the origin is shifted by the same amount.
  const QPointF kept(std::clamp(c.x(), 0.0, double(width())), std::clamp(c.y(), 0.0, double(height())));
  _origin += kept - c;
}

void CropEditor::zoomBy(double factor, QPointF anchor) {
  if (!_ready || !std::isfinite(factor) || factor <= 0) return;
  // The zoom stays between 1 and kMaxZoom; a factor that changes nothing returns early.
  const double next = std::clamp(_zoom * factor, 1.0, kMaxZoom);
  if (next == _zoom) return;
  // Taken before _zoom changes, so the picture point under the anchor stays under it after the
  // zoom.
  const QPointF at = toPicture(anchor);
  _zoom = next;
  _origin = anchor - at * _scale();
  _clampOrigin();
  update();
}

QPointF CropEditor::toView(QPointF picture) const { return _origin + picture * _scale(); }

// The inverse of toView.
QPointF CropEditor::toPicture(QPointF view) const { return (view - _origin) / _scale(); }

QRectF CropEditor::frameOnScreen() const {
  if (!_ready) return {};
  return QRectF(toView(_crop.topLeft()), toView(_crop.bottomRight()));
}

CropInput CropEditor::cropInput() const {
  // Before the decode finishes, no crop rectangle is passed.
  if (!_ready) return CropInput(_bytes, std::nullopt, _rotation, _ratio);
  return CropInput(_bytes, _crop, _rotation, _ratio);
}

void CropEditor::resizeEvent(QResizeEvent*) {
  // Any resize drops the current zoom and pan.
  if (_ready) _resetView();
}

void CropEditor::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // The dark background is also all that shows while loading or after a failure.
  p.fillRect(rect(), QColor(0x21, 0x21, 0x21));
  if (!_ready) return;
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);

  // shown pixels -> full upright pixels -> turned picture -> editor
  const QTransform toFull = QTransform::fromScale(double(_fullSize.width()) / _shown.width(),
                                                  double(_fullSize.height()) / _shown.height());
  // trueMatrix shifts the rotation so the turned picture starts at the origin.
  const QTransform turn = QImage::trueMatrix(QTransform().rotate(_rotation), _fullSize.width(),
                                             _fullSize.height());
  const double s = _scale();
  const QTransform view(s, 0, 0, s, _origin.x(), _origin.y());
  p.save();
  p.setTransform(toFull * turn * view);
  p.drawImage(QPointF(), _shown);
  p.restore();

  const QRectF frame = frameOnScreen();
  QPainterPath outside;
  outside.addRect(rect());
  // A QPainterPath fills with the odd-even rule by default, so the frame becomes a hole in the dim
  // layer.
  outside.addRect(frame);
  p.fillPath(outside, QColor(0, 0, 0, 140));

  p.setPen(QPen(QColor(255, 255, 255, 90), 1));
  // Two lines each way split the frame into thirds.
  for (int i = 1; i < 3; ++i) {
    const double x = frame.left() + frame.width() * i / 3;
    const double y = frame.top() + frame.height() * i / 3;
    p.drawLine(QPointF(x, frame.top()), QPointF(x, frame.bottom()));
    p.drawLine(QPointF(frame.left(), y), QPointF(frame.right(), y));
  }
  p.setPen(QPen(Qt::white, 1.5));
  p.drawRect(frame);
  // Corner arms are 16 long, or a third of the shorter side for small frames.
  const double arm = std::min(16.0, std::min(frame.width(), frame.height()) / 3);
  p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap));
  for (const QPointF c : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()}) {
    // Arms point inward from each corner.
    const double dx = c.x() <= frame.center().x() ? arm : -arm;
    const double dy = c.y() <= frame.center().y() ? arm : -arm;
    p.drawLine(c, c + QPointF(dx, 0));
    p.drawLine(c, c + QPointF(0, dy));
  }
}

void CropEditor::mousePressEvent(QMouseEvent* e) {
  if (!_ready || e->button() != Qt::LeftButton) return;
  const QPointF v = e->position();
  _last = v;
  const QRectF frame = frameOnScreen();
  const QPointF corners[4] = {frame.topLeft(), frame.topRight(), frame.bottomLeft(),
                              frame.bottomRight()};
  const QPointF opposite[4] = {_crop.bottomRight(), _crop.bottomLeft(), _crop.topRight(),
                               _crop.topLeft()};
  for (int i = 0; i < 4; ++i) {
    // Corners are tested in order and the first within kHandle, by Manhattan distance, wins; the
    // opposite corner, in picture pixels, becomes the fixed anchor.
    if ((v - corners[i]).manhattanLength() <= kHandle) {
      _drag = Drag::corner;
      _anchor = opposite[i];
      const QPointF dir = toPicture(corners[i]) - _anchor;
      _direction = QPointF(dir.x() < 0 ? -1 : 1, dir.y() < 0 ? -1 : 1);
      return;
    }
  }
  // Outside the handles, a press inside the frame moves the crop, and anywhere else pans the
  // picture.
  _drag = frame.contains(v) ? Drag::move : Drag::pan;
}

void CropEditor::mouseMoveEvent(QMouseEvent* e) {
  const QPointF v = e->position();
  if (_drag == Drag::none) {
    // The cursor tells what a drag would do.
    const QRectF frame = frameOnScreen();
    bool corner = false;
    for (const QPointF c : {frame.topLeft(), frame.topRight(), frame.bottomLeft(), frame.bottomRight()})
      corner = corner || (v - c).manhattanLength() <= kHandle;
    setCursor(corner ? Qt::SizeAllCursor
                     : frame.contains(v) ? Qt::OpenHandCursor : Qt::ArrowCursor);
    return;
  }
  const QPointF delta = v - _last;
  _last = v;
  switch (_drag) {
    case Drag::move:
      // Screen movement is divided by the scale, so the crop moves in picture pixels.
      _crop = _clampToPicture(_crop.translated(delta / _scale()));
      break;
    case Drag::corner:
      _resizeFromCorner(toPicture(v));
      break;
    case Drag::pan:
      // Panning moves the view only; the crop stays put in picture pixels.
      _origin += delta;
      _clampOrigin();
      break;
    case Drag::none:
      break;
  }
  update();
  emit changed();
}

void CropEditor::_resizeFromCorner(QPointF pointer) {
  const QSizeF p = pictureSize();
  // Movement back past the anchor counts as 0.
  const double dx = std::max(0.0, (pointer.x() - _anchor.x()) * _direction.x());
  const double dy = std::max(0.0, (pointer.y() - _anchor.y()) * _direction.y());
  const double roomX = _direction.x() < 0 ? _anchor.x() : p.width() - _anchor.x();
  const double roomY = _direction.y() < 0 ? _anchor.y() : p.height() - _anchor.y();
  // The room left to the picture's edges in the drag direction: with ratio 2, anchor (100, 50),
  // direction (1, 1) and a 400 x 200 picture, it is min(300, 150 x 2) = 300.
  const double limit = std::min(roomX, roomY * _ratio);
  // At least two handles wide on screen, yet never more than the room left.
  const double least = std::min(limit, std::max(1.0, 2.0 * kHandle / _scale()));
  // The larger of the two distances sets the width: in that case, a pointer at (250, 100) gives
  // max(150, 50 x 2) = 150, so the crop is 150 x 75.
  const double w = std::clamp(std::max(dx, dy * _ratio), least, limit);
  const double h = w / _ratio;
  const QPointF corner = _anchor + QPointF(w * _direction.x(), h * _direction.y());
  _crop = QRectF(_anchor, corner).normalized();
}

void CropEditor::mouseReleaseEvent(QMouseEvent* e) {
  // Releasing another button keeps a left-button drag going.
  if (e->button() == Qt::LeftButton) _drag = Drag::none;
}

void CropEditor::wheelEvent(QWheelEvent* e) {
  if (!_ready) return;
  // One wheel notch (120) zooms by 1.15, and one notch back divides by 1.15, around the cursor.
  zoomBy(std::pow(1.15, e->angleDelta().y() / 120.0), e->position());
  e->accept();
}

}  // namespace qor
