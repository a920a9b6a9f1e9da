// An icon from a glyph, an SVG file or a picture file; and an icon with a
// small text.
//
//   new IconWidget(IconWidgetType::icon, {.icon = icons::glyph("search"), .size = 24});
//   new IconWidget(IconWidgetType::svg, {.path = "assets/svgs/login_user.svg", .size = 24});
//   IconWidget::glyph("delete", 18, QColor(0xFF5722));
//   new IconTextWidget(12, {.text = "5"});                       // the star glyph, 12 px
//
// Colours: a glyph in `color` or else the theme's secondary colour; an SVG
// painted in one colour (source-in) with `color` or else the on-surface
// colour; a picture scaled to fit, tinted (source-in) only when `color` is
// given. A file that cannot be read draws nothing; a glyph that the font
// lacks draws a neutral placeholder.
#pragma once

#include "common/widgets/icons.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QWidget>

#include <optional>

namespace qor {

class TextWidget;

enum class IconWidgetType { icon, svg, image };

// Designated initialisers must follow this order of fields.
struct IconWidgetOptions {
  Glyph icon{};                    // type icon
  QString path{};                  // types svg and image: an asset path
  int size = 24;
  std::optional<QColor> color{};
};

class IconWidget : public QWidget {
  Q_OBJECT
 public:
  IconWidget(IconWidgetType type, const IconWidgetOptions& o, QWidget* parent = nullptr);

  // A glyph icon by name.
  static IconWidget* glyph(const QString& name, int size, std::optional<QColor> color = {},
                           QWidget* parent = nullptr);

  IconWidgetType type() const { return _type; }
  Glyph icon() const { return _glyph; }
  QString path() const { return _path; }
  int iconSize() const { return _size; }
  // The colour the icon is painted in (invalid for an untinted picture).
  QColor color() const;
  // The picture as painted (device pixel ratio 1); null when the file is missing.
  QPixmap rendered() const;

  QSize sizeHint() const override { return QSize(_size, _size); }

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  QPixmap _render(qreal dpr) const;

  IconWidgetType _type;
  Glyph _glyph;
  QString _path;
  int _size;
  std::optional<QColor> _color;
  mutable QPixmap _cache;
  mutable qreal _cacheDpr = 0;
};

// Designated initialisers must follow this order of fields.
struct IconTextWidgetOptions {
  QWidget* icon = nullptr;      // the leading part; none: an icon of iconData
  QString text{};
  std::optional<Glyph> iconData{};  // none: the star glyph
  std::optional<int> iconSize{};    // none: 12
  std::optional<int> gap{};         // none: 5
};

class IconTextWidget : public QWidget {
  Q_OBJECT
 public:
  explicit IconTextWidget(int fontSize, const IconTextWidgetOptions& o = {},
                          QWidget* parent = nullptr);

  QWidget* leading() const { return _leading; }
  TextWidget* textWidget() const { return _text; }

 private:
  QWidget* _leading = nullptr;
  TextWidget* _text = nullptr;
};

}  // namespace qor
