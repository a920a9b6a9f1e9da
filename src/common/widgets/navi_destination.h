// What the rails share: the main window's and the areas' own. A destination
// is a glyph and, while its rail is extended, its label beside it; a rail
// paints its surface with the shadow along its right edge.
#pragma once

#include "common/consts/mods.h"

#include <QAbstractButton>
#include <QString>
#include <QWidget>

#include <functional>

namespace qor {

// A rail's measures: collapsed it shows the glyphs only, extended their labels
// too; the shadow along its right edge is the elevation wide.
inline constexpr int kRailCollapsedWidth = 80;
inline constexpr int kRailExtendedWidth = 180;
inline constexpr int kRailElevation = 5;
inline constexpr int kRailIconSize = 24;

// An entry of a rail: its label and glyph; on the main window's rail also the
// area it opens, the right its check asks for and whether only the platform
// has it.
struct NaviArea {
  QString label;
  QString glyph;    // Material glyph name
  QString page;     // the area page's class name
  QorMods mod;      // what its access check asks for
  bool platformOnly;
  std::function<QWidget*()> build = {};  // the area's page, when it is first shown
};

// One destination of a rail: its glyph and, when the rail is extended, its
// label beside it.
class NaviDestination : public QAbstractButton {
  Q_OBJECT
 public:
  NaviDestination(int index, const NaviArea& area, QWidget* parent = nullptr);

  int index() const { return _index; }
  QString label() const { return _area.label; }
  QString glyph() const { return _area.glyph; }
  bool isSelected() const { return _selected; }
  // True while the click being sent comes from a pointer, not a key.
  bool isPointing() const { return _pointing; }
  void setSelected(bool on);
  void setExtended(bool on);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent*) override;
  void enterEvent(QEnterEvent*) override;
  void leaveEvent(QEvent*) override;
  void keyPressEvent(QKeyEvent*) override;
  void mouseReleaseEvent(QMouseEvent*) override;

 private:
  int _index;
  NaviArea _area;
  bool _pointing = false;
  bool _selected = false;
  bool _extended = false;
  bool _hovered = false;
};

// Paints a rail's surface and the soft shadow along its right edge
// (kRailElevation wide), from a paint event of `rail`.
void paintRailSurface(QWidget* rail);

}  // namespace qor
