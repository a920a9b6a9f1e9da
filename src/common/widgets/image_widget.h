// A picture from an asset file or a URL, in a box with rounded corners.
//
//   new ImageWidget("assets/images/logo.png", ImageWidgetType::asset, {.width = 60, .height = 60});
//   new ImageWidget(url, ImageWidgetType::network, {.radius = 5, .width = 200, .height = 120,
//                                                   .fit = ImageFit::cover});
//
// While a picture loads (and for a network path without "http", which loads
// nothing) the placeholder "assets/images/default.png" shows at size 36 in the
// middle of the box; once loaded the picture; when loading failed a small grey
// information glyph (20) in the middle. Network pictures come through the
// picture cache (image_cache.h): a picture loaded before shows at once.
// Without `width` and `height` the box takes the picture's own size (the
// placeholder's while there is none); with one of them the other follows the
// picture's proportions.
#pragma once

#include "common/widgets/picture_box.h"

#include <QString>

#include <optional>

namespace qor {

class IconWidget;

enum class ImageWidgetType { asset, network };

enum class ImageLoadState {
  placeholder,  // loading, or nothing to load
  loaded,
  failed,
};

// Designated initialisers must follow this order of fields.
struct ImageWidgetOptions {
  std::optional<qreal> radius{};  // none: 6
  std::optional<int> width{};
  std::optional<int> height{};
  ImageFit fit = ImageFit::scaleDown;  // the toolkit's default
};

class ImageWidget : public detail::PictureBox {
  Q_OBJECT
 public:
  static inline const QString kPlaceholder = QStringLiteral("assets/images/default.png");
  static constexpr int kPlaceholderSize = 36;
  static constexpr int kFailedGlyphSize = 20;

  ImageWidget(const QString& path, ImageWidgetType type, const ImageWidgetOptions& o = {},
              QWidget* parent = nullptr);

  QString path() const { return _path; }
  ImageWidgetType type() const { return _type; }
  ImageLoadState state() const { return _state; }
  // The placeholder and the failure glyph (shown by state).
  IconWidget* placeholder() const { return _placeholder; }
  IconWidget* failedGlyph() const { return _failed; }

 signals:
  // The load ended: state() is loaded or failed.
  void loadFinished();

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void _setState(ImageLoadState state);
  void _place();

  QString _path;
  ImageWidgetType _type;
  ImageLoadState _state = ImageLoadState::placeholder;
  IconWidget* _placeholder = nullptr;
  IconWidget* _failed = nullptr;
};

}  // namespace qor
