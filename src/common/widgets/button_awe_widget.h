// The list-item button of the question editors: a wide outlined button with a
// glyph and a label, then (with showMove) move-down and move-up buttons, then
// a delete button.
//
//   new ButtonAweWidget(icons::glyph("note"), tpl.title, Qt::blue,
//                       {.showMove = true, .selected = i == c->tplIndex,
//                        .onPressed = [c, i] { c->onTapTpl(i); },
//                        .onDelete = [c, i] { c->onDelTpl(i); },
//                        .onUp = [c, i] { c->onUpTpl(i); },
//                        .onDown = [c, i] { c->onDownTpl(i); }});
#pragma once

#include "common/widgets/icons.h"

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>

namespace qor {

class ButtonWidget;
namespace detail {
class RaisedButton;
}

// Designated initialisers must follow this order of fields.
struct ButtonAweWidgetOptions {
  int height = 33;
  bool showMove = false;
  bool selected = false;
  std::function<void()> onPressed{};
  std::function<void()> onDelete{};
  std::function<void()> onUp{};    // only with showMove
  std::function<void()> onDown{};  // only with showMove
};

class ButtonAweWidget : public QWidget {
  Q_OBJECT
 public:
  // The fill of a selected item.
  static constexpr QRgb kSelectedFill = 0xFFBBDEFB;
  static constexpr QRgb kDeleteColor = 0xFFFF5722;  // deep orange

  ButtonAweWidget(Glyph icon, const QString& label, const QColor& color,
                  const ButtonAweWidgetOptions& o = {}, QWidget* parent = nullptr);

  QString label() const { return _label; }
  bool isSelected() const { return _selected; }
  detail::RaisedButton* mainButton() const { return _main; }
  ButtonWidget* upButton() const { return _up; }      // none without showMove
  ButtonWidget* downButton() const { return _down; }  // none without showMove
  ButtonWidget* deleteButton() const { return _delete; }

 private:
  QString _label;
  bool _selected;
  detail::RaisedButton* _main = nullptr;
  ButtonWidget* _up = nullptr;
  ButtonWidget* _down = nullptr;
  ButtonWidget* _delete = nullptr;
};

}  // namespace qor
