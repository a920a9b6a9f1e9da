/*
 * Ties a control's enabled state to whether an action is running, plus optional conditions. The
 * state is applied once at once and again on every change signal.
 */
#include "common/extension/ex_action.h"

#include <QPointer>

namespace qor::ex {

QWidget* offWhileRunning(QWidget* control, const Action& action, std::function<bool()> allowed,
                         qint64 key) {
  if (!control) return control;
  // A QPointer lets the lambda see a destroyed action as null and disable the control.
  QPointer<const Action> a(&action);
  auto apply = [control, a, allowed = std::move(allowed), key] {
    // Disabling the focused control parks focus on its screen until it is
    // enabled again (the screen stack does that).
    control->setEnabled(a && !a->running(key) && (!allowed || allowed()));
  };
  apply();
  // The control is the connection's context, so the connection ends when the control is destroyed.
  QObject::connect(&action, &Action::changed, control, apply);
  return control;
}

QWidget* offWhileRunning(QWidget* control, const Action& action, const LoadState& state,
                         std::function<bool()> allowed, qint64 key) {
  if (!control) return control;
  QPointer<const Action> a(&action);
  QPointer<const LoadState> s(&state);
  auto apply = [control, a, s, allowed = std::move(allowed), key] {
    // The control is also off until the load state reports it is shown, or once that state is
    // destroyed.
    control->setEnabled(a && s && s->shown() && !a->running(key) && (!allowed || allowed()));
  };
  apply();
  QObject::connect(&action, &Action::changed, control, apply);
  QObject::connect(&state, &LoadState::changed, control, apply);
  return control;
}

}  // namespace qor::ex
