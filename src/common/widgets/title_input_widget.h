// A title, a one-field form input and a note behind it, in a fitted row.
//
//   new TitleInputWidget("库存", 120, &c->stockCtl,
//                        {.note = "已发 3 份", .numeric = true,
//                         .onChanged = [c](const QString& t) { c->onChanged(t); }});
//   new TitleInputWidget("名称", 210, &c->nameCtl, {.maxLength = 12});
//
// Input filter: with `numeric` only digits and "." are kept (anything else is
// dropped as it is typed or pasted) and no length limit applies; otherwise
// `maxLength` above 0 limits the text to that many characters. `onChanged`
// runs on every edit of the user that changes the text; the validator runs
// when the enclosing form validates (form.h).
#pragma once

#include "common/frame/obs.h"
#include "common/widgets/form.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace qor {

class TextWidget;
namespace detail {
class TextField;
}

// Designated initialisers must follow this order of fields.
struct TitleInputWidgetOptions {
  std::optional<QString> note{};
  int fontSize = 15;
  std::optional<int> titleWidth{};  // none: the title's own width
  int gap = 7;
  int maxLines = 1;
  bool numeric = false;
  int maxLength = 0;              // 0: no limit
  Validator validator{};
  bool obscure = false;
  std::function<void(const QString&)> onChanged{};
};

class TitleInputWidget : public QWidget, public detail::ValidatedField {
  Q_OBJECT
 public:
  // `controller` holds the field's text (may be none: the field keeps its own).
  TitleInputWidget(const QString& title, int inputWidth, Obs<QString>* controller,
                   const TitleInputWidgetOptions& o = {}, QWidget* parent = nullptr);

  QString text() const;
  detail::TextField* field() const { return _field; }
  TextWidget* titleText() const { return _title; }
  TextWidget* noteText() const { return _note; }
  bool isNumeric() const { return _numeric; }
  void setOnChanged(std::function<void(const QString&)> fn) { _onChanged = std::move(fn); }

 protected:
  QString fieldText() const override { return text(); }

 private:
  detail::TextField* _field = nullptr;
  TextWidget* _title = nullptr;
  TextWidget* _note = nullptr;
  bool _numeric;
  std::function<void(const QString&)> _onChanged{};
};

}  // namespace qor
