#include "common/utils/crop.h"
#include "common/utils/workers.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <QTransform>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <mutex>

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

// A size kept as it is, within the longest side the crop produces: a long,
// thin picture keeps its shape, a pixel wide at least.
QSize fitLongest(QSize size) {
  if (!size.isValid() || std::max(size.width(), size.height()) <= Crop::kMaxSide) return size;
  const QSize fit = size.scaled(Crop::kMaxSide, Crop::kMaxSide, Qt::KeepAspectRatio);
  return QSize(std::max(1, fit.width()), std::max(1, fit.height()));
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

// ---- Reading a JPEG cropped and scaled in the decoder ----

// The Exif orientation (1 to 8) among the saved APP1 segments; 1 when none.
int exifOrientation(jpeg_saved_marker_ptr marker) {
  for (; marker; marker = marker->next) {
    if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 14) continue;
    const JOCTET* d = marker->data;
    if (std::memcmp(d, "Exif\0\0", 6) != 0) continue;
    const JOCTET* tiff = d + 6;
    const size_t n = marker->data_length - 6;
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) continue;
    const auto u16 = [&](size_t at) -> unsigned {
      return big ? (unsigned(tiff[at]) << 8) | tiff[at + 1] : (unsigned(tiff[at + 1]) << 8) | tiff[at];
    };
    const auto u32 = [&](size_t at) -> size_t {
      return big ? (size_t(u16(at)) << 16) | u16(at + 2) : (size_t(u16(at + 2)) << 16) | u16(at);
    };
    if (u16(2) != 42) continue;
    const size_t ifd = u32(4);
    if (ifd + 2 > n) continue;
    const unsigned count = u16(ifd);
    for (unsigned i = 0; i < count; ++i) {
      const size_t e = ifd + 2 + size_t(i) * 12;
      if (e + 12 > n) break;
      if (u16(e) == 0x0112 && u16(e + 2) == 3) {
        const unsigned v = u16(e + 8);
        return v >= 1 && v <= 8 ? int(v) : 1;
      }
    }
  }
  return 1;
}

// What to decode, decided once the header is known.
struct JpegPlan {
  int denom = 1;  // 1, 2, 4 or 8
  QRect stored;   // the pixels needed, in the stored picture at full size
};
// Fills the plan from the stored size and the orientation; false: decode nothing.
using JpegPlanner = bool (*)(void* context, int width, int height, int orientation,
                             JpegPlan* plan);

struct JpegPixels {
  uchar* data = nullptr;  // malloc'ed RGB rows; the caller frees it
  int width = 0;          // columns in `data`, from `left`
  int height = 0;
  int left = 0;           // columns before the needed ones (the decoder crops to whole blocks)
  int used = 0;           // needed columns
  qsizetype stride = 0;
  bool unsupported = false;  // a colour space that libjpeg does not turn into RGB
};

