#include "common/widgets/form.h"

#include "common/style/colors.h"
#include "common/widgets/text_widget.h"

#include <QWidget>

namespace qor {

namespace {

template <class F>
void eachField(QWidget* root, F&& f) {
  if (!root) return;
  if (auto* field = dynamic_cast<FormField*>(root)) f(field);
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (auto* field = dynamic_cast<FormField*>(w)) f(field);
  }
}

}  // namespace

namespace detail {

bool ValidatedField::validate() {
  if (!_validator) {
    showError({});
    return true;
  }
  const std::optional<QString> msg = _validator(fieldText());
  showError(msg.value_or(QString()));
  return !msg;
}

QString ValidatedField::errorText() const {
  return !_error || _error->isHidden() ? QString() : _error->text();
}

TextWidget* ValidatedField::makeErrorText() {
  _error = new TextWidget(QString(), TextStyle::of(12, 400, AppColors::scheme().error),
                          {.maxLines = 2, .softWrap = true});
  _error->setObjectName(QStringLiteral("error"));
  _error->hide();
  return _error;
}

void ValidatedField::showError(const QString& msg) {
  if (!_error) return;
  _error->setText(msg);
  _error->setVisible(!msg.isEmpty());
}

}  // namespace detail

bool validateForm(QWidget* root) {
  bool ok = true;
  eachField(root, [&ok](FormField* f) { ok = f->validate() && ok; });
  return ok;
}

void resetForm(QWidget* root) {
  eachField(root, [](FormField* f) { f->resetValidation(); });
}

void setFormAutoValidate(QWidget* root, bool on) {
  eachField(root, [on](FormField* f) { f->setAutoValidate(on); });
}

}  // namespace qor
