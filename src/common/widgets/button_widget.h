// The kit's buttons, one type per look (ButtonWidgetType).
//
//   new ButtonWidget(ButtonWidgetType::primary,
//                    {.onPressed = [c] { c->onSignIn(); }, .text = "登录", .width = 120, .height = 40});
//   new ButtonWidget(ButtonWidgetType::icon,
//                    {.onPressed = fn, .icon = IconWidget::glyph("refresh", 20, Qt::blue),
//                     .width = 30, .height = 30});
//   ButtonWidget::flat("refresh", "刷新", [c] { c->getData(); });
//   ButtonWidget::textRoundFilled("确定", Qt::white, fn);
//
// A button without onPressed is inert (textFilled always is): it ignores taps,
// which go to what is under it, and keeps its background. `width` and `height`
// fix the outer box; without them the button takes its content's size.
//
// | type            | content | background        | overlay        | padding   | border  | radius   |
// | primary         | text    | color, or primary | default        | none      | none    | radius/6 |
// | flat            | child   | color, or none    | surfaceVariant | 5 across  | none    | radius/3 |
// | textIcon        | child   | color, or none    | surfaceVariant | 5         | none    | radius/3 |
// | textFilled      | child   | color, or none    | surfaceVariant | none      | none    | radius/3 |
// | textRoundFilled | child   | color, or none    | surfaceVariant | none      | outline | radius/0 |
// | icon            | icon    | color, or none    | surfaceVariant | none      | none    | stadium  |
// | iconText        | child   | color, or none    | surfaceVariant | 5         | none    | radius/3 |
#pragma once

#include "common/widgets/icons.h"
#include "common/widgets/raised_button.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

namespace qor {

enum class ButtonWidgetType { primary, flat, textIcon, textFilled, textRoundFilled, icon, iconText };

// Designated initialisers must follow this order of fields.
struct ButtonWidgetOptions {
  std::function<void()> onPressed{};  // none: inert
  QString text{};                     // the label of primary
  QWidget* child = nullptr;         // the content of the other types (owned)
  QWidget* icon = nullptr;          // the content of icon (owned)
  std::optional<qreal> radius{};      // ignored by icon
  std::optional<QColor> color{};      // background
  std::optional<int> width{};
  std::optional<int> height{};
};

struct ButtonFlatOptions {
  std::optional<QColor> color{};  // glyph and text; none: the primary colour
  std::optional<int> width{};
};

struct ButtonIconTextOptions {
  std::optional<QColor> color{};  // none: on-primary-container
};

class ButtonWidget : public detail::RaisedButton {
  Q_OBJECT
 public:
  ButtonWidget(ButtonWidgetType type, const ButtonWidgetOptions& o = {}, QWidget* parent = nullptr);

  // 30 high: the glyph (20) and, 5 apart, the text, in `color` or the primary
  // colour, on a transparent background.
  static ButtonWidget* flat(Glyph glyph, const QString& text, std::function<void()> onPressed,
                            const ButtonFlatOptions& o = {});
  static ButtonWidget* flat(QAnyStringView glyphName, const QString& text,
                            std::function<void()> onPressed, const ButtonFlatOptions& o = {});
  // The flat "刷新": a load the user asks for again (its call, like every
  // call, does not wait out the channel's reconnect back-off).
  static ButtonWidget* refresh(std::function<void()> onPressed, const ButtonFlatOptions& o = {});
  // 30 high: the icon, 5 to its right the text, in `color` or on-primary-container.
  static ButtonWidget* iconText(QWidget* icon, const QString& text, std::function<void()> onPressed,
                                const ButtonIconTextOptions& o = {});
  // 30 high: the text in `color`, 5 to its right the trailing widget.
  static ButtonWidget* textIcon(const QString& text, QWidget* trailing,
                                std::function<void()> onPressed, const QColor& color);
  // Inert (a tab label: the tab bar takes the taps): the text in `foreground`.
  static ButtonWidget* textFilled(const QString& text, const QColor& background,
                                  const QColor& foreground, qreal radius, int height, int width);
  // 60 x 36, radius 5: the text in on-primary-container.
  static ButtonWidget* textRoundFilled(const QString& text, const QColor& background,
                                       std::function<void()> onPressed);

  ButtonWidgetType type() const { return _type; }
  // The texts shown inside, in order (tests and accessibility).
  QStringList texts() const;

 private:
  ButtonWidgetType _type;
};

}  // namespace qor
