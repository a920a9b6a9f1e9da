#include "pages/prod/index/prod_logo_widget.h"
#include "common/style/swatch.h"
#include "pages/prod/prod_stat.h"

#include "common/extension/ex_focus.h"
#include "common/extension/ex_widget.h"
#include "common/models/logo.h"
#include "common/style/colors.h"
#include "common/widgets/avatar_widget.h"
#include "common/utils/workers.h"
#include "common/widgets/image_cache.h"

#include <QCache>
#include <cmath>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QHash>
#include <QPixmap>
#include <QTextLayout>
#include <QThreadPool>

namespace qor {
namespace {

constexpr qreal kRadius = 5;
constexpr int kShadow = 4;  // room for the shadow around the card

QFont pxFont(int px, QFont::Weight w) {
  QFont f;
  f.setPixelSize(px);
  f.setWeight(w);
  return f;
}

}  // namespace

ProdLogoWidget::ProdLogoWidget(const qshop::ProdItem& item, OnTap onTap, QWidget* parent)
    : QWidget(parent), _item(item), _onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("ProdLogoWidget"));
  setCursor(Qt::PointingHandCursor);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  // Reached with Tab, opened with Space or Enter.
  setFocusPolicy(Qt::TabFocus);
  setProperty(ex::kTapTargetProperty, true);
  _load();
}

QString ProdLogoWidget::badgeText(qint64 stat) { return prodStatLabel(stat); }

QColor ProdLogoWidget::badgeColor(qint64 stat) {
  if (stat == -1) return QColor(swatch::red);
  if (stat == 0) return QColor(swatch::green);
  return QColor(swatch::blue);
}

QString ProdLogoWidget::alias() const { return QString::fromStdString(_item.alias()); }

QString ProdLogoWidget::countsText() const {
  return QStringLiteral("发放: %1 / 库存: %2").arg(_item.sale()).arg(_item.stock());
}

QString ProdLogoWidget::coverUrl() const { return LogoInfo(QorOss::goods, _item.id()).url(); }

void ProdLogoWidget::_load() {
  const QString url = coverUrl();
  ImageRequest* r = ImageCache::instance().request(url);
  if (r->isFinished()) {
    _cover = r->image();
    return;
  }
  QPointer<ImageRequest> req(r);
  connect(r, &ImageRequest::finished, this, [this, req] {
    if (req) _setCover(req->image());
  });
}

namespace {

// The card with its soft shadow, drawn once per size and shared by every tile.
QPixmap cardPixmap(const QSize& size, qreal dpr) {
  static QHash<QString, QPixmap> cache;
  const QColor fill = AppColors::background();
  const QString key = QStringLiteral("%1x%2@%3%4")
                          .arg(size.width()).arg(size.height()).arg(dpr).arg(fill.name());
  auto it = cache.find(key);
  if (it != cache.end()) return *it;
  QPixmap pm(size * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(QPointF(0, 0), QSizeF(size)).adjusted(kShadow, kShadow - 1, -kShadow, -kShadow - 1);
  p.setPen(Qt::NoPen);
  for (int i = kShadow; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 0, 10));
    p.drawRoundedRect(card.adjusted(-i, -i + 1, i, i + 1), kRadius + i, kRadius + i);
  }
  p.setBrush(fill);
  p.drawRoundedRect(card, kRadius, kRadius);
  p.end();
  if (cache.size() > 16) cache.clear();
  cache.insert(key, pm);
  return pm;
}

QRectF cardRect(const QRect& r) {
  return QRectF(r).adjusted(kShadow, kShadow - 1, -kShadow, -kShadow - 1);
}