// Decodes the planned part of a JPEG to RGB. False on a libjpeg error. No C++
// object with a destructor lives in this frame, which an error leaves through
// longjmp.
bool decodeJpegPart(const uchar* bytes, size_t size, JpegPlanner planner, void* context,
                    JpegPixels* out) {
  jpeg_decompress_struct cinfo;
  JpegError err;
  uchar* volatile buffer = nullptr;
  cinfo.err = jpeg_std_error(&err.mgr);
  err.mgr.error_exit = onJpegError;
  err.mgr.output_message = onJpegMessage;
  if (setjmp(err.jump)) {
    jpeg_destroy_decompress(&cinfo);
    std::free(buffer);
    return false;
  }
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes, static_cast<unsigned long>(size));
  jpeg_save_markers(&cinfo, JPEG_APP0 + 1, 0xffff);
  jpeg_read_header(&cinfo, TRUE);
  if (cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK ||
      (cinfo.num_components != 1 && cinfo.num_components != 3)) {
    out->unsupported = true;
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  JpegPlan plan;
  if (!planner(context, int(cinfo.image_width), int(cinfo.image_height),
               exifOrientation(cinfo.marker_list), &plan)) {
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  cinfo.scale_num = 1;
  cinfo.scale_denom = unsigned(plan.denom);
  cinfo.out_color_space = JCS_EXT_RGB;
  jpeg_start_decompress(&cinfo);
  // The needed pixels at the decoder's scale, rounded outwards.
  const int d = plan.denom;
  const JDIMENSION x0 = JDIMENSION(plan.stored.left() / d);
  const JDIMENSION y0 = JDIMENSION(plan.stored.top() / d);
  const JDIMENSION x1 =
      std::min(cinfo.output_width, JDIMENSION((plan.stored.left() + plan.stored.width() + d - 1) / d));
  const JDIMENSION y1 =
      std::min(cinfo.output_height, JDIMENSION((plan.stored.top() + plan.stored.height() + d - 1) / d));
  if (x1 <= x0 || y1 <= y0) {
    jpeg_destroy_decompress(&cinfo);
    return true;
  }
  JDIMENSION xoffset = x0, width = x1 - x0;
  if (width < cinfo.output_width) jpeg_crop_scanline(&cinfo, &xoffset, &width);
  const qsizetype stride = qsizetype(cinfo.output_width) * 3;
  buffer = static_cast<uchar*>(std::malloc(size_t(stride) * (y1 - y0)));
  if (!buffer) {
    jpeg_destroy_decompress(&cinfo);
    return false;
  }
  if (y0 > 0) jpeg_skip_scanlines(&cinfo, y0);
  while (cinfo.output_scanline < y1) {
    JSAMPROW rows[16];
    const JDIMENSION n = std::min<JDIMENSION>(16, y1 - cinfo.output_scanline);
    for (JDIMENSION i = 0; i < n; ++i)
      rows[i] = buffer + qsizetype(cinfo.output_scanline - y0 + i) * stride;
    if (jpeg_read_scanlines(&cinfo, rows, n) == 0) break;
  }
  const JDIMENSION readTo = cinfo.output_scanline;
  // The rows below the crop are not needed: stop without reading them.
  jpeg_abort_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  out->data = buffer;
  out->width = int(width);
  out->height = int(std::min(readTo, y1) - y0);
  out->left = int(x0 - xoffset);
  out->used = int(x1 - x0);
  out->stride = stride;
  return true;
}

// Clockwise quarter turns of `degrees` (0 to 3); -1 when it is no quarter turn.
int quarterTurns(double degrees) {
  if (!std::isfinite(degrees)) return 0;
  const double t = std::fmod(degrees, 360.0);
  const double q = t / 90.0;
  if (q != std::round(q)) return -1;
  return ((int(std::lround(q)) % 4) + 4) % 4;
}

// Mirroring a picture of `size`, and turning it a quarter clockwise (`size`
// becomes the new size), as maps of pixel coordinates.
QTransform mirrorMap(const QSizeF& size, bool horizontal, bool vertical) {
  return QTransform(horizontal ? -1 : 1, 0, 0, vertical ? -1 : 1, horizontal ? size.width() : 0,
                    vertical ? size.height() : 0);
}
QTransform quarterMap(QSizeF& size) {
  const QTransform t(0, 1, -1, 0, size.height(), 0);  // (x, y) -> (h - y, x)
  size.transpose();
  return t;
}

// Stands `image` upright as the orientation tag says (as QImageReader's
// auto-transform does), then turns it `turns` quarter turns clockwise.
QImage orient(QImage image, int orientation, int turns) {
  const auto t = QImageIOHandler::Transformations(
      [&] {
        switch (orientation) {
          case 2: return int(QImageIOHandler::TransformationMirror);
          case 3: return int(QImageIOHandler::TransformationRotate180);
          case 4: return int(QImageIOHandler::TransformationFlip);
          case 5: return int(QImageIOHandler::TransformationFlipAndRotate90);
          case 6: return int(QImageIOHandler::TransformationRotate90);
          case 7: return int(QImageIOHandler::TransformationMirrorAndRotate90);
          case 8: return int(QImageIOHandler::TransformationRotate270);
          default: return int(QImageIOHandler::TransformationNone);
        }
      }());
  const bool h = t & QImageIOHandler::TransformationMirror;
  const bool v = t & QImageIOHandler::TransformationFlip;
  if (h || v) image = image.mirrored(h, v);
  int quarters = turns + ((t & QImageIOHandler::TransformationRotate90) ? 1 : 0);
  quarters %= 4;
  if (quarters) image = image.transformed(QTransform().rotate(90.0 * quarters));
  return image;
}

// The same steps as orient() as a map of the pixel coordinates of a stored
// picture of `stored`; `result` gets the size they give.
QTransform orientMap(QSize stored, int orientation, int turns, QSize* result) {
  QSizeF size(stored);
  QTransform map;
  const bool h = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
  const bool v = orientation == 3 || orientation == 4 || orientation == 5 || orientation == 8;
  const bool q = orientation >= 5;
  if (h || v) map = map * mirrorMap(size, h, v);
  const int quarters = (turns + (q ? 1 : 0)) % 4;
  for (int i = 0; i < quarters; ++i) map = map * quarterMap(size);
  *result = size.toSize();
  return map;
}

struct JpegCrop {
  const CropInput* input = nullptr;
  int turns = 0;
  // Set by the planner:
  int orientation = 1;
  QSize target;
  bool planned = false;
};

bool planJpegCrop(void* context, int width, int height, int orientation, JpegPlan* plan) {
  auto* c = static_cast<JpegCrop*>(context);
  c->orientation = orientation;
  QSize upright;
  const QTransform map = orientMap(QSize(width, height), orientation, c->turns, &upright);
  const QRect whole(QPoint(0, 0), upright);
  const QRect region = c->input->rect ? cropRect(*c->input->rect, whole) : whole;
  if (region.isEmpty()) return false;
  const QSize target = Crop::targetSize(region.size(), c->input->ratio);
  if (!target.isValid() || target.isEmpty()) return false;
  // The largest reduction in the decoder that keeps the crop no smaller than the output.
  int denom = 1;
  for (int d : {8, 4, 2}) {
    if (region.width() / d >= target.width() && region.height() / d >= target.height()) {
      denom = d;
      break;
    }
  }
  plan->denom = denom;
  plan->stored =
      map.inverted().mapRect(QRectF(region)).toAlignedRect().intersected(QRect(0, 0, width, height));
  c->target = target;
  c->planned = !plan->stored.isEmpty();
  return c->planned;
}

// The crop of a JPEG through the decoder's crop and scale; none when the
// picture has to go the general way (not a JPEG, CMYK, no quarter turn, a
// decoder error).
std::optional<CropResult> cropJpeg(const CropInput& input) {
  const QByteArray& bytes = input.bytes;
  if (bytes.size() < 4 || uchar(bytes[0]) != 0xff || uchar(bytes[1]) != 0xd8) return std::nullopt;
  JpegCrop c;
  c.input = &input;
  c.turns = quarterTurns(input.rotation);
  if (c.turns < 0) return std::nullopt;
  JpegPixels px;
  if (!decodeJpegPart(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()),
                      planJpegCrop, &c, &px) ||
      px.unsupported)
    return std::nullopt;
  CropResult result;
  if (!c.planned) return result;  // an empty crop: no bytes, and no error
  if (!px.data || px.height <= 0) return std::nullopt;
  const QImage owner(px.data, px.width, px.height, px.stride, QImage::Format_RGB888, std::free,
                     px.data);
  QImage part = px.left == 0 && px.used == px.width
                    ? owner
                    : QImage(owner.constBits() + qsizetype(px.left) * 3, px.used, px.height,
                             px.stride, QImage::Format_RGB888);
  // `part` and what is made from it may share `owner`'s pixels, which live to the end.
  QImage upright = orient(part, c.orientation, c.turns);
  if (upright.size() != c.target)
    upright = upright.scaled(c.target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  result.jpeg = Crop::encodeJpeg(upright);
  return result;
}

}  // namespace

