// The picture decoders on arbitrary bytes: reading for showing (scaled while
// decoding) and the crop step (its own JPEG reader for turned pictures, the
// toolkit's for the rest). Besides not crashing: what is read for showing is
// no longer than asked, and a crop that produced bytes produced a JPEG that
// reads back, no larger than the crop allows.
#include "common/utils/crop.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    __builtin_trap();
  }
}

// A crop frame, turn and ratio chosen by the input's last bytes.
qor::CropInput cropOf(const QByteArray& bytes) {
  const auto at = [&](int back) {
    return bytes.size() >= back ? std::uint8_t(bytes[bytes.size() - back]) : std::uint8_t(0);
  };
  qor::CropInput in(bytes);
  in.rotation = 90.0 * (at(1) % 4);
  if (at(2) & 1) in.rect = QRectF(at(3) % 16, at(4) % 16, 1 + at(5) % 32, 1 + at(6) % 32);
  switch (at(7) % 4) {
    case 0: break;                        // none: 1
    case 1: in.ratio = 0; break;          // the picture's own
    case 2: in.ratio = 3.0; break;
    default: in.ratio = 0.5; break;
  }
  return in;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char*** argv) {
  // The toolkit's picture formats are plugins, found through the application.
  static int n = 1;
  static QCoreApplication app(n, *argv);
  qor::Crop::allowLargePictures();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  // Pictures that claim a huge size are refused by the decoders' limits, but
  // decoding up to those limits is slow: only small ones are read whole.
  {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader probe(&buffer);
    const QSize claimed = probe.size();
    if (claimed.isValid() && qint64(claimed.width()) * claimed.height() > 4096 * 4096) return 0;
  }

  QSize full;
  const QImage shown = qor::Crop::readScaled(bytes, 64, &full);
  if (!shown.isNull()) {
    check(std::max(shown.width(), shown.height()) <= 64, "read larger than asked");
    check(full.isValid(), "no full size for a picture read");
  }

  const qor::CropResult crop = qor::Crop::imageNow(cropOf(bytes));
  if (!crop.jpeg.isEmpty()) {
    check(!crop.failed(), "bytes and a failure");
    const QImage back = QImage::fromData(crop.jpeg, "JPEG");
    check(!back.isNull(), "a crop that does not read back");
    check(std::max(back.width(), back.height()) <= qor::Crop::kMaxSide, "a crop larger than allowed");
  }
  return 0;
}
