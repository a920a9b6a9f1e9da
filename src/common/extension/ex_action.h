// Controls of an action (common/frame/action.h): off while it runs.
#pragma once

#include "common/frame/action.h"
#include "common/frame/load_state.h"

#include <QWidget>

#include <functional>

namespace qor::ex {

// Keeps `control` enabled only while `action` (its run of `key`) is not under
// way and `allowed` (when given) holds, now and at every start and end of a
// run, for as long as the control lives. A control that had focus when its
// action started gets it back once the action has ended (see parkFocus).
// Returns `control`.
QWidget* offWhileRunning(QWidget* control, const Action& action, std::function<bool()> allowed = {},
                         qint64 key = Action::kWhole);

// The same, and only while `state` shows its record as current: a record
// still loading, never shown or shown before a reload that failed (it may
// have moved on) is not acted on.
QWidget* offWhileRunning(QWidget* control, const Action& action, const LoadState& state,
                         std::function<bool()> allowed = {}, qint64 key = Action::kWhole);

}  // namespace qor::ex
