// How a picture fills its box, and the box that paints it: the common part of
// the picture widgets.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <optional>

namespace qor {

// How a picture fills its box; the picture is centred in every case.
enum class ImageFit {
  scaleDown,  // the toolkit's default: as contain, but never made larger than it is
  contain,    // all of it inside the box, as large as that allows
  cover,      // the whole box covered, the overflow cut off
  fill,       // stretched to the box
  fitWidth,   // the box's width, whatever the height
  fitHeight,  // the box's height, whatever the width
  none,       // its own size
};

// Where a picture of `image` size is drawn in `box` by `fit`.
QRectF fitRect(const QSizeF& image, const QRectF& box, ImageFit fit);

namespace detail {

// Paints one picture by its fit, clipped to a rounded rectangle of `radius`.
// Without a fixed size it asks for the picture's own size (or `fallback`).
class PictureBox : public QWidget {
  Q_OBJECT
 public:
  explicit PictureBox(QWidget* parent = nullptr);

  void setPicture(const QImage& image);
  QImage picture() const { return _image; }
  void setFit(ImageFit fit);
  ImageFit fit() const { return _fit; }
  void setRadius(qreal radius);
  qreal radius() const { return _radius; }
  // Fixes width and/or height; a side that is not given follows the picture.
  void setBoxSize(std::optional<int> width, std::optional<int> height);
  std::optional<int> boxWidth() const { return _width; }
  std::optional<int> boxHeight() const { return _height; }
  // The size asked for while there is no picture.
  void setFallbackSize(QSize size);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  void _applySize();

  QImage _image;
  ImageFit _fit = ImageFit::scaleDown;
  qreal _radius = 0;
  std::optional<int> _width;
  std::optional<int> _height;
  QSize _fallback{36, 36};
};

}  // namespace detail
}  // namespace qor
