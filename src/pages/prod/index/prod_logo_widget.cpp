#include "pages/prod/index/prod_logo_widget.h"

#include "common/extension/ex_focus.h"
#include "common/extension/ex_widget.h"
#include "common/models/logo.h"
#include "common/style/colors.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/image_cache.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QHash>
#include <QPixmap>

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

QString ProdLogoWidget::badgeText(qint64 stat) {
  switch (stat) {
    case -1: return QStringLiteral("被禁");
    case 0: return QStringLiteral("下架");
    case 1: return QStringLiteral("上架");
    default: return QStringLiteral("状态%1").arg(stat);
  }
}

QColor ProdLogoWidget::badgeColor(qint64 stat) {
  if (stat == -1) return QColor(0xF4, 0x43, 0x36);  // red
  if (stat == 0) return QColor(0x4C, 0xAF, 0x50);   // green
  return QColor(0x21, 0x96, 0xF3);                  // blue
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
    if (!req) return;
    _cover = req->image();
    update();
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

QRectF coverRect(const QRectF& card) {
  return QRectF(card.left(), card.top(), card.width(), std::min(card.width(), card.height() - 48));
}

}  // namespace

// The picture scaled and clipped to the cover once, not at every paint.
QPixmap ProdLogoWidget::_coverPixmap(const QSizeF& box) {
  const QImage& img = _cover.isNull() ? ImageCache::asset(AvatarWidget::kFallback) : _cover;
  const qreal dpr = devicePixelRatioF();
  const QSize px = (box * dpr).toSize();
  const qint64 key = _cover.isNull() ? 0 : _cover.cacheKey();
  if (!_coverPix.isNull() && _coverPix.size() == px && _coverKey == key) return _coverPix;
  QPixmap pm(px);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(px)), kRadius * dpr, kRadius * dpr);
  p.setClipPath(clip);
  if (!img.isNull()) {
    const QSizeF s = QSizeF(img.size()).scaled(QSizeF(px), Qt::KeepAspectRatioByExpanding);
    p.drawImage(QRectF((px.width() - s.width()) / 2, (px.height() - s.height()) / 2, s.width(), s.height()), img);
  } else {
    p.fillRect(QRect(QPoint(0, 0), px), QColor(0xEE, 0xEE, 0xEE));
  }
  p.end();
  pm.setDevicePixelRatio(dpr);
  _coverPix = pm;
  _coverKey = key;
  return pm;
}

void ProdLogoWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, cardPixmap(size(), devicePixelRatioF()));
  const QRectF card = cardRect(rect());
  const QRectF cover = coverRect(card);
  p.drawPixmap(cover.topLeft(), _coverPixmap(cover.size()));

  // The state badge in the cover's top right corner.
  const QColor bc = badgeColor(_item.stat());
  const QString badge = badgeText(_item.stat());
  static const QFont bf = pxFont(10, QFont::Bold);
  static const QFont nf = pxFont(15, QFont::Medium);
  static const QFont cf = pxFont(12, QFont::Normal);
  const QFontMetrics bfm(bf);
  const int bw = bfm.horizontalAdvance(badge) + 8;
  const QRectF br(cover.right() - bw, cover.top(), bw, bfm.height() + 4);
  p.fillRect(br, Qt::white);
  p.setPen(QPen(bc, 1));
  p.drawLine(br.topLeft(), br.bottomLeft());
  p.drawLine(br.bottomLeft(), br.bottomRight());
  p.setFont(bf);
  p.drawText(br, Qt::AlignCenter, badge);

  // The name and the counts.
  const qreal y = cover.bottom() + 4;
  p.setPen(AppColors::onSurface());
  p.setFont(nf);
  const QFontMetrics nfm(nf);
  const int textW = int(card.width() - 12);
  p.drawText(QRectF(card.left() + 6, y, textW, nfm.height()), Qt::AlignLeft | Qt::AlignVCenter,
             nfm.elidedText(alias(), Qt::ElideRight, textW));
  p.setFont(cf);
  p.setPen(AppColors::scheme().onSurfaceVariant);
  const QFontMetrics cfm(cf);
  p.drawText(QRectF(card.left() + 6, y + nfm.height() + 2, textW, cfm.height()), Qt::AlignRight | Qt::AlignVCenter,
             countsText());

  if (hasFocus()) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::primary(), ex::kFocusRingWidth));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(card.adjusted(1, 1, -1, -1), kRadius, kRadius);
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
