#include "common/widgets/form.h"

#include "common/extension/ex_focus.h"
#include "common/style/colors.h"
#include "common/widgets/text_widget.h"

#include <QWidget>

#include <algorithm>

namespace qor {

namespace {

// Gives focus to the field `w` (its text box), shown where it is scrolled
// out of view.
void focusField(QWidget* w) {
  if (!w || !w->isVisible()) return;
  QWidget* to = ex::isTabStop(w) ? w : ex::tabStops(w).value(0);
  if (!to) return;
  // Past a layer that holds focus meanwhile (a toast), to the field.
  ex::refocus(ex::focusOwner(), to);
  ex::reveal(to);
}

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

// A validation that fails gives focus to the first failing field (in Tab
// order), so that what is typed next mends it, not to "保存".
bool validateForm(QWidget* root) {
  QList<QWidget*> failed;
  eachField(root, [&failed](FormField* f) {
    if (!f->validate())
      if (auto* w = dynamic_cast<QWidget*>(f)) failed << w;
  });
  if (failed.isEmpty()) return true;
  // The first in the order Tab takes, else the first made.
  QWidget* first = failed.first();
  for (QWidget* stop : ex::tabStops(root)) {
    const auto at = std::find_if(failed.cbegin(), failed.cend(),
                                 [stop](QWidget* w) { return w == stop || w->isAncestorOf(stop); });
    if (at != failed.cend()) {
      first = *at;
      break;
    }
  }
  focusField(first);
  return false;
}

void resetForm(QWidget* root) {
  eachField(root, [](FormField* f) { f->resetValidation(); });
}

void setFormAutoValidate(QWidget* root, bool on) {
  eachField(root, [on](FormField* f) { f->setAutoValidate(on); });
}

}  // namespace qor
