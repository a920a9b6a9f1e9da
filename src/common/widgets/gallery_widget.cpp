/*
 * Implements the gallery: a black full page holding a horizontal strip of pages, one per URL,
 * under a top bar with a back button. Each page downloads, fits, zooms and pans its own picture.
 * The gallery owns the navigation state: _index picks the page and _drag is the strip's extra
 * horizontal offset. _layoutPages turns both into geometry, and a snap animation drives _drag back
 * to 0 after swipes and index changes. Mouse presses, moves and releases on the gallery decide
 * between a tap (close), a pan of a zoomed page and a swipe, while the wheel goes to the page
 * itself. Pages load only within one of the current index, so _loadNear runs whenever _index
 * changes.
 */
#include "common/widgets/gallery_widget.h"

#include "common/style/colors.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/full_page.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/image_cache.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace qor {
namespace {

// Side of the loading ring in pixels.
constexpr int kRingSize = 30;
// Height of the top bar; the back button is centred vertically in it.
constexpr int kBarHeight = 56;
constexpr int kTapSlop = 4;           // px a tap may move
// Past either end the strip moves by only this share of the mouse movement: 100 px of drag beyond
// the first page shifts it by 35 px.
constexpr double kEndResistance = 0.35;  // drag beyond the first or last page
// Duration in milliseconds of the animation that settles the strip.
constexpr int kSnapMs = 260;

}  // namespace

