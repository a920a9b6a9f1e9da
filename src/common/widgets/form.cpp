#include "common/widgets/form.h"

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