void Crop::allowLargePictures() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < kAllocationLimitMb)
      QImageReader::setAllocationLimit(kAllocationLimitMb);
  });
}

QImage Crop::readScaled(const QByteArray& bytes, int maxSide, QSize* fullSize) {
  allowLargePictures();
  QByteArray data = bytes;
  QBuffer buffer(&data);
  if (!buffer.open(QIODevice::ReadOnly)) return {};
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);  // the orientation tag stands the pixels upright
  const QSize stored = reader.size();
  const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
  // The scaled size is that of the stored pixels: the reader turns them after.
  if (stored.isValid() && maxSide > 0 && std::max(stored.width(), stored.height()) > maxSide)
    reader.setScaledSize(stored.scaled(maxSide, maxSide, Qt::KeepAspectRatio));
  QImage image = reader.read();
  if (image.isNull()) return {};
  if (fullSize) *fullSize = stored.isValid() ? (turned ? stored.transposed() : stored) : image.size();
  // A picture whose header gives no size (or another than its pixels') is
  // read whole: it is scaled now.
  if (maxSide > 0 && std::max(image.width(), image.height()) > maxSide)
    image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  return image;
}

QSize Crop::targetSize(QSize size, std::optional<double> ratio) {
  const double r = effectiveRatio(size, ratio);
  if (r > 1) {
    if (size.height() <= kSide) return fitLongest(size);
    return QSize(side(kSide * r), kSide);
  }
  if (size.width() <= kSide) return fitLongest(size);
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
  if (auto done = cropJpeg(input)) return *done;
  allowLargePictures();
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
  QFuture<CropResult> work = QtConcurrent::run(workers(), [input = std::move(input)] { return imageNow(input); });
  co_return co_await work;
}

}  // namespace qor
