#include "pages/prod/index/prod_logo_widget.h"

#include "common/models/logo.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/image_cache.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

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

void ProdLogoWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow - 1, -kShadow, -kShadow - 1);

  // The soft shadow: a few widening translucent outlines under the card.
  p.setPen(Qt::NoPen);
  for (int i = kShadow; i >= 1; --i) {
    p.setBrush(QColor(0, 0, 0, 10));
    p.drawRoundedRect(card.adjusted(-i, -i + 1, i, i + 1), kRadius + i, kRadius + i);
  }
  p.setBrush(Qt::white);
  p.drawRoundedRect(card, kRadius, kRadius);

  // The cover: square, as wide as the card.
  const QRectF cover(card.left(), card.top(), card.width(), std::min(card.width(), card.height() - 48));
  {
    QPainterPath clip;
    clip.addRoundedRect(cover, kRadius, kRadius);
    p.save();
    p.setClipPath(clip);
    const QImage img = _cover.isNull() ? ImageCache::asset(AvatarWidget::kFallback) : _cover;
    if (!img.isNull()) {
      // Cover the box, keeping the picture's proportions.
      const QSizeF s = QSizeF(img.size()).scaled(cover.size(), Qt::KeepAspectRatioByExpanding);
      const QRectF target(cover.center().x() - s.width() / 2, cover.center().y() - s.height() / 2,
                          s.width(), s.height());
      p.setRenderHint(QPainter::SmoothPixmapTransform);
      p.drawImage(target, img);
    } else {
      p.fillRect(cover, QColor(0xEE, 0xEE, 0xEE));
    }
    p.restore();
  }

  // The state badge in the cover's top right corner.
  const QColor bc = badgeColor(_item.stat());
  const QString badge = badgeText(_item.stat());
  const QFont bf = pxFont(10, QFont::Bold);
  const QFontMetrics bfm(bf);
  const QRectF br(cover.right() - bfm.horizontalAdvance(badge) - 8, cover.top(),
                  bfm.horizontalAdvance(badge) + 8, bfm.height() + 4);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawRect(br);
  p.setPen(QPen(bc, 1));
  p.drawLine(br.topLeft(), br.bottomLeft());
  p.drawLine(br.bottomLeft(), br.bottomRight());
  p.setFont(bf);
  p.drawText(br, Qt::AlignCenter, badge);

  // The name and the counts.
  const qreal y = cover.bottom() + 4;
  p.setPen(QColor(0x21, 0x21, 0x21));
  p.setFont(pxFont(15, QFont::Medium));
  const QFontMetrics nfm(p.font());
  p.drawText(QRectF(card.left() + 6, y, card.width() - 12, nfm.height()),
             Qt::AlignLeft | Qt::AlignVCenter, nfm.elidedText(alias(), Qt::ElideRight, int(card.width() - 12)));
  p.setFont(pxFont(12, QFont::Normal));
  p.setPen(QColor(0x61, 0x61, 0x61));
  const QFontMetrics cfm(p.font());
  p.drawText(QRectF(card.left() + 6, y + nfm.height() + 2, card.width() - 12, cfm.height()),
             Qt::AlignRight | Qt::AlignVCenter, countsText());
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
