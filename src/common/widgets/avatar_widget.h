// The picture of a picture reference (LogoInfo): the freshly picked bytes
// while it is picked, else the stored picture from its URL.
//
//   new AvatarWidget(LogoInfo(QorOss::user, uid), {.size = 52, .radius = 4});
//   new AvatarWidget(tagLogo, {.size = 100, .cache = false, .ratio = 3, .radius = 4});
//
// The box is size x ratio wide and size high, in every state; without `size`
// it takes the picture's own size. The picture fills the box. While the
// stored picture loads, "assets/images/default.png" covers the box; when it
// cannot be loaded, "assets/images/avatar.jpg" for a user's picture and
// "assets/images/default.png" for every other kind. A reference that is
// picked but holds no bytes (nothing to upload) shows its stored picture.
//
// The widget reads the reference when it is built: after a pick or a crop
// the screen builds it again.
#pragma once

#include "common/models/logo.h"
#include "common/widgets/picture_box.h"

#include <QImage>

#include <optional>

namespace qor {

// Designated initialisers must follow this order of fields.
struct AvatarWidgetOptions {
  std::optional<int> size{};      // none: the picture's own size
  bool cache = true;              // keep the downloaded picture in the picture cache
  double ratio = 1;               // width / height of the box
  std::optional<qreal> radius{};  // none: square corners
  // The stored picture as shown before (a screen built again): shown while
  // the stored one loads, and kept, as loaded, when it cannot be loaded.
  QImage kept{};
};

class AvatarWidget : public detail::PictureBox {
  Q_OBJECT
 public:
  static inline const QString kLoading = QStringLiteral("assets/images/default.png");
  static inline const QString kUserFallback = QStringLiteral("assets/images/avatar.jpg");
  static inline const QString kFallback = QStringLiteral("assets/images/default.png");

  enum class State {
    picked,   // showing the picked bytes
    loading,  // the stored picture is on its way
    loaded,   // showing the stored picture
    failed,   // showing the fallback picture
  };

  explicit AvatarWidget(const LogoInfo& logo, const AvatarWidgetOptions& o = {},
                        QWidget* parent = nullptr);

  LogoInfo logo() const { return _logo; }
  State state() const { return _state; }
  // The asset shown in the current state, empty when showing a real picture.
  QString shownAsset() const { return _asset; }
  // The fallback after a failed load for a reference of this kind.
  static QString fallbackFor(QorOss kind);

 signals:
  // The picture of the reference is shown, or its fallback (not while loading).
  void settled();

 private:
  void _showAsset(const QString& path);
  void _setState(State state, const QImage& image);

  LogoInfo _logo;
  State _state = State::loading;
  QString _asset;
};

}  // namespace qor
