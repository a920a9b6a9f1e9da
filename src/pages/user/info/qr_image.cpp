/*
 * Encodes the text's UTF-8 bytes with libqrencode at medium error correction, letting the library
 * pick the symbol version, then paints each module whose data byte has bit 1 set as a black square
 * of scale pixels on white.
 */
#include "pages/user/info/qr_image.h"

#include <QPainter>

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace qor {

QImage qrImage(const QString& text, int size) {
  const QByteArray utf8 = text.toUtf8();
  std::unique_ptr<QRcode, void (*)(QRcode*)> code(
      QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
  if (!code || code->width <= 0) return {};
  constexpr int kQuiet = 4;
  const int modules = code->width + 2 * kQuiet;
  // With size 120 and a 25-module code: modules 33, scale 3, side 120, origin (120-75)/2 = 22.
  // With size 10 the scale is 1 and the image grows to 29 pixels.
  const int scale = std::max(1, size / modules);
  const int side = std::max(size, modules * scale);
  QImage img(side, side, QImage::Format_RGB32);
  img.fill(Qt::white);
  QPainter p(&img);
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::black);
  const int origin = (side - code->width * scale) / 2;
  for (int y = 0; y < code->width; ++y)
    for (int x = 0; x < code->width; ++x)
      if (code->data[y * code->width + x] & 1)
        p.drawRect(origin + x * scale, origin + y * scale, scale, scale);
  return img;
}

}  // namespace qor
