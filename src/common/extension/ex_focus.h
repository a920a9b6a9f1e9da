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
#include <QWidget>

class QAbstractButton;

namespace qor::ex {

// A tap target (ex::onTap, ex::inkWell) takes focus with Tab, shows a ring of
// this width in the primary colour while focused, and taps on Space and Enter.
inline constexpr int kFocusRingWidth = 2;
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
// takes Space only). Returns `b`.
QAbstractButton* pressOnEnter(QAbstractButton* b);

// Marks the current item of a group (the chosen area on the rail).
inline constexpr char kCurrentProperty[] = "qorCurrent";

// What a screen focuses when it is shown: its first text field (or list or
// tree), else its first tap target (a tile, a row), else its current item
// (kCurrentProperty), else its first tab stop. Null when it has none.
QWidget* firstFocus(QWidget* screen);
// Whether firstFocus would choose a field or a tap target (not just any stop).
bool isPreferredFocus(const QWidget* w);

}  // namespace qor::ex