namespace detail {

// ---- ProgressRing ----

ProgressRing::ProgressRing(int size, const QColor& track, QWidget* parent)
    : QWidget(parent), _size(size), _track(track) {
  setObjectName(QStringLiteral("progress"));
  setFixedSize(size, size);
  // A press over the ring is delivered as if the ring were not there, so it reaches the page and
  // the gallery behind it.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ProgressRing::setValue(double value) {
  // Non-finite values become 0 and others are clamped to 0..1, so 1.3 draws a full ring; an
  // unchanged value skips the repaint.
  const double v = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 0.0;
  if (v == _value) return;
  _value = v;
  update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal w = 4;
  // Insets the circle by half the 4 px pen so the stroke stays inside the widget: a 30 px ring
  // draws on a 26 px circle.
  const QRectF r = QRectF(rect()).adjusted(w / 2, w / 2, -w / 2, -w / 2);
  p.setPen(QPen(_track, w));
  p.drawEllipse(r);
  // Only a positive value draws an arc, so 0 shows the track alone.
  if (_value > 0) {
    p.setPen(QPen(AppColors::primary(), w, Qt::SolidLine, Qt::FlatCap));
    // Arcs are measured in sixteenths of a degree. The arc starts at 90° (12 o'clock) and a
    // negative span runs clockwise, so 0.25 spans -1440, a quarter turn to 3 o'clock.
    p.drawArc(r, 90 * 16, -int(std::lround(_value * 360 * 16)));
  }
}

// ---- GalleryPage ----

GalleryPage::GalleryPage(QString url, QWidget* parent) : QWidget(parent), _url(std::move(url)) {
  setObjectName(QStringLiteral("galleryPage"));
  _ring = new ProgressRing(kRingSize, AppColors::highlight(), this);
  // Hidden until a download fails; _placeChildren centres it together with the ring.
  _failedGlyph = IconWidget::glyph("info_outline", 20, QColor(0x9E, 0x9E, 0x9E), this);
  _failedGlyph->setObjectName(QStringLiteral("failed"));
  _failedGlyph->hide();
  _placeChildren();
}

void GalleryPage::load() {
  // Only the first call requests the picture, so _loadNear can call this again as the index moves.
  if (_started) return;
  _started = true;
  ImageRequest* r = ImageCache::instance().request(_url);
  // Shared end of loading: hides the ring, then either shows the failure glyph or takes the image
  // and fits it to the page.
  const auto finish = [this](ImageRequest* r) {
    _ring->hide();
    if (r->failed()) {
      _failed = true;
      _failedGlyph->show();
    } else {
      _image = r->image();
      _fit();
    }
    update();
  };
  // A request that is already finished is applied at once and does not emit loaded; only a request
  // that finishes later emits loaded.
  if (r->isFinished()) {
    finish(r);
    return;
  }
  // Seeds the ring from what has arrived so far, so 300 of 1200 bytes shows a quarter ring. An
  // unknown total (0 or less) shows 0 instead of dividing by zero.
  _ring->setValue(r->total() > 0 ? double(r->received()) / double(r->total()) : 0.0);
  connect(r, &ImageRequest::progress, this, [this](qint64 received, qint64 total) {
    _ring->setValue(total > 0 ? double(received) / double(total) : 0.0);
  });
  connect(r, &ImageRequest::finished, this, [this, r, finish] {
    finish(r);
    emit loaded();
  });
}

// The scale at which the whole picture fits is the smaller of the two axis ratios. An 800 x 600
// page and a 1600 x 1600 picture give min(0.5, 0.375) = 0.375. Without an image or a size it is 1.
double GalleryPage::minScale() const {
  if (_image.isNull() || width() <= 0 || height() <= 0) return 1;
  const QSizeF s = _image.deviceIndependentSize();
  return std::min(width() / s.width(), height() / s.height());
}

// Uses the larger ratio, the scale that covers the page; in the same example 4 × 0.5 = 2.0.
double GalleryPage::maxScale() const {
  if (_image.isNull() || width() <= 0 || height() <= 0) return 1;
  const QSizeF s = _image.deviceIndependentSize();
  return kMaxZoom * std::max(width() / s.width(), height() / s.height());
}

// The 0.1% margin keeps rounding from counting a fitted picture as zoomed.
bool GalleryPage::isZoomed() const { return !_image.isNull() && _scale > minScale() * 1.001; }

QRectF GalleryPage::pictureRect() const {
  if (_image.isNull()) return {};
  return QRectF(_offset, _image.deviceIndependentSize() * _scale);
}

// Returns to the fitted scale. The zero offset is only a start: _clamp then centres the picture,
// since at this scale it fits.
void GalleryPage::_fit() {
  _scale = minScale();
  _offset = QPointF();
  _clamp();
}

void GalleryPage::_clamp() {
  if (_image.isNull()) return;
  const QSizeF s = _image.deviceIndependentSize() * _scale;
  // Per axis, a picture smaller than the page is centred. A larger one may only move so that it
  // still covers the page, with its offset between room - size and 0: a 1200 px wide picture on an
  // 800 px page keeps x between -400 and 0.
  const auto axis = [](double offset, double size, double room) {
    if (size <= room) return (room - size) / 2;  // centred while it fits
    return std::clamp(offset, room - size, 0.0);
  };
  _offset = QPointF(axis(_offset.x(), s.width(), width()), axis(_offset.y(), s.height(), height()));
}

void GalleryPage::zoomBy(double factor, QPointF anchor) {
  if (_image.isNull() || !std::isfinite(factor) || factor <= 0) return;
  // The result stays within the limits; when it cannot change the scale (already at the minimum or
  // maximum), the method returns without a repaint.
  const double next = std::clamp(_scale * factor, minScale(), maxScale());
  if (next == _scale) return;
  // The point under the anchor stays under it.
  const QPointF at = (anchor - _offset) / _scale;
  _scale = next;
  _offset = anchor - at * _scale;
  // Near the edges the clamp can still shift the picture so that it covers the page or is centred,
  // overriding the anchor.
  _clamp();
  update();
}

bool GalleryPage::panBy(QPointF delta) {
  if (_image.isNull()) return false;
  const QPointF before = _offset;
  _offset += delta;
  _clamp();
  update();
  // Reports whether the clamp let the picture move at all; at an edge the offset stays put and
  // false comes back.
  return _offset != before;
}

void GalleryPage::paintEvent(QPaintEvent*) {
  if (_image.isNull()) return;
  QPainter p(this);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(pictureRect(), _image);
}

void GalleryPage::resizeEvent(QResizeEvent*) {
  // A fitted picture refits to the new size. A zoomed one keeps its scale within the new limits
  // and is clamped again, so it does not jump back to fit.
  const bool wasFitted = !isZoomed();
  if (wasFitted) _fit();
  else {
    _scale = std::clamp(_scale, minScale(), maxScale());
    _clamp();
  }
  _placeChildren();
}

void GalleryPage::wheelEvent(QWheelEvent* e) {
  // Without a picture the event is ignored, so it propagates to the parent.
  if (_image.isNull()) {
    e->ignore();
    return;
  }
  // One wheel notch is 120 units. Each notch scales by 1.15 about the cursor, so two notches up
  // zoom by about 1.32 and one notch down by 1/1.15.
  const double steps = e->angleDelta().y() / 120.0;
  zoomBy(std::pow(1.15, steps), e->position());
  e->accept();
}

void GalleryPage::_placeChildren() {
  // Centres the ring and the glyph by their size hints, so both stay in the middle after every
  // resize.
  for (QWidget* w : {static_cast<QWidget*>(_ring), static_cast<QWidget*>(_failedGlyph)}) {
    const QSize s = w->sizeHint();
    w->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
  }
}

}  // namespace detail

