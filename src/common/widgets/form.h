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

class TextWidget;

namespace detail {

// A FormField that checks one text with a validator and shows the message in
// a small error text below it (made by makeErrorText, placed by the field).
class ValidatedField : public FormField {
 public:
  explicit ValidatedField(Validator validator) : _validator(std::move(validator)) {}

  bool validate() override;
  QString errorText() const override;
  void resetValidation() override { showError({}); }
  void setAutoValidate(bool on) override { _autoValidate = on; }

 protected:
  // The text the validator checks.
  virtual QString fieldText() const = 0;
  // The error text, hidden until a message shows; the field lays it out.
  TextWidget* makeErrorText();
  // After an edit of the user: validates when auto-validation is on.
  void editedByUser() {
    if (_autoValidate) validate();
  }
  void showError(const QString& msg);

 private:
  Validator _validator;
  TextWidget* _error = nullptr;
  bool _autoValidate = false;
};

}  // namespace detail

// Validates every FormField inside `root` (root included), all of them, so
// that each failing one shows its message. True when all pass.
bool validateForm(QWidget* root);
void resetForm(QWidget* root);
void setFormAutoValidate(QWidget* root, bool on);

}  // namespace qor
