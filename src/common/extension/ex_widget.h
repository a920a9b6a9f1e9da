// Layout helpers for screens built in code. Each helper takes a widget, puts it
// inside a small wrapper widget (padding, fixed size, alignment, painting,
// gestures) and returns the wrapper, which takes ownership of the widget; the
// caller places the wrapper like any widget. A null widget stands for an empty
// one. Rows, columns and stacks are in ex_list.h.
//
//   using namespace qor;
//   QWidget* cell = ex::padding(label, {.horizontal = 10, .left = 3});  // 3 | 10, 0 above/below
//   QWidget* save = ex::tight(button);                                   // exactly 100 x 35
//   QWidget* tile = ex::card(ex::padding(content, Pad::all(10)));
//   ex::onTap(tile, [this] { _open(); });
//
// or the same, chained (ExWidget converts to QWidget*):
//
//   layout->addWidget(ExWidget(label).padding({.vertical = 8}).alignLeft().onTap(fn));
//
// Sizes are in device-independent pixels. `expanded` and `positioned` do not
// wrap: they mark the widget for the row, column or stack that receives it.
#pragma once

#include <QColor>
#include <QMargins>
#include <QPointF>
#include <QWidget>

#include <functional>
#include <optional>

class QLayout;

namespace qor {

// Padding. `value` pads every side; otherwise each side takes its own value,
// else `horizontal` (left, right) or `vertical` (top, bottom), else 0.
// Designated initialisers must follow this order of fields.
struct Pad {
  std::optional<int> value{};
  std::optional<int> horizontal{};
  std::optional<int> vertical{};
  std::optional<int> left{};
  std::optional<int> top{};
  std::optional<int> right{};
  std::optional<int> bottom{};

  static Pad all(int v) { return Pad{.value = v}; }
  static Pad symmetric(int horizontal, int vertical) {
    return Pad{.horizontal = horizontal, .vertical = vertical};
  }
  QMargins margins() const;
};

// Limits of a box: at most maxWidth / maxHeight, exactly width / height (an
// exact size beyond its limit is held to the limit).
struct Box {
  std::optional<int> width{};
  std::optional<int> height{};
  std::optional<int> maxWidth{};
  std::optional<int> maxHeight{};
};

struct Border {
  QColor color{};
  qreal width = 1;
};

struct Shadow {
  QColor color{};
  QPointF offset{};
  qreal blur = 0;
};

// What `decorated` paints: a fill (none when invalid), a border, a shadow.
struct Decoration {
  QColor color{};
  std::optional<Border> border{};
  std::optional<Shadow> shadow{};
};

// Distances of a positioned widget from the edges of its stack; a widget keeps
// its own size and is placed by the sides that are given (right before left,
// bottom before top when both are).
struct Anchor {
  std::optional<int> left{};
  std::optional<int> top{};
  std::optional<int> right{};
  std::optional<int> bottom{};
};

namespace ex {

// Properties that the row, column and stack builders read.
inline constexpr char kFlexProperty[] = "qorFlex";
inline constexpr char kAnchorProperty[] = "qorAnchor";  // an Anchor
inline constexpr char kGapProperty[] = "qorGap";

QWidget* padding(QWidget* w, const Pad& pad);
QWidget* width(QWidget* w, int v);
QWidget* height(QWidget* w, int v);
QWidget* constrained(QWidget* w, const Box& box);
QWidget* tight(QWidget* w);      // exactly 100 x 35 (a button)
QWidget* tightSize(QWidget* w);  // exactly 30 x 30 (a progress ring)

// Takes `flex` shares of the space a row or column has left (its content size
// is then ignored along that axis). Marks and returns `w` itself.
QWidget* expanded(QWidget* w, int flex = 1);
int flexOf(const QWidget* w);  // 0 when not expanded

// Fills the space it gets and places `w` at its own size at `a` in it.
QWidget* align(QWidget* w, Qt::Alignment a);
QWidget* alignLeft(QWidget* w);    // left, vertically centred
QWidget* alignRight(QWidget* w);   // right, vertically centred
QWidget* alignCenter(QWidget* w);
QWidget* center(QWidget* w);       // the same as alignCenter

// Placed in a stack (ex::toStack) by `a`; by default 0 from the right and 8
// from the bottom. Marks and returns `w` itself.
QWidget* positioned(QWidget* w, const Anchor& a = {.right = 0, .bottom = 8});
std::optional<Anchor> anchorOf(const QWidget* w);

// `w` at its own size, not scaled, left and vertically centred, cut off where
// it does not fit the space it gets.
QWidget* fittedBox(QWidget* w);
// `w` cut to the ellipse of its rectangle.
QWidget* clipOval(QWidget* w);

QWidget* backgroundColor(QWidget* w, const QColor& c);
QWidget* decorated(QWidget* w, qreal radius, const Decoration& d);
// A card: `color` (else the theme's surface), corner radius 5, a shadow in the
// theme's outline colour at 15 %, 3 down, blur 8.
QWidget* card(QWidget* w, const QColor& color = {});

// Gestures anywhere in the wrapper's area, transparent parts included; widgets
// inside that take the mouse themselves (buttons, fields) keep their clicks.
// The callback runs when the gesture ends and may rebuild or delete the tapped
// widgets. Tap and long press on the same widget share one wrapper:
// ex::onTap(ex::onLongPress(w, g), f).
QWidget* onTap(QWidget* w, std::function<void()> fn);
QWidget* onLongPress(QWidget* w, std::function<void()> fn);  // held 500 ms
// A tap with a ripple (200 ms) and a hover tint drawn under the content, and
// the pointing-hand cursor.
QWidget* inkWell(QWidget* w, std::function<void()> fn);
// The same gestures on `w` itself, not wrapped, for a widget that is its own
// tap target (a row or a text that paints itself): `w` keeps its class and
// name, and its children that take the mouse keep their clicks. Return `w`.
// A double tap (left button) runs `fn` instead of a second tap.
QWidget* tapOn(QWidget* w, std::function<void()> fn);
QWidget* doubleTapOn(QWidget* w, std::function<void()> fn);

// An empty widget of exactly w x h.
QWidget* sizedBox(int w, int h);
// An empty gap of `extent` along the row or column it is placed in (0 across).
QWidget* space(int extent);

// Runs `fn` each time `w` is resized, for as long as `w` lives; with
// `afterLayout`, once the event loop has turned, after what the resize laid out.
void onResize(QWidget* w, std::function<void()> fn, bool afterLayout = false);

// Empties `layout` from item `from` on: each item is deleted and the widget it
// held is hidden and deleted once the event loop has turned (it may be the
// one whose tap or key led here).
void clearLayout(QLayout* layout, int from = 0);
// Deletes every item of `layout` and leaves their widgets to their parent: the
// destructor of a layout that keeps its own items calls it.
void dropItems(QLayout* layout);

}  // namespace ex

// The helpers of ex::, chained. Holds the outermost wrapper so far.
class ExWidget {
 public:
  explicit ExWidget(QWidget* w) : _w(w) {}