// ---- GalleryWidget ----

GalleryWidget::GalleryWidget(int index, QStringList urls, QWidget* parent)
    : QWidget(parent), _urls(std::move(urls)) {
  setObjectName(QStringLiteral("GalleryWidget"));
  setAttribute(Qt::WA_StyledBackground);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::black);
  setPalette(pal);
  // Strong focus lets the gallery take Escape and the arrow keys once the full page focuses it.
  setFocusPolicy(Qt::StrongFocus);

  _strip = new QWidget(this);
  _strip->setObjectName(QStringLiteral("pages"));
  // A page is made for every URL up front, but none loads until _loadNear.
  for (const QString& url : _urls) {
    auto* page = new detail::GalleryPage(url, _strip);
    _pages.append(page);
  }
  // An out-of-range index is clamped, so 7 with three URLs starts at 2; with no URLs it stays 0.
  _index = _pages.isEmpty() ? 0 : std::clamp(index, 0, int(_pages.size()) - 1);

  _bar = new QWidget(this);
  _bar->setObjectName(QStringLiteral("topBar"));
  _bar->setAutoFillBackground(true);
  QPalette barPal = _bar->palette();
  barPal.setColor(QPalette::Window, AppColors::background());
  _bar->setPalette(barPal);
  // The back button goes through close(), the same path as a tap and Escape.
  _back = new ButtonWidget(ButtonWidgetType::icon,
                           {.onPressed = [this] { close(); },
                            .icon = IconWidget::glyph("arrow_back", 24, AppColors::onSurface()),
                            .width = 40,
                            .height = 40},
                           _bar);
  _back->setObjectName(QStringLiteral("back"));
  _back->move(8, (kBarHeight - 40) / 2);

  // The animation only interpolates _drag; every frame lays out the strip again.
  _anim = new QVariantAnimation(this);
  _anim->setDuration(kSnapMs);
  _anim->setEasingCurve(QEasingCurve::OutCubic);
  connect(_anim, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
    _drag = v.toDouble();
    _layoutPages();
  });
  // Loads the current page and its neighbours; the geometry follows on the first resize.
  _loadNear();
}

Task<> GalleryWidget::open(int index, QStringList urls, QWidget* context) {
  auto* gallery = new GalleryWidget(index, std::move(urls));
  // Completes only after the gallery has deleted itself.
  co_await pushFullPage(gallery, context);
}

detail::GalleryPage* GalleryWidget::page(int i) const {
  // Out-of-range indices give nullptr, which _loadNear relies on at the ends.
  return i >= 0 && i < _pages.size() ? _pages[i] : nullptr;
}

void GalleryWidget::setCurrentIndex(int i, bool animated) {
  if (_pages.isEmpty()) return;
  const int next = std::clamp(i, 0, int(_pages.size()) - 1);
  // The strip stays where it is on screen and slides to the new page.
  _drag += (next - _index) * double(width());
  _index = next;
  _loadNear();
  // Animated, the strip slides to the new page; otherwise any running animation stops and the
  // strip jumps.
  if (animated) _animateTo(0);
  else {
    _anim->stop();
    _drag = 0;
    _layoutPages();
  }
}

