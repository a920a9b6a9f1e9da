/*
 * Validates bucket and object names, percent-encodes text, and writes the demo pictures and
 * one-page PDFs kept under the data folder. writeDemoFiles drives the rest: it checks each name
 * with isObjectName, skips files already on disk, and sends "file" entries to writePdf and every
 * other bucket to writeJpeg, whose colours come from a hash of the seed, so one seed always gives
 * one picture.
 */
#include "files.h"

#include <jpeglib.h>

#include <cstdio>
#include <fstream>
#include <memory>

namespace devbackend {

namespace fs = std::filesystem;

// Exactly these seven answer true; "qorstar" and "file", which also get folders at start, do not.
bool isUploadBucket(std::string_view b) {
  return b == "qoruser" || b == "qorshop" || b == "qorgoods" || b == "qorcata" || b == "qortag" ||
         b == "qorban" || b == "qorcard";
}

bool isObjectName(std::string_view name) {
  // Bytes from 0x80 up pass, so UTF-8 names are allowed, and the limit of 200 counts bytes, not
  // characters.
  if (name.empty() || name.size() > 200) return false;
  if (name.find("..") != std::string_view::npos) return false;
  for (unsigned char c : name)
    if (c == '/' || c == '\\' || c < 0x20 || c == 0x7f) return false;
  return true;
}

std::string percentEncode(std::string_view s) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '-' || c == '.' || c == '_' || c == '~';
    if (plain) {
      out += char(c);
    } else {
      // Each other byte becomes three characters, high nibble first: a space (0x20) gives "%20",
      // and the UTF-8 bytes 0xC3 0xA9 give "%C3%A9".
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

bool writeJpeg(const fs::path& path, int width, int height, std::string_view seed) {
  unsigned h = 2166136261u;  // FNV-1a of the seed picks the colours
  for (unsigned char c : seed) h = (h ^ c) * 16777619u;
  // Each channel lands in 60..187; the gradient below adds up to 79 more, and anything above 255
  // is clamped.
  const unsigned char base[3] = {static_cast<unsigned char>(60 + (h & 0x7f)),
                                 static_cast<unsigned char>(60 + ((h >> 8) & 0x7f)),
                                 static_cast<unsigned char>(60 + ((h >> 16) & 0x7f))};
  std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(path.c_str(), "wb"), &std::fclose);
  if (!f) return false;
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr jerr{};
  cinfo.err = jpeg_std_error(&jerr);
  jpeg_create_compress(&cinfo);
  jpeg_stdio_dest(&cinfo, f.get());
  cinfo.image_width = JDIMENSION(width);
  cinfo.image_height = JDIMENSION(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 85, TRUE);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(size_t(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = int(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      // A vertical gradient with a light diagonal band.
      const bool band = ((x + y) / 12) % 4 == 0;
      for (int c = 0; c < 3; ++c) {
        int v = base[c] + y * 80 / height;
        // Halfway toward white: 100 becomes 177.
        if (band) v = (v + 255) / 2;
        row[size_t(x) * 3 + size_t(c)] = static_cast<unsigned char>(v > 255 ? 255 : v);
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  return std::fflush(f.get()) == 0;
}

bool writePdf(const fs::path& path, std::string_view sn) {
  // Only ASCII letters, digits and a few marks go into the page text.
  std::string safe;
  for (char c : sn)
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
      safe += c;
  // The filtered text has no parentheses or backslashes to break the PDF string literal, and it is
  // ASCII, so /Length is text.size().
  const std::string text = "BT /F1 18 Tf 72 760 Td (Application " + safe +
                           ") Tj 0 -28 Td /F1 12 Tf (Archived copy - dev backend) Tj ET";
  const std::string objs[] = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R "
      "/Resources << /Font << /F1 5 0 R >> >> >>",
      "<< /Length " + std::to_string(text.size()) + " >>\nstream\n" + text + "\nendstream",
      "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  };
  std::string pdf = "%PDF-1.4\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < std::size(objs); ++i) {
    // Each offset is the byte position of "N 0 obj", taken before it is appended; objects are
    // numbered from 1 in array order, which matches the 1 0 R to 5 0 R references.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objs[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // Entry 0 is the required free entry, so the table and /Size count 6 for five objects.
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t off : offsets) {
    char line[32];
    // Every entry is exactly 20 bytes: a zero-padded 10-digit offset, generation 00000, "n", a
    // space and the newline.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", off);
    pdf += line;
  }
  pdf += "trailer\n<< /Size " + std::to_string(offsets.size() + 1) +
         " /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << pdf;
  return bool(out.flush());
}

int writeDemoFiles(const fs::path& dataDir,
                   const std::vector<std::pair<std::string, std::string>>& files) {
  int failed = 0;
  for (const auto& [bucket, name] : files) {
    if (!isObjectName(name)) {
      ++failed;
      continue;
    }
    const fs::path dir = dataDir / bucket;
    std::error_code ec;
    fs::create_directories(dir, ec);
    const fs::path target = dir / name;
    // An existing file counts as success and is not rewritten.
    if (fs::exists(target, ec)) continue;
    bool ok;
    // The last four characters are cut, so "A1.pdf" prints "A1"; a name shorter than four wraps
    // the count, and substr keeps the whole name.
    if (bucket == "file") ok = writePdf(target, name.substr(0, name.size() - 4));
    else if (bucket == "qorgoods" || bucket == "qorban") ok = writeJpeg(target, 240, 240, name);
    else ok = writeJpeg(target, 96, 96, bucket + name);
    if (!ok) ++failed;
  }
  return failed;
}

}  // namespace devbackend