// The card of a tile of `size`: its inside, opaque, is filled, and only its
// edges and shadow are blended from the shared picture (blending the whole
// picture cost most of a tile's paint).
void drawCard(QPainter& p, const QSize& size, qreal dpr) {
  const QPixmap pm = cardPixmap(size, dpr);
  const QColor fill = AppColors::background();
  const int inset = int(std::ceil(kRadius)) + 1;
  const QRect inner = cardRect(QRect(QPoint(0, 0), size)).toRect().adjusted(inset, inset, -inset, -inset);
  if (inner.isEmpty() || fill.alpha() != 255 || dpr != std::floor(dpr)) {
    p.drawPixmap(0, 0, pm);
    return;
  }
  p.fillRect(inner, fill);
  auto part = [&](const QRect& r) {
    if (!r.isEmpty()) p.drawPixmap(r, pm, QRectF(QPointF(r.topLeft()) * dpr, QSizeF(r.size()) * dpr));
  };
  const int w = size.width(), h = size.height();
  part(QRect(0, 0, w, inner.top()));
  part(QRect(0, inner.bottom() + 1, w, h - inner.bottom() - 1));
  part(QRect(0, inner.top(), inner.left(), inner.height()));
  part(QRect(inner.right() + 1, inner.top(), w - inner.right() - 1, inner.height()));
}

QRectF coverRect(const QRectF& card) {
  return QRectF(card.left(), card.top(), card.width(), std::min(card.width(), card.height() - 48));
}

}  // namespace

namespace {

// `img` scaled to cover `px` (centred, the overflow cut off) and clipped to
// the rounded corners. Any thread.
QImage scaledCover(const QImage& img, const QSize& px, qreal radius) {
  QImage out(px, QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(px)), radius, radius);
  p.setClipPath(clip);
  if (!img.isNull()) {
    const QSize s = img.size().scaled(px, Qt::KeepAspectRatioByExpanding);
    // Averaged down first: a photo drawn straight at a tenth of its size shimmers.
    const QImage small = s.width() < img.width() ? img.scaled(s, Qt::IgnoreAspectRatio, Qt::SmoothTransformation) : img;
    p.drawImage(QRectF((px.width() - s.width()) / 2.0, (px.height() - s.height()) / 2.0, s.width(), s.height()),
                small);
  } else {
    p.fillRect(QRect(QPoint(0, 0), px), QColor(swatch::paleGrey));
  }
  p.end();
  return out;
}

QString scaledKey(qint64 picture, const QSize& px) {
  return QStringLiteral("%1@%2x%3").arg(picture).arg(px.width()).arg(px.height());
}

// Covers as scaled, shared by the tiles (a grid opened again shows them at
// once) and the placeholder per size. UI thread only.
QCache<QString, QPixmap>& scaledCovers() {
  static QCache<QString, QPixmap> cache(24 * 1024);  // kilobytes
  return cache;
}

QPixmap placeholderPixmap(const QSize& px, qreal dpr) {
  static QHash<QString, QPixmap> cache;
  const QString key = scaledKey(qint64(dpr * 100), px);
  if (const auto it = cache.constFind(key); it != cache.constEnd()) return *it;
  QPixmap pm = QPixmap::fromImage(scaledCover(ImageCache::asset(AvatarWidget::kFallback), px, kRadius * dpr));
  pm.setDevicePixelRatio(dpr);
  if (cache.size() > 16) cache.clear();
  cache.insert(key, pm);
  return pm;
}

}  // namespace

void ProdLogoWidget::_setCover(const QImage& image) {
  _cover = image;
  if (_cover.isNull() || !isVisible()) {
    update();
    return;
  }
  // Scaled for the tile as it is now; a paint at another size asks again.
  const QSizeF box = coverArea().size();
  _scaleCover((box * devicePixelRatioF()).toSize());
}

QRectF ProdLogoWidget::coverArea() const { return coverRect(cardRect(rect())); }

bool ProdLogoWidget::coverShown() const {
  const QSize px = (coverArea().size() * devicePixelRatioF()).toSize();
  return !_cover.isNull() && !_coverPix.isNull() && _coverKey == _cover.cacheKey() && _coverPix.size() == px;
}

