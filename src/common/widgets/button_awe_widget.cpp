/*
 * Builds the outlined list-item row: a raised main button holding a glyph and a label, then, with
 * showMove, down and up icon buttons, then a delete button. The selected flag picks both the main
 * button's fill and the ink of its glyph and label. Each small button calls its own callback from
 * the options.
 */
#include "common/widgets/button_awe_widget.h"

#include "common/style/colors.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/raised_button.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>

namespace qor {

namespace {

// Wraps a glyph in a 30 x 30 icon button; name becomes its object name, which is how the row's
// buttons are found.
ButtonWidget* iconButton(const char* name, QStringView glyph, int size, const QColor& color,
                         std::function<void()> fn) {
  auto* b = new ButtonWidget(ButtonWidgetType::icon,
                             {.onPressed = std::move(fn),
                              .icon = new IconWidget(IconWidgetType::icon,
                                                     {.icon = icons::glyph(glyph),
                                                      .size = size,
                                                      .color = color}),
                              .width = 30,
                              .height = 30});
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

ButtonAweWidget::ButtonAweWidget(Glyph icon, const QString& label, const QColor& color,
                                 const ButtonAweWidgetOptions& o, QWidget* parent)
    : QWidget(parent), _label(label), _selected(o.selected) {
  setObjectName(QStringLiteral("ButtonAweWidget"));

  auto* content = new QWidget;
  // A negative height is clamped to 0.
  content->setFixedHeight(std::max(0, o.height));
  auto* c = new QHBoxLayout(content);
  c->setContentsMargins(0, 0, 0, 0);
  c->setSpacing(0);
  // The selected fill is light in either theme: the glyph and label read on it.
  const QColor ink =
      _selected ? AppColors::readableOn(QColor::fromRgba(kSelectedFill), color) : color;
  // The glyph is 20 and sits 5 left of the label, which takes the row's remaining width.
  auto* glyph = new IconWidget(IconWidgetType::icon, {.icon = icon, .size = 20, .color = ink});
  glyph->setObjectName(QStringLiteral("icon"));
  auto* text = TextWidget::button(ink, label);
  text->setObjectName(QStringLiteral("label"));
  c->addWidget(glyph, 0, Qt::AlignVCenter);
  c->addSpacing(5);
  c->addWidget(text, 1, Qt::AlignVCenter);

  detail::RaisedLook look;
  // Unselected rows show no fill; only the border, drawn in the given color, outlines them.
  look.background = _selected ? QColor::fromRgba(kSelectedFill) : QColor(Qt::transparent);
  look.hover = AppColors::surfaceVariant();
  look.pressed = AppColors::surfaceVariant();
  look.radius = 3;
  look.borderColor = color;
  look.borderWidth = 1.6;
  look.padding = QMargins(5, 5, 5, 5);
  look.fillContent = true;
  // The main button owns content and calls onPressed when tapped.
  _main = new detail::RaisedButton(look, content, o.onPressed);
  _main->setObjectName(QStringLiteral("main"));
  // Expanding horizontally and fixed vertically, with stretch 1 below, so the main button takes
  // all the width the small buttons leave.
  _main->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  _main->setAccessibleName(label);

  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  h->addWidget(_main, 1);
  if (o.showMove) {
    // Down is added before up, so the row reads down, up, delete.
    _down = iconButton("down", u"arrow_downward", 22, color, o.onDown);
    _up = iconButton("up", u"arrow_upward", 22, color, o.onUp);
    h->addWidget(_down);
    h->addWidget(_up);
  }
  // The delete button is always present, in the fixed deep-orange colour and with a smaller glyph.
  _delete = iconButton("delete", u"delete_outline", 18, QColor::fromRgba(kDeleteColor), o.onDelete);
  h->addWidget(_delete);
}

}  // namespace qor
