/*
 * Turns a ColorScheme into a full theme: a QPalette, a style sheet for tooltips, menus and scroll
 * bars, app bar colours and two body text styles. light() and dark() each build their theme once
 * and keep it for the program's life. apply() points the shared active theme at one of them and,
 * when a QApplication is running, sets Fusion on the first call and then the palette and style
 * sheet. active() gives light until apply() is called.
 */
#include "common/style/theme.h"

#include <QApplication>
#include <QStyle>
#include <QStyleFactory>

namespace qor {

namespace {

// Only ever points at a function-static theme of light() or dark(), so it stays valid for the
// program's life; null until apply() runs.
const AppTheme* gActive = nullptr;

QString css(const QColor& c) {
  // Opaque colours go out as #rrggbb; others as rgba() with the alpha as its 0 to 255 integer.
  if (c.alpha() == 255) return c.name();
  return QStringLiteral("rgba(%1,%2,%3,%4)")
      .arg(c.red())
      .arg(c.green())
      .arg(c.blue())
      .arg(c.alpha());
}

// Takes the colour by value, so the caller's copy keeps its alpha; opacity runs from 0 to 1.
QColor withAlpha(QColor c, double opacity) {
  c.setAlphaF(float(opacity));
  return c;
}

// `c` at `opacity` over `ground`, as one opaque colour.
QColor over(const QColor& ground, const QColor& c, double opacity) {
  // Linear blend rounded to nearest, e.g. ground 255, colour 0, opacity 0.12: 255 - 30.6 + 0.5 =
  // 224.9, giving 224; the result has full alpha.
  auto mix = [opacity](int a, int b) { return int(a + (b - a) * opacity + 0.5); };
  return QColor(mix(ground.red(), c.red()), mix(ground.green(), c.green()),
                mix(ground.blue(), c.blue()));
}

QPalette paletteOf(const ColorScheme& s) {
  QPalette p;
  auto set = [&p](QPalette::ColorRole role, const QColor& c) { p.setColor(role, c); };
  set(QPalette::Window, s.surface);
  set(QPalette::WindowText, s.onSurface);
  set(QPalette::Base, s.surface);
  set(QPalette::AlternateBase, s.surfaceContainerLow);
  set(QPalette::Text, s.onSurface);
  set(QPalette::PlaceholderText, s.onSurfaceVariant);
  set(QPalette::Button, s.surfaceContainerLow);
  set(QPalette::ButtonText, s.primary);
  set(QPalette::BrightText, s.error);
  set(QPalette::ToolTipBase, s.inverseSurface);
  set(QPalette::ToolTipText, s.onInverseSurface);
  set(QPalette::Highlight, s.primary);
  set(QPalette::HighlightedText, s.onPrimary);
  set(QPalette::Link, s.primary);
  set(QPalette::LinkVisited, s.tertiary);
  set(QPalette::Light, s.surfaceContainerLowest);
  set(QPalette::Midlight, s.surfaceContainerLow);
  set(QPalette::Mid, s.outlineVariant);
  set(QPalette::Dark, s.outline);
  set(QPalette::Shadow, s.shadow);
  // Disabled content: on-surface at 38 %, containers at 12 %.
  const QColor off = withAlpha(s.onSurface, 0.38);
  // The two-argument setColor above filled every colour group, so only the Disabled group is
  // overridden here and Active and Inactive keep the scheme colours.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText,
                    QPalette::HighlightedText, QPalette::PlaceholderText}) {
    p.setColor(QPalette::Disabled, role, off);
  }
  // Opaque: the style makes a button's colour opaque before it draws, and a
  // translucent one comes out as a dark box that hides its label (the file
  // dialogs' disabled "Open").
  p.setColor(QPalette::Disabled, QPalette::Button, over(s.surface, s.onSurface, 0.12));
  // Unlike the disabled button, the disabled highlight is left translucent.
  p.setColor(QPalette::Disabled, QPalette::Highlight, withAlpha(s.onSurface, 0.12));
  return p;
}

