/*
 * Builds a rounded, bordered text input around a detail::TextField, with an optional prefix widget
 * in front and, for the search type only, a clear button at the end. The constructor binds the
 * field to the controller and forwards the field's edited and submitted signals to the stored
 * callbacks. The callbacks are looked up when each signal fires, so the setters still take effect
 * after construction. paintEvent draws the border and fill behind the children, which is why the
 * widget and the editor are translucent and the layout keeps a 1 px margin. search() builds the
 * search-icon prefix and passes the caller's callbacks through to the constructor.
 */
#include "common/widgets/input_widget.h"

#include "common/style/colors.h"
#include "common/style/text.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/icons.h"
#include "common/widgets/text_field.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QToolButton>

namespace qor {

namespace {

// Multiplies the colour's existing alpha instead of replacing it, so an opaque colour at 0.5 ends
// at alpha 0.5, and an already half-transparent one at 0.25.
QColor faded(QColor c, double opacity) {
  c.setAlphaF(float(c.alphaF() * opacity));
  return c;
}

// Falls back to onBackground when the scheme leaves outlineVariant as an invalid QColor.
QColor outlineVariant() {
  const ColorScheme& s = AppColors::scheme();
  return s.outlineVariant.isValid() ? s.outlineVariant : s.onBackground;
}

}  // namespace

// The fill is transparent unless fillColor is given; the border colour is read from the theme
// once, here, and not updated later.
InputWidget::InputWidget(InputWidgetType type, Obs<QString>* controller, const QString& hint,
                         const InputWidgetOptions& o, QWidget* parent)
    : QWidget(parent),
      _type(type),
      _hint(hint),
      _prefix(o.prefix),
      _fill(o.fillColor.value_or(QColor(Qt::transparent))),
      _border(AppColors::surfaceVariant()),
      _onChanged(o.onChanged),
      _onCleared(o.onCleared),
      _onSubmitted(o.onSubmitted) {
  setObjectName(QStringLiteral("InputWidget"));
  setAttribute(Qt::WA_TranslucentBackground);
  // maxLines below 1 becomes 1 and minLines is clamped into [1, maxLines], e.g. maxLines 0 with
  // minLines 3 gives 1 and 1; maxLines is raised first so the clamp's lower bound never exceeds
  // its upper one.
  const int maxLines = std::max(1, o.maxLines);
  _field = new detail::TextField({.maxLines = maxLines, .minLines = std::clamp(o.minLines, 1, maxLines)});
  _field->setObjectName(QStringLiteral("field"));
  _field->setPlaceholder(hint);
  _field->setPlaceholderColor(faded(AppColors::secondary(), 0.5));
  _field->setTextColor(AppColors::secondary());
  _field->setTextFont(AppTextStyles::bodyLarge().withWeight(400).font);
  // The editor's own background and frame are cleared so the rounded rectangle painted by this
  // widget shows through.
  _field->editor()->setStyleSheet(QStringLiteral("background:transparent;border:none;"));
  _field->editor()->setAttribute(Qt::WA_TranslucentBackground);
  _field->bind(controller);
  connect(_field, &detail::TextField::edited, this, [this](const QString& t) {
    if (_onChanged) _onChanged(t);
  });
  connect(_field, &detail::TextField::submitted, this, [this](const QString& t) {
    if (_onSubmitted) _onSubmitted(t);
  });

  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(1, 1, 1, 1);  // inside the 1 px border
  h->setSpacing(0);
  if (_prefix) {
    _prefix->setParent(this);
    // The prefix is widened to at least 30 px, keeping any larger minimum it already had.
    _prefix->setMinimumWidth(std::max(30, _prefix->minimumWidth()));
    h->addWidget(_prefix, 0, Qt::AlignVCenter);
  }
  auto* content = new QWidget;
  auto* c = new QHBoxLayout(content);
  // Without contentPadding the field sits 10 px in from the sides and 8 px from top and bottom.
  c->setContentsMargins(o.contentPadding.value_or(QMargins(10, 8, 10, 8)));
  c->addWidget(_field);
  h->addWidget(content, 1);

  if (_type == InputWidgetType::search) {
    _clear = new QToolButton(this);
    _clear->setObjectName(QStringLiteral("clear"));
    _clear->setAutoRaise(true);
    // NoFocus keeps a click on the clear button from taking focus away from the text field.
    _clear->setFocusPolicy(Qt::NoFocus);
    _clear->setCursor(Qt::PointingHandCursor);
    _clear->setIcon(icons::icon(u"cancel", AppColors::surfaceVariant(), 20));
    _clear->setIconSize(QSize(20, 20));
    _clear->setStyleSheet(QStringLiteral("QToolButton{border:none;background:transparent;padding:0 5px 0 0;}"));
    _clear->setMinimumWidth(30);
    // The field is emptied first, so onCleared runs against an already empty field and controller.
    connect(_clear, &QToolButton::clicked, this, [this] {
      _field->clear();
      if (_onCleared) _onCleared();
    });
    h->addWidget(_clear, 0, Qt::AlignVCenter);
  }
}

InputWidget* InputWidget::search(Obs<QString>* controller, const QString& hint,
                                 const InputSearchOptions& o, QWidget* parent) {
  // The prefix container puts a 5 px gap before the icon.
  auto* icon = new QWidget;
  auto* lay = new QHBoxLayout(icon);
  lay->setContentsMargins(5, 0, 0, 0);
  lay->addWidget(new IconWidget(IconWidgetType::icon,
                                {.icon = icons::glyph(u"search"), .size = 24,
                                 .color = outlineVariant()}));
  icon->setObjectName(QStringLiteral("prefix"));
  // The search fill is the theme background at half its alpha; the fields are listed in
  // declaration order, as designated initialisers require.
  auto* w = new InputWidget(InputWidgetType::search, controller, hint,
                            {.onSubmitted = o.onSubmitted,
                             .onChanged = o.onChanged,
                             .prefix = icon,
                             .fillColor = faded(AppColors::background(), 0.5),
                             .onCleared = o.onCleared},
                            parent);
  return w;
}

QString InputWidget::text() const { return _field->text(); }

void InputWidget::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(_border, 1));
  p.setBrush(_fill);
  // The half-pixel inset centres the 1 px antialiased stroke on pixel centres so it lies wholly
  // inside rect(); corners use a 5 px radius.
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
}

}  // namespace qor
