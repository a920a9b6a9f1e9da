/*
 * Builds a picture box that shows an asset or a web picture, with a placeholder and a failure
 * glyph as children. The constructor sets up the box and both children, then reads an asset at
 * once or asks the shared picture cache. `_setState` records where the load stands, shows the
 * matching child and re-centres it. `_place` runs on each resize and each state change.
 */
#include "common/widgets/image_widget.h"
#include "common/widgets/icons.h"

#include "common/widgets/icon_widget.h"
#include "common/widgets/image_cache.h"

namespace qor {
namespace {

constexpr QRgb kGrey = 0xFF9E9E9E;

}  // namespace

ImageWidget::ImageWidget(const QString& path, ImageWidgetType type, const ImageWidgetOptions& o,
                         QWidget* parent)
    : PictureBox(parent), _path(path), _type(type) {
  setObjectName(QStringLiteral("ImageWidget"));
  setRadius(o.radius.value_or(6));
  setFit(o.fit);
  setFallbackSize(QSize(kPlaceholderSize, kPlaceholderSize));
  setBoxSize(o.width, o.height);

  _placeholder = new IconWidget(
      IconWidgetType::image,
      {.path = assetPath(kPlaceholder), .size = kPlaceholderSize}, this);
  _placeholder->setObjectName(QStringLiteral("placeholder"));
  _failed = IconWidget::glyph("info_outline", kFailedGlyphSize, QColor::fromRgba(kGrey), this);
  _failed->setObjectName(QStringLiteral("failed"));
  _failed->hide();

  if (_type == ImageWidgetType::asset) {
    const QImage image = ImageCache::asset(_path);
    setPicture(image);
    _setState(image.isNull() ? ImageLoadState::failed : ImageLoadState::loaded);
    return;
  }
  // Only a web address is downloaded; anything else keeps the placeholder.
  if (!_path.contains(QLatin1String("http"))) {
    _setState(ImageLoadState::placeholder);
    return;
  }
  ImageRequest* r = ImageCache::instance().request(_path);
  // A picture already in the cache comes back finished; loadFinished is not emitted on this path.
  if (r->isFinished()) {
    setPicture(r->image());
    _setState(r->failed() ? ImageLoadState::failed : ImageLoadState::loaded);
    return;
  }
  _setState(ImageLoadState::placeholder);
  // With this widget as context, a widget deleted before the download ends gets nothing; `r` may
  // be shared with other widgets showing the same URL.
  connect(r, &ImageRequest::finished, this, [this, r] {
    setPicture(r->image());
    _setState(r->failed() ? ImageLoadState::failed : ImageLoadState::loaded);
    emit loadFinished();
  });
}

void ImageWidget::_setState(ImageLoadState state) {
  _state = state;
  _placeholder->setVisible(state == ImageLoadState::placeholder);
  _failed->setVisible(state == ImageLoadState::failed);
  _place();
}

void ImageWidget::resizeEvent(QResizeEvent* e) {
  PictureBox::resizeEvent(e);
  _place();
}

void ImageWidget::_place() {
  // Both children are centred, even hidden ones, so a later state finds them in place; for
  // example, a 200x120 box and a 36x36 hint give (82, 42).
  for (QWidget* w : {static_cast<QWidget*>(_placeholder), static_cast<QWidget*>(_failed)}) {
    const QSize s = w->sizeHint();
    w->setGeometry((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height());
  }
}

}  // namespace qor