// Only what the palette cannot express; widgets of the kit style themselves
// on top of it (a widget's own sheet wins over this one).
QString styleSheetOf(const ColorScheme& s) {
  // The single arg() call fills %1 to %9 in order, so the argument list must keep the
  // placeholders' order.
  return QStringLiteral(
             "QToolTip{color:%1;background:%2;border:none;padding:4px 8px;border-radius:4px;}"
             "QMenu{background:%3;color:%4;border:1px solid %5;padding:4px 0;}"
             "QMenu::item{padding:6px 24px 6px 16px;}"
             "QMenu::item:selected{background:%6;}"
             "QMenu::item:disabled{color:%7;}"
             "QScrollBar:vertical{background:transparent;width:10px;margin:0;}"
             "QScrollBar:horizontal{background:transparent;height:10px;margin:0;}"
             "QScrollBar::handle{background:%8;border-radius:4px;margin:1px;}"
             "QScrollBar::handle:vertical{min-height:24px;}"
             "QScrollBar::handle:horizontal{min-width:24px;}"
             "QScrollBar::handle:hover{background:%9;}"
             "QScrollBar::add-line,QScrollBar::sub-line{width:0;height:0;}"
             "QScrollBar::add-page,QScrollBar::sub-page{background:transparent;}")
      .arg(css(s.onInverseSurface), css(s.inverseSurface), css(s.surfaceContainer),
           css(s.onSurface), css(s.outlineVariant), css(withAlpha(s.onSurface, 0.08)),
           css(withAlpha(s.onSurface, 0.38)), css(withAlpha(s.outline, 0.5)), css(s.outline));
}

// Weight is fixed at 400; the letter spacing is absolute, in pixels, not a percentage of the font.
TextStyle body(int px, int lineHeight, double letterSpacing, const QColor& color) {
  TextStyle t = TextStyle::of(px, 400, color);
  t.lineHeight = lineHeight;
  t.font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return t;
}

}  // namespace

QFont AppBarStyle::titleFont() const {
  // Only the font is kept; titleColor is applied separately, not through this style.
  return TextStyle::of(titleSize, titleWeight).font;
}

// Builds a new theme on every call; light() and dark() call it once each.
AppTheme AppTheme::build(const ColorScheme& scheme) {
  AppTheme t;
  t.scheme = scheme;
  t.palette = paletteOf(scheme);
  t.styleSheet = styleSheetOf(scheme);
  t.appBar.iconColor = scheme.primary;
  t.appBar.titleColor = scheme.primary;
  t.appBar.background = scheme.surface;
  t.bodyLarge = body(16, 24, 0.5, scheme.onSurface);
  t.bodyMedium = body(14, 20, 0.25, scheme.onSurface);
  return t;
}

const AppTheme& AppTheme::light() {
  // A function-local static is built on the first call only, even when several threads ask at
  // once.
  static const AppTheme t = build(lightColorScheme());
  return t;
}

const AppTheme& AppTheme::dark() {
  static const AppTheme t = build(darkColorScheme());
  return t;
}

const AppTheme& AppTheme::active() { return gActive ? *gActive : light(); }

bool AppTheme::isDark() { return active().scheme.dark; }

void AppTheme::apply(bool dark) {
  const AppTheme& t = dark ? AppTheme::dark() : AppTheme::light();
  // Set before the application check, so active() and isDark() follow the choice even when no
  // widgets exist.
  gActive = &t;
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (!app) return;  // no widgets to style (tests of the core, tools)
  // Once a style sheet is on, style() is the sheet's own style: remember instead.
  static bool fusion = false;
  // The flag is shared across calls and set even when Fusion cannot be created, so the style is
  // tried at most once.
  if (!fusion) {
    if (QStyle* s = QStyleFactory::create(QStringLiteral("Fusion"))) QApplication::setStyle(s);
    fusion = true;
  }
  // The palette goes on first, then the sheet, which only adds what the palette cannot express.
  QApplication::setPalette(t.palette);
  app->setStyleSheet(t.styleSheet);
}

}  // namespace qor
