/*
 * Implements the two icon widgets. IconWidget draws a fixed square from a glyph, an SVG asset or
 * an image asset. _render produces a pixmap that is cached for one device pixel ratio, and both
 * paintEvent and rendered() use it. IconTextWidget lays out a leading widget, a gap and a text in
 * a row and wraps the row with ex::fittedBox.
 */
#include "common/widgets/icon_widget.h"

#include "common/extension/ex_widget.h"
#include "common/style/colors.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace qor {

namespace {

// Source-in keeps each pixel's alpha and replaces its colour, so the shape takes c while
// transparent parts stay transparent.
void tint(QImage& img, const QColor& c) {
  QPainter p(&img);
  p.setCompositionMode(QPainter::CompositionMode_SourceIn);
  p.fillRect(img.rect(), c);
}

}  // namespace

IconWidget::IconWidget(IconWidgetType type, const IconWidgetOptions& o, QWidget* parent)
    : QWidget(parent),
      _type(type),
      _glyph(o.icon),
      _path(o.path),
      _size(std::max(0, o.size)),
      _color(o.color) {
  setObjectName(QStringLiteral("IconWidget"));
  setAttribute(Qt::WA_TranslucentBackground);
  // A negative size becomes 0, which renders nothing.
  setFixedSize(_size, _size);
}

IconWidget* IconWidget::glyph(const QString& name, int size, std::optional<QColor> color,
                              QWidget* parent) {
  return new IconWidget(IconWidgetType::icon,
                        {.icon = icons::glyph(name), .size = size, .color = color}, parent);
}

QColor IconWidget::color() const {
  switch (_type) {
    case IconWidgetType::icon:
      return _color.value_or(AppColors::secondary());
    case IconWidgetType::svg:
      return _color.value_or(AppColors::onSurface());
    case IconWidgetType::image:
      return _color.value_or(QColor());
  }
  return {};
}

QPixmap IconWidget::rendered() const { return _render(1.0); }

QPixmap IconWidget::_render(qreal dpr) const {
  if (_size <= 0) return {};
  // A file icon without a name draws nothing, and no file is looked for.
  if (_type != IconWidgetType::icon && _path.trimmed().isEmpty()) return {};
  // The cache holds one pixmap for one ratio, and a change of ratio renders it again. Type, path,
  // size and colour are set only in the constructor, so nothing else makes the cache stale.
  if (!_cache.isNull() && qFuzzyCompare(_cacheDpr, dpr)) return _cache;
  // Renders in device pixels: a 24 px icon at ratio 2 uses a 48 x 48 image, marked with ratio 2 so
  // that it paints at 24 logical pixels.
  const QSize px = QSize(_size, _size) * dpr;
  QPixmap out;
  switch (_type) {
    case IconWidgetType::icon:
      out = icons::pixmap(_glyph, color(), _size, dpr);
      break;
    case IconWidgetType::svg: {
      QSvgRenderer svg(assetPath(_path));
      // An invalid SVG leaves out null. A null cache is never reused, so the next paint tries the
      // file again.
      if (!svg.isValid()) break;
      QImage img(px, QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      {
        QPainter p(&img);
        svg.render(&p, QRectF(QPointF(0, 0), QSizeF(px)));
      }
      // Tinting after rendering paints every visible SVG pixel in the single colour, keeping its
      // alpha.
      tint(img, color());
      out = QPixmap::fromImage(img);
      out.setDevicePixelRatio(dpr);
      break;
    }
    case IconWidgetType::image: {
      QImageReader reader(assetPath(_path));
      // Applies the file's own orientation when reading.
      reader.setAutoTransform(true);
      const QImage src = reader.read();
      if (src.isNull()) break;
      // Scaled to fit inside the square with its aspect ratio kept, then centred: a 200 x 100
      // picture in a 24 px square at ratio 1 becomes 24 x 12 at y = 6.
      QImage scaled = src.scaled(px, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                          .convertToFormat(QImage::Format_ARGB32_Premultiplied);
      QImage img(px, QImage::Format_ARGB32_Premultiplied);
      img.fill(Qt::transparent);
      {
        QPainter p(&img);
        p.drawImage((px.width() - scaled.width()) / 2, (px.height() - scaled.height()) / 2, scaled);
      }
      // Pictures are tinted only when a colour was given, unlike glyphs and SVGs.
      if (_color) tint(img, *_color);
      out = QPixmap::fromImage(img);
      out.setDevicePixelRatio(dpr);
      break;
    }
  }
  _cache = out;
  _cacheDpr = dpr;
  return out;
}

void IconWidget::paintEvent(QPaintEvent*) {
  const QPixmap pm = _render(devicePixelRatioF());
  if (pm.isNull()) return;
  QPainter p(this);
  p.drawPixmap(QPointF(0, 0), pm);
}

IconTextWidget::IconTextWidget(int fontSize, const IconTextWidgetOptions& o, QWidget* parent)
    : QWidget(parent) {
  setObjectName(QStringLiteral("IconTextWidget"));
  _leading = o.icon;
  // Without a given leading widget, an icon is made from iconData (default star) at iconSize
  // (default 12) in the primary colour.
  if (!_leading) {
    _leading = new IconWidget(IconWidgetType::icon,
                              {.icon = o.iconData.value_or(icons::glyph(u"star")),
                               .size = o.iconSize.value_or(12),
                               .color = AppColors::primary()});
    _leading->setObjectName(QStringLiteral("icon"));
  }
  _text = new TextWidget(o.text, TextStyle::of(12, 400), {.fontSize = fontSize});
  _text->setObjectName(QStringLiteral("text"));

  auto* row = new QWidget;
  auto* h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  h->addWidget(_leading);
  // A negative gap counts as 0.
  h->addSpacing(std::max(0, o.gap.value_or(5)));
  h->addWidget(_text);
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->addWidget(ex::fittedBox(row));
}

}  // namespace qor
