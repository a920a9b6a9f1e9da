// Fixed colours that do not follow the theme: state and mark colours, chart
// series, the pale bar over the editor tabs. Each is an opaque RGB value;
// QColor(swatch::blue) makes the colour, swatch::css(swatch::blue) its
// "#rrggbb" for a style sheet.
#pragma once

#include <QColor>
#include <QRgb>
#include <QString>

namespace qor::swatch {

inline constexpr QRgb red = 0xF44336;
inline constexpr QRgb strongRed = 0xC62828;
inline constexpr QRgb darkRed = 0xB71C1C;
inline constexpr QRgb pink = 0xE91E63;
inline constexpr QRgb purple = 0x9C27B0;
inline constexpr QRgb indigo = 0x3F51B5;
inline constexpr QRgb blue = 0x2196F3;
inline constexpr QRgb strongBlue = 0x1E88E5;
inline constexpr QRgb darkBlue = 0x1565C0;
inline constexpr QRgb lightBlue = 0xBBDEFB;
inline constexpr QRgb paleBlue = 0xE3F2FD;
inline constexpr QRgb cyan = 0x00BCD4;
inline constexpr QRgb teal = 0x009688;
inline constexpr QRgb green = 0x4CAF50;
inline constexpr QRgb darkGreen = 0x2E7D32;
inline constexpr QRgb paleGreen = 0xE8F5E9;
inline constexpr QRgb lightGreen = 0xC5E1A5;
inline constexpr QRgb faintGreen = 0xF1F8E9;
inline constexpr QRgb lime = 0xCDDC39;
inline constexpr QRgb yellow = 0xFFEB3B;
inline constexpr QRgb amber = 0xFFC107;
inline constexpr QRgb orange = 0xFF9800;
inline constexpr QRgb deepOrange = 0xFF5722;
inline constexpr QRgb grey = 0x9E9E9E;
inline constexpr QRgb blueGrey = 0x607D8B;
inline constexpr QRgb darkGrey = 0x757575;
inline constexpr QRgb lightGrey = 0xE0E0E0;
inline constexpr QRgb paleGrey = 0xEEEEEE;

// "#rrggbb", for a style sheet.
inline QString css(QRgb c) { return QColor(c).name(); }

}  // namespace qor::swatch
