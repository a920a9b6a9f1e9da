/*
 * Maps icon names to code points of an icon font and draws them. A name is found by binary search
 * in a table sorted by name, and the sorting is checked at compile time. The font is loaded once,
 * on demand, from the first of fontPaths that exists and registers a family. paint and the pixmap
 * and icon helpers all draw through one path, and they fall back to a rounded outline placeholder
 * when the glyph is null or no family was found. assetPath resolves a relative asset path against
 * the working directory and then the application directory.
 */
#include "common/widgets/icons.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>

namespace qor {

namespace {

// A name and the code point drawn for it.
struct Entry {
  const char* name;
  char32_t code;
};

// The glyphs the console uses, sorted by name (code points of the Material
// Icons font). "face_unlock" has no glyph of its own in the system font and
// stands on "face".
constexpr Entry kTable[] = {
    {"access_time", 0xe192},
    {"account_circle", 0xe853},
    {"add", 0xe145},
    {"add_a_photo", 0xe439},
    {"add_box", 0xe146},
    {"add_business", 0xe729},
    {"add_circle", 0xe147},
    {"add_circle_outline", 0xe148},
    {"add_photo_alternate", 0xe43e},
    {"apps", 0xe5c3},
    {"arrow_back", 0xe5c4},
    {"arrow_downward", 0xe5db},
    {"arrow_forward", 0xe5c8},
    {"arrow_upward", 0xe5d8},
    {"article", 0xef42},
    {"assignment", 0xe85d},
    {"badge", 0xea67},
    {"bar_chart", 0xe26b},
    {"block", 0xe14b},
    {"calendar_today", 0xe935},
    {"cancel", 0xe5c9},
    {"card_giftcard", 0xe8f6},
    {"category", 0xe574},
    {"check", 0xe5ca},
    {"check_box", 0xe834},
    {"check_box_outline_blank", 0xe835},
    {"check_circle", 0xe86c},
    {"chevron_left", 0xe5cb},
    {"chevron_right", 0xe5cc},
    {"circle", 0xef4a},
    {"clear", 0xe14c},
    {"close", 0xe5cd},
    {"cloud_download", 0xe2c0},
    {"cloud_upload", 0xe2c3},
    {"code", 0xe86f},
    {"comment", 0xe0b9},
    {"create_new_folder", 0xe2cc},
    {"crop", 0xe3be},
    {"dashboard", 0xe871},
    {"date_range", 0xe916},
    {"delete", 0xe872},
    {"delete_forever", 0xe92b},
    {"delete_outline", 0xe92e},
    {"delete_sweep", 0xe16c},
    {"description", 0xe873},
    {"do_not_disturb", 0xe612},
    {"document_scanner", 0xe5fa},
    {"done", 0xe876},
    {"done_all", 0xe877},
    {"download", 0xf090},
    {"drag_handle", 0xe25d},
    {"edit", 0xe3c9},
    {"edit_note", 0xe745},
    {"email", 0xe0be},
    {"error", 0xe000},
    {"error_outline", 0xe001},
    {"event", 0xe878},
    {"exit_to_app", 0xe879},
    {"expand_less", 0xe5ce},
    {"expand_more", 0xe5cf},
    {"extension", 0xe87b},
    {"face", 0xe87c},
    {"face_retouching_off", 0xf007},
    {"face_unlock", 0xe87c},
    {"fact_check", 0xf0c5},
    {"favorite", 0xe87d},
    {"female", 0xe590},
    {"fiber_manual_record", 0xe061},
    {"file_download", 0xe2c4},
    {"file_upload", 0xe2c6},
    {"filter", 0xe3d3},
    {"filter_list", 0xe152},
    {"flip_to_back", 0xe882},
    {"folder", 0xe2c7},
    {"folder_open", 0xe2c8},
    {"folder_special", 0xe617},
    {"folder_zip", 0xeb2c},
    {"format_bold", 0xe238},
    {"format_italic", 0xe23f},
    {"format_list_bulleted", 0xe241},
    {"format_list_numbered", 0xe242},
    {"format_quote", 0xe244},
    {"format_size", 0xe245},
    {"format_strikethrough", 0xe246},
    {"grid_view", 0xe9b0},
    {"group", 0xe7ef},
    {"health_and_safety", 0xe1d5},
    {"help", 0xe887},
    {"help_outline", 0xe8fd},
    {"history", 0xe889},
    {"home", 0xe88a},
    {"horizontal_rule", 0xf108},
    {"how_to_reg", 0xe174},
    {"hub", 0xe9f4},
    {"image", 0xe3f4},
    {"info", 0xe88e},
    {"info_outline", 0xe88f},
    {"insert_photo", 0xe251},
    {"inventory", 0xe179},
    {"inventory_2", 0xe1a1},
    {"keyboard_arrow_down", 0xe313},
    {"keyboard_arrow_left", 0xe314},
    {"keyboard_arrow_right", 0xe315},
    {"keyboard_arrow_up", 0xe316},
    {"library_add", 0xe02e},
    {"library_add_check", 0xe9b7},
    {"library_books", 0xe02f},
    {"lightbulb", 0xe0f0},
    {"lightbulb_outline", 0xe90f},
    {"line_style", 0xe919},
    {"link", 0xe157},
    {"list", 0xe896},
    {"list_alt", 0xe0ee},
    {"local_offer", 0xe54e},
    {"local_shipping", 0xe558},
    {"location_on", 0xe0c8},
    {"lock", 0xe897},
    {"lock_open", 0xe898},
    {"logout", 0xe9ba},
    {"mail", 0xe158},
    {"male", 0xe58e},
    {"manage_accounts", 0xf02e},
    {"medical_services", 0xf109},
    {"menu", 0xe5d2},
    {"menu_open", 0xe9bd},
    {"monitor_heart", 0xeaa2},
    {"more_horiz", 0xe5d3},
    {"more_vert", 0xe5d4},
    {"near_me", 0xe569},
    {"note", 0xe06f},
    {"note_add", 0xe89c},
    {"notifications", 0xe7f4},
    {"notifications_none", 0xe7f5},
    {"open_in_new", 0xe89e},
    {"pages", 0xe7f9},
    {"palette", 0xe40a},
    {"people", 0xe7fb},
    {"person", 0xe7fd},
    {"person_add", 0xe7fe},
    {"phone", 0xe0cd},
    {"photo", 0xe410},
    {"photo_library", 0xe413},
    {"picture_as_pdf", 0xe415},
    {"pie_chart", 0xe6c4},
    {"place", 0xe55f},
    {"playlist_add", 0xe03b},
    {"post_add", 0xea20},
    {"power_settings_new", 0xe8ac},
    {"print", 0xe8ad},
    {"psychology", 0xea4a},
    {"qr_code", 0xef6b},
    {"qr_code_2", 0xe00a},
    {"question_mark", 0xeb8b},
    {"quiz", 0xf04c},
    {"radio_button_checked", 0xe837},
    {"radio_button_unchecked", 0xe836},
    {"redo", 0xe15a},
    {"refresh", 0xe5d5},
    {"remove", 0xe15b},
    {"remove_circle", 0xe15c},
    {"remove_circle_outline", 0xe15d},
    {"rocket_launch", 0xeb9b},
    {"rotate_left", 0xe419},
    {"rotate_right", 0xe41a},
    {"rule", 0xf1c2},
    {"save", 0xe161},
    {"schedule", 0xe8b5},
    {"search", 0xe8b6},
    {"security", 0xe32a},
    {"sell", 0xf05b},
    {"send", 0xe163},
    {"settings", 0xe8b8},
    {"share", 0xe80d},
    {"shopping_bag", 0xf1cc},
    {"shopping_cart", 0xe8cc},
    {"sort", 0xe164},
    {"speed", 0xe9e4},
    {"star", 0xe838},
    {"star_border", 0xe83a},
    {"star_half", 0xe839},
    {"star_outline", 0xf06f},
    {"store", 0xe8d1},
    {"storefront", 0xea12},
    {"style", 0xe41d},
    {"sync", 0xe627},
    {"table_chart", 0xe265},
    {"thumb_up", 0xe8dc},
    {"timeline", 0xe922},
    {"tips_and_updates", 0xe79a},
    {"title", 0xe264},
    {"toggle_off", 0xe9f5},
    {"toggle_on", 0xe9f6},
    {"topic", 0xf1c8},
    {"transgender", 0xe58d},
    {"trending_down", 0xe8e3},
    {"trending_up", 0xe8e5},
    {"undo", 0xe166},
    {"upload", 0xf09b},
    {"verified", 0xef76},
    {"verified_user", 0xe8e8},
    {"view_column", 0xe8ec},
    {"view_module", 0xe8f0},
    {"visibility", 0xe8f4},
    {"visibility_off", 0xe8f5},
    {"warning", 0xe002},
    {"widgets", 0xe1bd},
    {"zoom_in", 0xe8ff},
    {"zoom_out", 0xe900},
};

// Requires strictly increasing byte order, the order that glyph's lower_bound relies on; a
// duplicate or misplaced name fails the build.
constexpr bool sortedTable() {
  for (size_t i = 1; i < std::size(kTable); ++i) {
    const char* a = kTable[i - 1].name;
    const char* b = kTable[i].name;
    while (*a && *a == *b) ++a, ++b;
    if (static_cast<unsigned char>(*a) >= static_cast<unsigned char>(*b)) return false;
  }
  return true;
}
static_assert(sortedTable(), "the glyph table must stay sorted by name");

// Process-wide font state: tried marks the one registration attempt, forcedMissing is set only
// through setFontMissingForTest, and family holds the registered family or stays empty.
struct FontState {
  bool tried = false;
  bool forcedMissing = false;
  QString family;
};

// Function-local statics are created on first use, whatever the order of static initialisation.
FontState& state() {
  static FontState s;
  return s;
}

std::mutex& fontMutex() {
  static std::mutex m;
  return m;
}

const QString& family() {
  FontState& s = state();
  // The forced state answers empty before touching the font database, so everything draws the
  // placeholder.
  if (s.forcedMissing) {
    static const QString none;
    return none;
  }
  // Fonts can be added only once the application object exists: until then
  // nothing is tried (and the placeholder is drawn). The font is added by the
  // thread that asks first, which should be the UI thread: when the font is
  // added on a worker, the UI thread's lookups of the family find the system's
  // WOFF2 copy of the same font instead, which takes about 10 ms to unpack.
  std::lock_guard lock(fontMutex());
  // tried is set only once an application exists, so earlier calls return empty without using up
  // the single attempt. After the attempt, a failure stays empty for the life of the process.
  if (!s.tried && QGuiApplication::instance()) {
    s.tried = true;
    // Paths are tried in order. A missing file, a font the database rejects, or a font with no
    // family moves on to the next path.
    for (const QString& path : icons::fontPaths()) {
      if (!QFileInfo::exists(path)) continue;
      const int id = QFontDatabase::addApplicationFont(path);
      if (id < 0) continue;
      const QStringList fams = QFontDatabase::applicationFontFamilies(id);
      if (!fams.isEmpty()) {
        s.family = fams.first();
        break;
      }
    }
  }
  // Returns a reference into the static state, not a copy.
  return s.family;
}

void paintPlaceholder(QPainter* p, const QRectF& rect, const QColor& color, int size) {
  // For size 24 this gives a 16.8 px box with a 3.36 corner radius and a 2 px pen; the side is at
  // least 2 px and the pen at least 1 px.
  const qreal side = std::max<qreal>(2.0, size * 0.7);
  QRectF box(0, 0, side, side);
  box.moveCenter(rect.center());
  QColor c = color.isValid() ? color : QColor(0x88, 0x88, 0x88);
  // Drawn at 60% of the colour's own alpha, with grey when the colour is invalid.
  c.setAlphaF(c.alphaF() * 0.6f);
  QPen pen(c, std::max<qreal>(1.0, size / 12.0));
  // save and restore leave the caller's pen, brush and hints untouched.
  p->save();
  p->setRenderHint(QPainter::Antialiasing);
  p->setPen(pen);
  p->setBrush(Qt::NoBrush);
  p->drawRoundedRect(box, side / 5, side / 5);
  p->restore();
}

}  // namespace

namespace icons {

QStringList fontPaths() {
  return {
      QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/"
                     "MaterialIcons-Regular.ttf"),
      QCoreApplication::applicationDirPath() + QStringLiteral("/fonts/MaterialIcons-Regular.ttf"),
  };
}

bool available() { return !family().isEmpty(); }

void preload() {
  if (!QGuiApplication::instance()) return;
  // Warms the font database on a pool thread by listing the families; it does not register the
  // icon font, which family() leaves to its first caller.
  QThreadPool::globalInstance()->start([] { (void)QFontDatabase::families(); });
}

QFont font(int pixelSize) {
  QFont f;
  const QString& fam = family();
  if (!fam.isEmpty()) {
    f = QFont(fam);
    // NoFontMerging stops Qt from drawing a code point this family lacks with another font.
    f.setStyleStrategy(QFont::NoFontMerging);
  }
  // Without a family the default font is returned, still at the requested pixel size (at least 1).
  f.setPixelSize(std::max(1, pixelSize));
  return f;
}

Glyph glyph(QAnyStringView name) {
  // Looks up the UTF-8 bytes of the name. lower_bound finds the first entry not less than the key,
  // and only an exact match returns its code; an unknown name gives a null Glyph, which paint
  // draws as the placeholder.
  const QByteArray key = name.toString().toUtf8();
  auto it = std::lower_bound(std::begin(kTable), std::end(kTable), key,
                             [](const Entry& e, const QByteArray& k) { return k.compare(e.name) > 0; });
  if (it == std::end(kTable) || key.compare(it->name) != 0) return Glyph();
  return Glyph(it->code);
}

QStringList names() {
  QStringList out;
  out.reserve(qsizetype(std::size(kTable)));
  // Names come out in table order, which is sorted.
  for (const Entry& e : kTable) out << QString::fromLatin1(e.name);
  return out;
}

void paint(QPainter* p, const QRectF& rect, Glyph g, const QColor& color, int size) {
  if (!p || size <= 0) return;
  // A null glyph or a missing font draws the placeholder in rect at the same size.
  if (g.isNull() || !available()) {
    paintPlaceholder(p, rect, color, size);
    return;
  }
  p->save();
  p->setRenderHint(QPainter::TextAntialiasing);
  p->setFont(font(size));
  p->setPen(color.isValid() ? color : QColor(0x88, 0x88, 0x88));
  const char32_t cp = g.code;
  // Draws one code point, centred in rect; a code point above U+FFFF is converted to a surrogate
  // pair.
  p->drawText(rect, Qt::AlignCenter, QString::fromUcs4(&cp, 1));
  p->restore();
}

QPixmap pixmap(Glyph g, const QColor& color, int size, qreal dpr) {
  size = std::max(1, size);
  // A ratio of 0 or less falls back to 1. The pixmap has size × ratio device pixels, so a 24 px
  // glyph at 2.0 is 48 x 48, and it is painted in logical coordinates 0..size.
  dpr = dpr > 0 ? dpr : 1.0;
  QPixmap pm(QSize(size, size) * dpr);
  pm.setDevicePixelRatio(dpr);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  paint(&p, QRectF(0, 0, size, size), g, color, size);
  return pm;
}

QPixmap pixmap(QAnyStringView name, const QColor& color, int size, qreal dpr) {
  return pixmap(glyph(name), color, size, dpr);
}

QIcon icon(Glyph g, const QColor& color, int size) {
  QIcon out;
  // Adds renderings at ratios 1 and 2 of the same logical size.
  out.addPixmap(pixmap(g, color, size, 1.0));
  out.addPixmap(pixmap(g, color, size, 2.0));
  return out;
}

QIcon icon(QAnyStringView name, const QColor& color, int size) { return icon(glyph(name), color, size); }

void setFontMissingForTest(bool missing) {
  // Affects only later calls to family(). A family already loaded is kept and used again once
  // missing is cleared.
  state().forcedMissing = missing;
}

}  // namespace icons

QString assetPath(const QString& path) {
  // An empty path comes back unchanged.
  if (path.isEmpty()) return path;
  const QFileInfo fi(path);
  // Absolute paths, and relative paths that exist from the working directory, are used as given.
  // Otherwise the same relative path beside the executable is preferred when it exists. Without an
  // application object, or when neither exists, the path is returned as given.
  if (fi.isAbsolute() || fi.exists()) return path;
  if (!QCoreApplication::instance()) return path;
  const QString beside = QDir(QCoreApplication::applicationDirPath()).filePath(path);
  return QFileInfo::exists(beside) ? beside : path;
}

}  // namespace qor
