/*
 * Shows the picture of a logo reference in a picture box, taken either from its freshly picked
 * bytes, decoded through the image cache, or from its stored picture, requested by URL. Either
 * path can finish during construction or later. A later finish updates the state and emits
 * settled(). _setState shows a real image with fill fit only when it is non-null, while _showAsset
 * records which asset is shown and draws it with cover fit.
 */
#include "common/widgets/avatar_widget.h"

#include "common/widgets/image_cache.h"

#include <cmath>

namespace qor {

AvatarWidget::AvatarWidget(const LogoInfo& logo, const AvatarWidgetOptions& o, QWidget* parent)
    : PictureBox(parent), _logo(logo) {
  setObjectName(QStringLiteral("AvatarWidget"));
  if (o.radius) setRadius(*o.radius);
  if (o.size) {
    // A ratio that is not finite or not positive falls back to 1; size 100 with ratio 3 gives a
    // 300 x 100 box.
    const double ratio = std::isfinite(o.ratio) && o.ratio > 0 ? o.ratio : 1.0;
    setBoxSize(int(std::lround(*o.size * ratio)), *o.size);
  }

  const QByteArray bytes = _logo.isPicked() ? _logo.rawBytes() : QByteArray();
  if (!bytes.isEmpty()) {
    // decoded returns the image at once when it is ready; otherwise it returns a null image and
    // runs the callback later, with this widget as its context.
    const QImage now = ImageCache::instance().decoded(bytes, this, [this](const QImage& image) {
      if (image.isNull()) {
        _showAsset(fallbackFor(_logo.kind()));
        // The empty image leaves the fallback asset on screen and changes only the state.
        _setState(State::failed, {});
      } else {
        _setState(State::picked, image);
      }
      emit settled();
    });
    if (!now.isNull()) {
      _setState(State::picked, now);
    } else {
      _showAsset(kLoading);
      // Set directly, not through _setState, so the loading asset stays recorded in _asset.
      _state = State::loading;
    }
    return;
  }

  ImageRequest* r = ImageCache::instance().request(_logo.url(), o.cache);
  // Handles a request that is already finished and a late one alike; on failure, kept is shown as
  // loaded when given, and the kind's fallback asset otherwise.
  const auto finish = [this, kept = o.kept](ImageRequest* r) {
    if (!r->failed()) {
      _setState(State::loaded, r->image());
    } else if (!kept.isNull()) {
      _setState(State::loaded, kept);
    } else {
      _showAsset(fallbackFor(_logo.kind()));
      _state = State::failed;
    }
  };
  // A request that is already finished settles here without emitting settled().
  if (r->isFinished()) {
    finish(r);
    return;
  }
  if (!o.kept.isNull()) {
    // kept is drawn while loading but is not an asset, so _asset stays empty.
    setFit(ImageFit::fill);
    setPicture(o.kept);
  } else {
    _showAsset(kLoading);
  }
  _state = State::loading;
  connect(r, &ImageRequest::finished, this, [this, r, finish] {
    finish(r);
    emit settled();
  });
}

QString AvatarWidget::fallbackFor(QorOss kind) {
  return kind == QorOss::user ? kUserFallback : kFallback;
}

void AvatarWidget::_showAsset(const QString& path) {
  _asset = path;
  setFit(ImageFit::cover);
  setPicture(ImageCache::asset(path));
}

void AvatarWidget::_setState(State state, const QImage& image) {
  _state = state;
  if (!image.isNull()) {
    _asset.clear();
    setFit(ImageFit::fill);
    setPicture(image);
  }
}

}  // namespace qor
