// A form text field with a leading icon (the login fields).
//
//   auto* icon = new IconWidget(IconWidgetType::svg, {.path = "assets/svgs/login_user.svg", .size = 24});
//   new TextFormWidget(&c->acctCtl, icon, "手机号/邮箱",
//                      {.validator = valRequired(20), .autofocus = true});
//
// The obscuring of the text is taken from `obscure` once, when the widget is
// made. The validator runs when the enclosing form validates (form.h); its
// message shows below the field.
#pragma once

#include "common/frame/obs.h"
#include "common/widgets/form.h"

#include <QString>
#include <QWidget>

namespace qor {

class TextWidget;
namespace detail {
class TextField;
}

// Designated initialisers must follow this order of fields.
struct TextFormWidgetOptions {
  Validator validator{};
  bool autofocus = false;
  int fontSize = 16;
  bool obscure = false;
  bool readOnly = false;
};

class TextFormWidget : public QWidget, public detail::ValidatedField {
  Q_OBJECT
 public:
  // Takes ownership of `prefixIcon` (may be none).
  TextFormWidget(Obs<QString>* controller, QWidget* prefixIcon, const QString& hint,
                 const TextFormWidgetOptions& o = {}, QWidget* parent = nullptr);

  QString text() const;
  detail::TextField* field() const { return _field; }
  QWidget* prefixIcon() const { return _prefix; }
  bool isObscured() const { return _obscure; }
  bool isReadOnly() const { return _readOnly; }


 protected:
  QString fieldText() const override { return text(); }
  void showEvent(QShowEvent* e) override;

 private:

  detail::TextField* _field = nullptr;
  QWidget* _prefix = nullptr;
  bool _autofocus;
  bool _obscure;
  bool _readOnly;
  bool _focused = false;
};

}  // namespace qor