void GalleryWidget::close() {
  // Only the first call acts; later closes from a tap, the back arrow or Escape do nothing.
  if (_closing) return;
  _closing = true;
  hide();
  // Deletion is deferred to the event loop; the destroyed signal is what lets pushFullPage resume
  // its caller.
  deleteLater();
}

void GalleryWidget::_loadNear() {
  // Loads the current page and one on each side; page() gives nullptr past the ends.
  for (int i = _index - 1; i <= _index + 1; ++i)
    if (auto* p = page(i)) p->load();
}

void GalleryWidget::_layoutPages() {
  const int w = width();
  const int h = height();
  // The strip is as wide as all pages (at least one page wide when empty) and sits at -index ×
  // width plus the drag, so index 2 on 800 px with drag 0 puts it at x = -1600.
  _strip->setGeometry(int(std::lround(-_index * double(w) + _drag)), 0,
                      std::max(1, int(_pages.size())) * w, h);
  for (int i = 0; i < _pages.size(); ++i) _pages[i]->setGeometry(i * w, 0, w, h);
  _bar->setGeometry(0, 0, w, kBarHeight);
  // Raised on every layout so the bar stays above the strip.
  _bar->raise();
}

void GalleryWidget::_animateTo(double offset) {
  // The animation starts from the current _drag, so an interrupted snap carries on from where the
  // strip is.
  _anim->stop();
  _anim->setStartValue(_drag);
  _anim->setEndValue(offset);
  _anim->start();
}

void GalleryWidget::resizeEvent(QResizeEvent*) { _layoutPages(); }

// The pages leave the mouse to the gallery (only the wheel zooms a page),
// which tells taps, swipes and pans apart.
void GalleryWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  // A press stops any snap so the drag continues from where the strip stands.
  _anim->stop();
  _pressed = true;
  _moved = false;
  _pressPos = _lastPos = e->position();
  const auto* p = page(_index);
  // The mode is fixed at the press: a zoomed current page is panned, otherwise the strip is
  // swiped.
  _panning = p && p->isZoomed();
}

void GalleryWidget::mouseMoveEvent(QMouseEvent* e) {
  if (!_pressed) return;
  const QPointF delta = e->position() - _lastPos;
  _lastPos = e->position();
  // Movement counts only past the slop, more than 4 px (Manhattan) from the press point; once
  // moved, the press stays moved until release.
  if ((e->position() - _pressPos).manhattanLength() > kTapSlop) _moved = true;
  if (!_moved) return;
  if (_panning) {
    if (auto* p = page(_index)) p->panBy(delta);
    return;
  }
  // Drags beyond either end are damped: at index 0, dragging right by 20 px moves the strip by 7
  // px.
  const bool beyond = (_index == 0 && _drag + delta.x() > 0) ||
                      (_index == count() - 1 && _drag + delta.x() < 0);
  _drag += beyond ? delta.x() * kEndResistance : delta.x();
  _layoutPages();
}

void GalleryWidget::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || !_pressed) return;
  _pressed = false;
  // A press that never left the slop is a tap and closes the gallery, even on a zoomed page.
  if (!_moved) {
    close();  // a tap anywhere on the page
    return;
  }
  // A pan ends where it is; there is nothing to snap.
  if (_panning) return;
  // A swipe turns the page only past a quarter of the width. On 800 px, a drag below -200 goes to
  // the next page and one above 200 to the previous page; shorter drags, and drags past the ends,
  // snap back.
  const double threshold = width() / 4.0;
  if (_drag < -threshold && _index < count() - 1) setCurrentIndex(_index + 1);
  else if (_drag > threshold && _index > 0) setCurrentIndex(_index - 1);
  else _animateTo(0);  // back into place, bouncing off the ends
}

void GalleryWidget::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Escape:
      close();
      return;
    case Qt::Key_Left:
      // setCurrentIndex clamps, so Left on the first page only snaps the strip back into place.
      setCurrentIndex(_index - 1);
      return;
    case Qt::Key_Right:
      setCurrentIndex(_index + 1);
      return;
    default:
      // Other keys go to the base class.
      QWidget::keyPressEvent(e);
  }
}

}  // namespace qor
