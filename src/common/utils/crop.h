// The crop step of a picked picture: decode, stand upright, rotate, crop,
// scale to the 600-pixel rule and encode as JPEG (quality 100, 4:4:4). The
// heavy work runs on a background worker.
//
// A JPEG turned by quarter turns (the crop page's case) is read with libjpeg
// directly: only the rows and columns of the crop, and scaled down in the
// decoder by 1/2, 1/4 or 1/8 while the crop stays at least as large as the
// output, so a 100-megapixel photo never lies in memory at full size. Other
// pictures are decoded whole.
#pragma once

#include "common/frame/task.h"

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>

#include <optional>

namespace qor {

// What the crop page hands over. (It has a constructor on purpose: GCC 12
// destroys an aggregate temporary twice when it is built inside a co_await
// expression, and `co_await Crop::image({...})` must be safe.)
struct CropInput {
  CropInput() = default;
  CropInput(QByteArray bytes, std::optional<QRectF> rect = {}, double rotation = 0,
            std::optional<double> ratio = {})
      : bytes(std::move(bytes)), rect(rect), rotation(rotation), ratio(ratio) {}

  QByteArray bytes;             // the picture as picked
  std::optional<QRectF> rect;   // crop rectangle in the pixels of the upright, rotated picture
  double rotation = 0;          // degrees, clockwise
  std::optional<double> ratio;  // width / height of the crop frame; <= 0: the picture's own; none: 1
};

struct CropResult {
  QByteArray jpeg;  // the JPEG bytes; empty when nothing could be produced
  QString error;    // set when the bytes are no picture that can be read
  bool failed() const { return !error.isEmpty(); }
};

class Crop {
 public:
  // The crop of `input`, decoded and encoded on a worker.
  static Task<CropResult> image(CropInput input);

  // The same, on the calling thread.
  static CropResult imageNow(const CropInput& input);

  // Size after the 600-pixel rule for a picture of `size` and the crop ratio
  // r: r > 1 and higher than 600 -> 600 high, round(600 * r) wide; r <= 1 and
  // wider than 600 -> 600 wide, round(600 / r) high; otherwise unchanged.
  // A ratio of 0 or less is the picture's own, none is 1.
  static QSize targetSize(QSize size, std::optional<double> ratio);

  // JPEG bytes of `image`, every component sampled at full resolution
  // (4:4:4); empty when it cannot be encoded.
  static QByteArray encodeJpeg(const QImage& image, int quality = 100);

  // Largest side that the crop produces; a ratio asking for more gives no bytes.
  static constexpr int kMaxSide = 16384;

  // Largest picture decoded whole, in megabytes of pixels (Qt's own limit,
  // 128 MB, refuses photos above about 33 megapixels).
  static constexpr int kAllocationLimitMb = 1024;
  // Lifts the image reader's allocation limit to kAllocationLimitMb (once,
  // for the process). Every decoding of picked or downloaded pictures calls it.
  static void allowLargePictures();

  // `bytes` read for showing: upright, and scaled down while decoding (where
  // the format allows) so that the longer side is at most `maxSide`.
  // `fullSize` gets the upright size at full resolution. Null when the bytes
  // are no picture.
  static QImage readScaled(const QByteArray& bytes, int maxSide, QSize* fullSize = nullptr);
};

}  // namespace qor
