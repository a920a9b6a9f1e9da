#include "common/utils/crop.h"

#include <QBuffer>
#include <QImageReader>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>

extern "C" {
#include <jpeglib.h>
}

namespace qor {
namespace {

constexpr int kSide = 600;

// Resolves the crop ratio: none -> 1, <= 0 -> the picture's own.
double effectiveRatio(QSize size, std::optional<double> ratio) {
  if (!ratio || !std::isfinite(*ratio)) return 1.0;
  if (*ratio > 0) return *ratio;
  if (size.width() <= 0 || size.height() <= 0) return 1.0;
  return double(size.width()) / double(size.height());
}

// round(v), halves away from zero, as a side length; -1 when out of range.
int side(double v) {
  const double r = std::round(v);
  if (!std::isfinite(r) || r < 1 || r > Crop::kMaxSide) return -1;
  return int(r);
}

// Whole-number crop rectangle: left and top, width = right - left,
// height = bottom - top, each cut to a whole number, kept inside `bounds`.
QRect cropRect(const QRectF& r, const QRect& bounds) {
  const auto whole = [](double v) {
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(v, -1e9, 1e9));  // cut toward zero
  };
  const QRect cut(whole(r.left()), whole(r.top()), whole(r.right() - r.left()),
                  whole(r.bottom() - r.top()));
  return cut.intersected(bounds);
}

// A view on the pixels of `rect` inside `image`, without a copy. It shares
// `image`'s buffer and must not outlive it.
QImage regionView(const QImage& image, const QRect& rect) {
  if (rect == image.rect()) return image;
  if (image.depth() % 8 != 0) return image.copy(rect);
  const uchar* first = image.constBits() + qsizetype(rect.y()) * image.bytesPerLine() +
                       qsizetype(rect.x()) * (image.depth() / 8);
  QImage view(first, rect.width(), rect.height(), image.bytesPerLine(), image.format());
  if (image.format() == QImage::Format_Indexed8) view.setColorTable(image.colorTable());
  return view;
}

struct JpegError {
  jpeg_error_mgr mgr;
  std::jmp_buf jump;
};

void onJpegError(j_common_ptr cinfo) {
  auto* err = reinterpret_cast<JpegError*>(cinfo->err);
  std::longjmp(err->jump, 1);
}

void onJpegMessage(j_common_ptr) {}  // warnings stay silent

// Destination that appends the encoded bytes to a QByteArray.
struct JpegSink {
  jpeg_destination_mgr pub;
  QByteArray* out;
  JOCTET buffer[64 * 1024];
};

void sinkInit(j_compress_ptr cinfo) {
  auto* sink = reinterpret_cast<JpegSink*>(cinfo->dest);
  sink->pub.next_output_byte = sink->buffer;
  sink->pub.free_in_buffer = sizeof sink->buffer;
}

boolean sinkEmpty(j_compress_ptr cinfo) {
  auto* sink = reinterpret_cast<JpegSink*>(cinfo->dest);
  sink->out->append(reinterpret_cast<const char*>(sink->buffer), qsizetype(sizeof sink->buffer));
  sinkInit(cinfo);
  return TRUE;
}

void sinkTerm(j_compress_ptr cinfo) {
  auto* sink = reinterpret_cast<JpegSink*>(cinfo->dest);
  const auto used = sizeof sink->buffer - sink->pub.free_in_buffer;
  sink->out->append(reinterpret_cast<const char*>(sink->buffer), qsizetype(used));
}

// Encodes tightly packed 8-bit RGB rows into `out`. No C++ object lives in
// this frame, which a libjpeg error leaves through longjmp.
bool encodeRgb(const uchar* rgb, int width, int height, qsizetype stride, int quality,
               QByteArray* out) {
  jpeg_compress_struct cinfo;
  JpegError err;
  auto* sink = static_cast<JpegSink*>(std::malloc(sizeof(JpegSink)));
  if (!sink) return false;
  sink->pub.init_destination = sinkInit;
  sink->pub.empty_output_buffer = sinkEmpty;
  sink->pub.term_destination = sinkTerm;
  sink->out = out;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  err.mgr.output_message = onJpegMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_compress(&cinfo);
    std::free(sink);
    return false;
  }
  jpeg_create_compress(&cinfo);
  cinfo.dest = &sink->pub;
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  // Full colour resolution: every component sampled 1x1 (4:4:4).
  for (int c = 0; c < cinfo.num_components; ++c) {
    cinfo.comp_info[c].h_samp_factor = 1;
    cinfo.comp_info[c].v_samp_factor = 1;
  }
  jpeg_start_compress(&cinfo, TRUE);
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rgb + qsizetype(cinfo.next_scanline) * stride);
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::free(sink);
  return true;
}

}  // namespace

QSize Crop::targetSize(QSize size, std::optional<double> ratio) {
  const double r = effectiveRatio(size, ratio);
  if (r > 1) {
    if (size.height() <= kSide) return size;
    return QSize(side(kSide * r), kSide);
  }
  if (size.width() <= kSide) return size;
  return QSize(kSide, side(kSide / r));
}

QByteArray Crop::encodeJpeg(const QImage& image, int quality) {
  if (image.isNull()) return {};
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  if (rgb.isNull()) return {};
  QByteArray bytes;
  if (!encodeRgb(rgb.constBits(), rgb.width(), rgb.height(), rgb.bytesPerLine(),
                 std::clamp(quality, 1, 100), &bytes))
    return {};
  return bytes;
}

CropResult Crop::imageNow(const CropInput& input) {
  CropResult result;
  QImage picture;
  {
    QByteArray bytes = input.bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);  // the orientation tag stands the pixels upright
    picture = reader.read();
    if (picture.isNull()) {
      result.error = reader.errorString();
      if (result.error.isEmpty()) result.error = QStringLiteral("Unreadable picture");
      return result;
    }
  }

  const double turn = std::isfinite(input.rotation) ? std::fmod(input.rotation, 360.0) : 0.0;
  if (turn != 0.0) {
    picture = picture.transformed(QTransform().rotate(turn), Qt::SmoothTransformation);
    if (picture.isNull()) return result;
  }

  QRect region = picture.rect();
  if (input.rect) region = cropRect(*input.rect, picture.rect());
  if (region.isEmpty()) return result;
  const QImage cropped = regionView(picture, region);

  const QSize target = targetSize(cropped.size(), input.ratio);
  if (!target.isValid() || target.isEmpty()) return result;
  if (target == cropped.size()) {
    result.jpeg = encodeJpeg(cropped);
  } else {
    result.jpeg = encodeJpeg(
        cropped.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  }
  return result;
}

Task<CropResult> Crop::image(CropInput input) {
  // The worker is started outside the co_await expression: GCC 12 destroys a
  // lambda temporary of such an expression twice.
  QFuture<CropResult> work = QtConcurrent::run([input = std::move(input)] { return imageNow(input); });
  co_return co_await work;
}

}  // namespace qor
