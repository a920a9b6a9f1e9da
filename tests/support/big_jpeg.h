// Large JPEG photos for tests, encoded row by row (a 100-megapixel picture
// never lies in memory whole): four quadrants of plain colours, so that a
// crop, a turn or an orientation can be told from the pixels.
#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

extern "C" {
#include <jpeglib.h>
}

namespace qor::test {

// The colours of the quadrants: top left, top right, bottom left, bottom right.
inline const QColor kQuadrants[4] = {QColor(220, 30, 30), QColor(30, 30, 220), QColor(30, 200, 30),
                                     QColor(230, 220, 40)};

// Which quadrant colour `c` is (-1: none of them, within a JPEG's error).
inline int quadrantOf(QRgb c) {
  for (int i = 0; i < 4; ++i) {
    const QColor& q = kQuadrants[i];
    if (std::abs(qRed(c) - q.red()) < 40 && std::abs(qGreen(c) - q.green()) < 40 &&
        std::abs(qBlue(c) - q.blue()) < 40)
      return i;
  }
  return -1;
}

inline QByteArray quadrantJpeg(QSize size, int quality = 80) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  cinfo.err = jpeg_std_error(&err);  // a failure here ends the test program
  jpeg_create_compress(&cinfo);
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = JDIMENSION(size.width());
  cinfo.image_height = JDIMENSION(size.height());
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> top(size_t(size.width()) * 3), bottom(top.size());
  for (int x = 0; x < size.width(); ++x) {
    const bool right = x >= size.width() / 2;
    const QColor& t = kQuadrants[right ? 1 : 0];
    const QColor& b = kQuadrants[right ? 3 : 2];
    top[size_t(x) * 3] = uchar(t.red());
    top[size_t(x) * 3 + 1] = uchar(t.green());
    top[size_t(x) * 3 + 2] = uchar(t.blue());
    bottom[size_t(x) * 3] = uchar(b.red());
    bottom[size_t(x) * 3 + 1] = uchar(b.green());
    bottom[size_t(x) * 3 + 2] = uchar(b.blue());
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = int(cinfo.next_scanline) < size.height() / 2 ? top.data() : bottom.data();
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  QByteArray out(reinterpret_cast<const char*>(mem), qsizetype(memSize));
  std::free(mem);
  return out;
}

}  // namespace qor::test
