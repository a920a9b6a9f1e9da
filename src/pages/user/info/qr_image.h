// A QR code as a picture: black modules on white with a quiet zone of four
// modules, each module a whole number of pixels, centred in a square `size`
// wide (as large as fits; never below one pixel a module).
#pragma once

#include <QImage>
#include <QString>

namespace qor {

// A null image when the text cannot be encoded.
QImage qrImage(const QString& text, int size);

}  // namespace qor
