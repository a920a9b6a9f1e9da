// Material glyphs drawn from the system's Material Icons font.
//
//   Glyph g = icons::glyph("menu_open");                 // code point by name
//   button->setIcon(icons::icon("refresh", Qt::blue, 20));
//   QPixmap p = icons::pixmap(g, AppColors::secondary(), 24);
//
// The font is loaded from the system font folder at first use. Names outside
// the table, and every glyph when the font file is missing, are drawn as a
// neutral placeholder (a thin rounded square in the colour), never an error.
// Needs QtGui only: the tree model uses glyphs without any widget.
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QAnyStringView>

class QPainter;

namespace qor {

// One glyph of the icon font, by its code point; 0 is no glyph.
struct Glyph {
  char32_t code = 0;

  constexpr Glyph() = default;
  constexpr explicit Glyph(char32_t c) : code(c) {}
  constexpr bool isNull() const { return code == 0; }
  friend constexpr bool operator==(Glyph a, Glyph b) { return a.code == b.code; }
};

namespace icons {

// Where the font is looked for, first match wins.
QStringList fontPaths();
// Whether the font could be loaded (loads it on the first call).
bool available();
// Sets up the font database (fontconfig) on a worker now, so that adding the
// icon font on the UI thread (available(), before any text is laid out: a font
// added after that makes every font in use load again) is quick.
void preload();
// The icon font at `pixelSize`; the application font when the font is missing.
QFont font(int pixelSize);

// The glyph of a name of the table ("search", "menu_open", ...); a null glyph
// for a name that is not in it.
Glyph glyph(QAnyStringView name);
// The names of the table, sorted.
QStringList names();

// The glyph in `color`, centred in a `size` x `size` square, for the given
// device pixel ratio. A null glyph, or a missing font, gives the placeholder.
QPixmap pixmap(Glyph g, const QColor& color, int size, qreal dpr = 1.0);
QPixmap pixmap(QAnyStringView name, const QColor& color, int size, qreal dpr = 1.0);
QIcon icon(Glyph g, const QColor& color, int size);
QIcon icon(QAnyStringView name, const QColor& color, int size);

// Draws the glyph (or the placeholder) centred in `rect` at `size` pixels.
void paint(QPainter* p, const QRectF& rect, Glyph g, const QColor& color, int size);

// Tests only: pretend the font file is missing (true) or look again (false).
void setFontMissingForTest(bool missing);

}  // namespace icons

// A path of the program's asset files ("assets/svgs/x.svg") as a file that
// exists: the path as given when it exists, else beside the program. An
// absolute path is returned as it is.
QString assetPath(const QString& path);

}  // namespace qor
