/*
 * Builds every button type of the kit on one raised-button base. lookOf turns a type and its
 * options into background, overlay, padding, border and radius, and contentOf picks the one widget
 * the type shows and deletes the others it was given. The static makers compose a label, and
 * sometimes an icon, into a row and pass it in as the child. The accessible name is derived
 * afterwards from the texts found inside.
 */
#include "common/widgets/button_widget.h"

#include "common/api/channel.h"
#include "common/style/colors.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>

namespace qor {

namespace {

// Multiplies the colour's own alpha, so opaque white at 0.08 becomes alpha 0.08 and a
// half-transparent colour becomes 0.04.
QColor faded(QColor c, double opacity) {
  c.setAlphaF(float(c.alphaF() * opacity));
  return c;
}

QColor onPrimaryContainer() {
  const ColorScheme& s = AppColors::scheme();
  // An invalid onPrimaryContainer in the scheme falls back to onPrimary.
  return s.onPrimaryContainer.isValid() ? s.onPrimaryContainer : s.onPrimary;
}

// Starts from the common look (the given color or transparent, with a surfaceVariant overlay), and
// each type then overrides only what differs.
detail::RaisedLook lookOf(ButtonWidgetType type, const ButtonWidgetOptions& o) {
  detail::RaisedLook l;
  const QColor overlay = AppColors::surfaceVariant();
  l.background = o.color.value_or(QColor(Qt::transparent));
  l.hover = overlay;
  l.pressed = overlay;
  switch (type) {
    case ButtonWidgetType::primary:
      // primary alone defaults its background to the primary colour instead of transparent.
      l.background = o.color.value_or(AppColors::primary());
      // The toolkit's own overlay: the content colour at 8 % (hover), 10 % (press).
      l.hover = faded(AppColors::onPrimary(), 0.08);
      l.pressed = faded(AppColors::onPrimary(), 0.10);
      l.radius = o.radius.value_or(6);
      break;
    case ButtonWidgetType::flat:
      l.padding = QMargins(5, 0, 5, 0);
      l.radius = o.radius.value_or(3);
      break;
    case ButtonWidgetType::textIcon:
    case ButtonWidgetType::iconText:
      l.padding = QMargins(5, 5, 5, 5);
      l.radius = o.radius.value_or(3);
      break;
    case ButtonWidgetType::textFilled:
      l.radius = o.radius.value_or(3);
      break;
    case ButtonWidgetType::textRoundFilled:
      l.radius = o.radius.value_or(0);
      l.borderColor = AppColors::outline();
      l.borderWidth = 1;
      break;
    case ButtonWidgetType::icon:
      // Clears the radius even when the options set one.
      l.radius.reset();  // the toolkit's shape: a stadium, whatever `radius` says
      break;
  }
  return l;
}

// Takes ownership of o.child and o.icon: the widget the type shows is returned and the unused ones
// are deleted; deleting a null pointer does nothing.
QWidget* contentOf(ButtonWidgetType type, const ButtonWidgetOptions& o) {
  switch (type) {
    case ButtonWidgetType::primary: {
      auto* t = TextWidget::button(AppColors::onPrimary(), o.text);
      t->setObjectName(QStringLiteral("label"));
      delete o.child;  // primary shows its text only
      delete o.icon;
      return t;
    }
    case ButtonWidgetType::icon:
      delete o.child;
      return o.icon;
    default:
      delete o.icon;
      return o.child;
  }
}

// gapsAfter[i] is spacing added after items[i]; missing or non-positive entries add nothing, so
// {icon, label} with {5} puts 5 pixels between them.
QWidget* row(const QList<QWidget*>& items, const QList<int>& gapsAfter) {
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(0);
  for (qsizetype i = 0; i < items.size(); ++i) {
    h->addWidget(items[i], 0, Qt::AlignVCenter);
    if (i < gapsAfter.size() && gapsAfter[i] > 0) h->addSpacing(gapsAfter[i]);
  }
  return w;
}

}  // namespace

// lookOf reads none of the widget pointers that contentOf deletes, so the order in which the two
// run does not matter.
ButtonWidget::ButtonWidget(ButtonWidgetType type, const ButtonWidgetOptions& o, QWidget* parent)
    : detail::RaisedButton(lookOf(type, o), contentOf(type, o), o.onPressed, parent), _type(type) {
  setObjectName(QStringLiteral("ButtonWidget"));
  // Unset width or height leave that side to the content's size.
  setBoxSize(o.width, o.height);
  // Built after the content exists, because texts() searches the child widgets.
  setAccessibleName(texts().join(QLatin1Char(' ')));
}

ButtonWidget* ButtonWidget::flat(Glyph glyph, const QString& text, std::function<void()> onPressed,
                                 const ButtonFlatOptions& o) {
  const QColor c = o.color.value_or(AppColors::primary());
  auto* icon = new IconWidget(IconWidgetType::icon, {.icon = glyph, .size = 20, .color = c});
  icon->setObjectName(QStringLiteral("icon"));
  auto* label = TextWidget::button(c, text);
  label->setObjectName(QStringLiteral("label"));
  // The icon and label are placed 5 apart in a 30-high row.
  return new ButtonWidget(ButtonWidgetType::flat, {.onPressed = std::move(onPressed),
                                                   .child = row({icon, label}, {5}),
                                                   .width = o.width,
                                                   .height = 30});
}

ButtonWidget* ButtonWidget::flat(QAnyStringView glyphName, const QString& text,
                                 std::function<void()> onPressed, const ButtonFlatOptions& o) {
  return flat(icons::glyph(glyphName), text, std::move(onPressed), o);
}

ButtonWidget* ButtonWidget::refresh(std::function<void()> onPressed, const ButtonFlatOptions& o) {
  return flat(QStringLiteral("refresh"), QStringLiteral("刷新"), std::move(onPressed), o);
}

ButtonWidget* ButtonWidget::iconText(QWidget* icon, const QString& text,
                                     std::function<void()> onPressed,
                                     const ButtonIconTextOptions& o) {
  // Without an icon the row holds just the label, and the gap entry is 0.
  auto* label = TextWidget::button(o.color.value_or(onPrimaryContainer()), text);
  label->setObjectName(QStringLiteral("label"));
  QList<QWidget*> items;
  if (icon) items << icon;
  items << label;
  return new ButtonWidget(ButtonWidgetType::iconText, {.onPressed = std::move(onPressed),
                                                       .child = row(items, {icon ? 5 : 0}),
                                                       .height = 30});
}

ButtonWidget* ButtonWidget::textIcon(const QString& text, QWidget* trailing,
                                     std::function<void()> onPressed, const QColor& color) {
  auto* label = TextWidget::button(color, text);
  label->setObjectName(QStringLiteral("label"));
  QList<QWidget*> items{label};
  if (trailing) items << trailing;
  // Without a trailing widget, the 5-pixel gap still follows the label.
  return new ButtonWidget(ButtonWidgetType::textIcon, {.onPressed = std::move(onPressed),
                                                       .child = row(items, {5}),
                                                       .height = 30});
}

ButtonWidget* ButtonWidget::textFilled(const QString& text, const QColor& background,
                                       const QColor& foreground, qreal radius, int height,
                                       int width) {
  auto* label = TextWidget::button(foreground, text);
  label->setObjectName(QStringLiteral("label"));
  // No onPressed is given, so this button is always inert.
  return new ButtonWidget(ButtonWidgetType::textFilled, {.child = label,
                                                         .radius = radius,
                                                         .color = background,
                                                         .width = width,
                                                         .height = height});
}

ButtonWidget* ButtonWidget::textRoundFilled(const QString& text, const QColor& background,
                                            std::function<void()> onPressed) {
  auto* label = TextWidget::button(onPrimaryContainer(), text);
  label->setObjectName(QStringLiteral("label"));
  // Fixed at 60 x 36 with radius 5; lookOf adds the outline border.
  return new ButtonWidget(ButtonWidgetType::textRoundFilled, {.onPressed = std::move(onPressed),
                                                              .child = label,
                                                              .radius = 5,
                                                              .color = background,
                                                              .width = 60,
                                                              .height = 36});
}

QStringList ButtonWidget::texts() const {
  QStringList out;
  // findChildren searches recursively; empty texts are skipped.
  for (TextWidget* t : findChildren<TextWidget*>()) {
    if (!t->text().isEmpty()) out << t->text();
  }
  return out;
}

}  // namespace qor
