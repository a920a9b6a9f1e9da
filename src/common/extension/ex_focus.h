// Keyboard focus on the screens: the order Tab follows and the widget a screen
// gives focus to when it is shown.
//
// Tab follows what a person sees, not the order the widgets were made in: the
// children of each widget are taken line by line from the top (widgets whose
// vertical extents overlap share a line), left to right in a line, and each
// child's own children come before its next sibling. So an app bar comes
// before the rail and the rail before the content beside it, and a button
// made anew each second keeps its place.
#pragma once

#include <QList>
#include <functional>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QPainter;

namespace qor::ex {

// A tap target (ex::onTap, ex::inkWell) takes focus with Tab, shows a ring of
// this width in the primary colour while focused, and taps on Space and Enter.
inline constexpr int kFocusRingWidth = 2;

// The one focus ring of the console, painted by every control in `r` (its
// own box or a row's): a line of kFocusRingWidth in the primary colour with a
// thin line of the surface colour inside it, so that it shows on the surface
// and on a control filled with the primary colour alike, in either theme.
void paintFocusRing(QPainter& p, const QRectF& r, qreal radius = 4);
// Shows the ring over `target` (above its children) while it has focus, for a
// control that does not paint one itself. Returns `target`.
QWidget* ringWhileFocused(QWidget* target, qreal radius = 4);
// A control that paints the ring itself is marked with this property.
inline constexpr char kOwnFocusRingProperty[] = "qorOwnFocusRing";
// From now on every button and combo box of the application that paints no
// ring of its own (a plain Qt button of a dialog, a tab) shows the ring while
// it has focus. Called once at start-up.
void ringFocusedControls();
// Marks the control that Escape activates on its screen (a back arrow, "关闭").
inline constexpr char kEscapeProperty[] = "qorEscape";
// Marks a widget that takes taps on its own (a painted tile) as a tap target.
inline constexpr char kTapTargetProperty[] = "qorTapTarget";

// Whether `w` is the wrapper of a tap (made by onTap or inkWell) or is marked
// with kTapTargetProperty.
bool isTapTarget(const QWidget* w);
// Presses a button or runs a tap target's tap; false for anything else.
bool activate(QWidget* w);
// Marks `control` as what Escape does on its screen; returns it.
QWidget* markEscape(QWidget* control);
// Activates the first shown control below `root` marked by markEscape; false
// when there is none.
bool escape(QWidget* root);

// Whether Tab stops at `w` now: shown, enabled, taking focus by Tab, with a
// size, and not standing in for another widget (a focus proxy).
bool isTabStop(const QWidget* w);

// The tab stops below `root`, in the order Tab visits them.
QList<QWidget*> tabStops(QWidget* root);

// The stop after (or before) `from` among the tab stops of `root`, wrapping
// round; null when `root` has none.
QWidget* nextTabStop(QWidget* root, QWidget* from, bool next);

// Scrolls every scroll area around `w` so that `w` shows.
void reveal(QWidget* w);

// Enter presses `b` while it has focus, as Space does (a plain Qt button
// takes Space only), unless `inert` says the button does nothing now.
// Returns `b`.
QAbstractButton* pressOnEnter(QAbstractButton* b, std::function<bool()> inert = {});

// Marks the current item of a group (the chosen area on the rail).
inline constexpr char kCurrentProperty[] = "qorCurrent";

// What a screen focuses when it is shown: its first text field (or list or
// tree), else its first tap target (a tile, a row), else its current item
// (kCurrentProperty), else its first tab stop. Null when it has none.
QWidget* firstFocus(QWidget* screen);
// Whether firstFocus would choose a field or a tap target (not just any stop).
bool isPreferredFocus(const QWidget* w);

// Marks a row of a list with the key of the record it shows (its id as
// text): a name path through the row finds the row of the same record in a
// copy made anew, wherever that row stands now, and the row at its place
// when the record has left.
inline constexpr char kRecordKeyProperty[] = "qorRecordKey";

// The object names from `root` (not included) down to `w`: where a control
// stands, to be found again in a copy of `root` made anew.
QStringList namePath(const QWidget* root, const QWidget* w);
// The shown widget below `root` reached by `path`, name by name; null if none.
QWidget* byNamePath(QWidget* root, const QStringList& path);
// Gives focus to `to`, or, while a layer holds focus for `from` (or for
// nothing), hands the hold on to `to` instead.
void refocus(QWidget* from, QWidget* to);

// A layer that takes focus for a while on behalf of another widget (the
// blocking overlay, from the button that saved) says so here: until it ends
// the hold, that widget counts as focused. A part made anew meanwhile passes
// the hold on to its new copy, so the layer gives focus back to that one.
// holdFocus(nullptr, ...) or a new holder ends the hold.
void holdFocus(QWidget* holder, QWidget* owner);
// The widget that `holder` holds focus for; null when it holds none (or its
// owner has gone).
QWidget* heldFocusOf(const QWidget* holder);
// The widget that counts as focused: the one held for, while the holder has
// focus, else the focused widget.
QWidget* focusOwner();
// A hold for `from` is from now on a hold for `to`.
void passHeldFocus(QWidget* from, QWidget* to);
// The focused `owner` is being disabled (a row's buttons while its action
// runs): focus waits on `on` (its screen), holding it for `owner`, and goes
// back to `owner`, or to the copy a rebuild makes of it, once that takes
// focus again. Focus moved on meanwhile ends the wait.
void parkFocus(QWidget* on, QWidget* owner);

}  // namespace qor::ex
