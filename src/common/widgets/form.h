// Form validation for the kit's fields. A field with a validator is a
// FormField; a screen validates every field inside a widget at once:
//
//   if (!validateForm(_form)) return;      // each failing field shows its message
//   setFormAutoValidate(_form, true);      // validate each field as the user edits it
//
// Without auto-validation a field's message stays until the next validation.
#pragma once

#include "common/utils/validator.h"

#include <QString>

class QWidget;

namespace qor {

class FormField {
 public:
  virtual ~FormField() = default;
  // Runs the validator, shows or clears the message; true when the text passes
  // (always without a validator).
  virtual bool validate() = 0;
  // The message shown now; empty when none.
  virtual QString errorText() const = 0;
  // Removes the message.
  virtual void resetValidation() = 0;
  // Validate after every edit of the user.
  virtual void setAutoValidate(bool on) = 0;
};

// Validates every FormField inside `root` (root included), all of them, so
// that each failing one shows its message. True when all pass.
bool validateForm(QWidget* root);
void resetForm(QWidget* root);
void setFormAutoValidate(QWidget* root, bool on);

}  // namespace qor