  ExWidget padding(const Pad& p) const { return ExWidget(ex::padding(_w, p)); }
  ExWidget width(int v) const { return ExWidget(ex::width(_w, v)); }
  ExWidget height(int v) const { return ExWidget(ex::height(_w, v)); }
  ExWidget constrained(const Box& b) const { return ExWidget(ex::constrained(_w, b)); }
  ExWidget tight() const { return ExWidget(ex::tight(_w)); }
  ExWidget tightSize() const { return ExWidget(ex::tightSize(_w)); }
  ExWidget expanded(int flex = 1) const { return ExWidget(ex::expanded(_w, flex)); }
  ExWidget align(Qt::Alignment a) const { return ExWidget(ex::align(_w, a)); }
  ExWidget alignLeft() const { return ExWidget(ex::alignLeft(_w)); }
  ExWidget alignRight() const { return ExWidget(ex::alignRight(_w)); }
  ExWidget alignCenter() const { return ExWidget(ex::alignCenter(_w)); }
  ExWidget center() const { return ExWidget(ex::center(_w)); }
  ExWidget positioned(const Anchor& a = {.right = 0, .bottom = 8}) const {
    return ExWidget(ex::positioned(_w, a));
  }
  ExWidget fittedBox() const { return ExWidget(ex::fittedBox(_w)); }
  ExWidget clipOval() const { return ExWidget(ex::clipOval(_w)); }
  ExWidget backgroundColor(const QColor& c) const { return ExWidget(ex::backgroundColor(_w, c)); }
  ExWidget decorated(qreal radius, const Decoration& d) const {
    return ExWidget(ex::decorated(_w, radius, d));
  }
  ExWidget card(const QColor& color = {}) const { return ExWidget(ex::card(_w, color)); }
  ExWidget onTap(std::function<void()> fn) const { return ExWidget(ex::onTap(_w, std::move(fn))); }
  ExWidget onLongPress(std::function<void()> fn) const {
    return ExWidget(ex::onLongPress(_w, std::move(fn)));
  }
  ExWidget inkWell(std::function<void()> fn) const {
    return ExWidget(ex::inkWell(_w, std::move(fn)));
  }

  QWidget* widget() const { return _w; }
  operator QWidget*() const { return _w; }

 private:
  QWidget* _w;
};

}  // namespace qor

Q_DECLARE_METATYPE(qor::Anchor)