// The cover as the UI thread draws it: ready pixels of the box's size. Until
// a worker has scaled the picture to this size, the cover at its earlier size
// (stretched) or the placeholder.
QPixmap ProdLogoWidget::_coverPixmap(const QSizeF& box) {
  const qreal dpr = devicePixelRatioF();
  const QSize px = (box * dpr).toSize();
  if (px.isEmpty()) return {};
  if (_cover.isNull()) return placeholderPixmap(px, dpr);
  const qint64 key = _cover.cacheKey();
  if (!_coverPix.isNull() && _coverKey == key && _coverPix.size() == px) return _coverPix;
  if (const QPixmap* hit = scaledCovers().object(scaledKey(key, px))) {
    _coverPix = *hit;
    _coverKey = key;
    return _coverPix;
  }
  _scaleCover(px);
  if (!_coverPix.isNull() && _coverKey == key) return _coverPix;
  return placeholderPixmap(px, dpr);
}

void ProdLogoWidget::_scaleCover(const QSize& px) {
  if (_cover.isNull() || px.isEmpty()) return;
  const qint64 key = _cover.cacheKey();
  if (_scalingKey == key && _scalingPx == px) return;  // on its way
  if (_coverKey == key && _coverPix.size() == px) return;
  if (const QPixmap* hit = scaledCovers().object(scaledKey(key, px))) {
    _coverPix = *hit;
    _coverKey = key;
    _repaintIfSeen();
    return;
  }
  _scalingKey = key;
  _scalingPx = px;
  const qreal dpr = devicePixelRatioF();
  // Scaled on the pool; the answer comes back once, to the tile if it is
  // still there (the guard is only read on the UI thread).
  QPointer<ProdLogoWidget> self(this);
  workers()->start([self, img = _cover, key, px, dpr] {
    QImage scaled = scaledCover(img, px, kRadius * dpr);
    ImageCache::toUiThread([self, key, px, dpr, scaled = std::move(scaled)]() mutable {
      if (self) self->_coverScaled(key, px, dpr, std::move(scaled));
    });
  });
}

void ProdLogoWidget::_coverScaled(qint64 key, const QSize& px, qreal dpr, QImage scaled) {
  if (_scalingKey == key && _scalingPx == px) {
    _scalingKey = -1;
    _scalingPx = {};
  }
  if (scaled.isNull()) return;
  QPixmap pm = QPixmap::fromImage(std::move(scaled));
  pm.setDevicePixelRatio(dpr);
  scaledCovers().insert(scaledKey(key, px), new QPixmap(pm),
                        std::max(1, int(qint64(px.width()) * px.height() * 4 / 1024)));
  if (_cover.cacheKey() != key) return;  // another picture came meanwhile
  _coverPix = pm;
  _coverKey = key;
  _repaintIfSeen();
}

void ProdLogoWidget::_repaintIfSeen() {
  // A tile outside the view (below it, as a new page is) is painted when it
  // is scrolled into view; asking now would only cost a pass of the UI thread.
  if (!visibleRegion().isEmpty()) update();
}

void ProdLogoWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  drawCard(p, size(), devicePixelRatioF());
  const QRectF card = cardRect(rect());
  const QRectF cover = coverRect(card);
  const QPixmap pm = _coverPixmap(cover.size());
  if (!pm.isNull()) p.drawPixmap(cover, pm, QRectF(QPointF(0, 0), QSizeF(pm.size())));

  // The state badge in the cover's top right corner.
  const QColor bc = badgeColor(_item.stat());
  static const QFont bf = pxFont(10, QFont::Bold);
  static const QFont nf = pxFont(15, QFont::Medium);
  static const QFont cf = pxFont(12, QFont::Normal);
  const QFontMetrics bfm(bf);
  const QFontMetrics nfm(nf);
  const QFontMetrics cfm(cf);
  const int textW = int(card.width() - 12);
  // Laid out once (the name again when the width changes): a paint only draws,
  // where drawText() would.
  auto laidOut = [this](Text& t, const QString& text, const QFont& f) {
    QTextLayout layout(text, f, this);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    if (line.isValid()) line.setLineWidth(0x01000000);
    layout.endLayout();
    t.advance = line.isValid() ? line.horizontalAdvance() : 0;
    // The line's height, as drawText() centres it (the static text's own
    // size may differ by a fraction where a fallback font draws some of it).
    t.height = line.isValid() ? line.ascent() + line.descent() : 0;
    t.text.setTextFormat(Qt::PlainText);
    t.text.setText(text);
    t.text.prepare(QTransform(), f);
  };
  if (!_textsLaidOut) {
    laidOut(_badgeText, badgeText(_item.stat()), bf);
    laidOut(_countsText, countsText(), cf);
    _textsLaidOut = true;
  }
  if (_nameWidth != textW) {
    laidOut(_nameText, nfm.elidedText(alias(), Qt::ElideRight, textW), nf);
    _nameWidth = textW;
  }
  // `t` in `box`, centred vertically and aligned by `align`.
  auto draw = [&p](const Text& t, const QRectF& box, Qt::Alignment align) {
    const qreal x = align & Qt::AlignRight     ? box.width() - t.advance
                    : align & Qt::AlignHCenter ? (box.width() - t.advance) / 2
                                               : 0;
    p.drawStaticText(QPointF(box.x() + x, box.y() + (box.height() - t.height) / 2), t.text);
  };
  const int bw = bfm.horizontalAdvance(badgeText(_item.stat())) + 8;
  const QRectF br(cover.right() - bw, cover.top(), bw, bfm.height() + 4);
  p.fillRect(br, Qt::white);
  p.setPen(QPen(bc, 1));
  p.drawLine(br.topLeft(), br.bottomLeft());
  p.drawLine(br.bottomLeft(), br.bottomRight());
  p.setFont(bf);
  draw(_badgeText, br, Qt::AlignHCenter);

  // The name and the counts.
  const qreal y = cover.bottom() + 4;
  p.setPen(AppColors::onSurface());
  p.setFont(nf);
  draw(_nameText, QRectF(card.left() + 6, y, textW, nfm.height()), Qt::AlignLeft);
  p.setPen(AppColors::scheme().onSurfaceVariant);
  p.setFont(cf);
  draw(_countsText, QRectF(card.left() + 6, y + nfm.height() + 2, textW, cfm.height()), Qt::AlignRight);

  if (hasFocus()) {
    ex::paintFocusRing(p, QRectF(card), kRadius);
  }
}

void ProdLogoWidget::keyPressEvent(QKeyEvent* e) {
  const bool tapKey =
      e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
  if (!tapKey || (e->modifiers() & ~Qt::KeypadModifier)) {
    QWidget::keyPressEvent(e);
    return;
  }
  e->accept();
  if (e->isAutoRepeat() || !_onTap) return;
  auto fn = _onTap;  // the grid may be rebuilt by the tap
  fn(_item.id(), _item.tp());
}

void ProdLogoWidget::focusInEvent(QFocusEvent* e) {
  update();
  QWidget::focusInEvent(e);
}

void ProdLogoWidget::focusOutEvent(QFocusEvent* e) {
  update();
  QWidget::focusOutEvent(e);
}

void ProdLogoWidget::mousePressEvent(QMouseEvent* e) {
  if (e->button() == Qt::LeftButton) _pressed = true;
  QWidget::mousePressEvent(e);
}

void ProdLogoWidget::mouseReleaseEvent(QMouseEvent* e) {
  const bool tap = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  _pressed = false;
  if (tap && _onTap) {
    auto fn = _onTap;  // the grid may be rebuilt by the tap
    fn(_item.id(), _item.tp());
  }
}

}  // namespace qor
