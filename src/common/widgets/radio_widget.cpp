/*
 * Builds the value-free part of a radio row: a radio button centred in a 30-pixel-high box and
 * placed beside its label through MarkRow's layOut. Its checked state comes from the constructor
 * and from _setSelected, which the typed subclass calls from setGroupValue, and the button's
 * clicks reach the subclass through _report.
 */
#include "common/widgets/radio_widget.h"

#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QRadioButton>

namespace qor {

RadioWidgetBase::RadioWidgetBase(const QString& label, bool selected, QWidget* parent)
    : detail::MarkRow(parent), _label(label) {
  setObjectName(QStringLiteral("RadioWidget"));
  _button = new detail::OwnedMark<QRadioButton>;
  _button->setObjectName(QStringLiteral("radio"));
  _button->setAutoExclusive(false);
  _button->setChecked(selected);
  // The button reports a change only: a click on the chosen one changes nothing.
  QObject::connect(_button, &QRadioButton::clicked, this, [this] {
    if (!isSelected()) _report();
  });
  auto* radioBox = new QWidget;
  radioBox->setFixedHeight(30);
  auto* rb = new QHBoxLayout(radioBox);
  rb->setContentsMargins(0, 0, 0, 0);
  rb->addWidget(_button, 0, Qt::AlignCenter);
  // layOut's result is kept as the label's TextWidget for labelText().
  _text = layOut(_button, radioBox, label);
}

bool RadioWidgetBase::isSelected() const { return _button->isChecked(); }

void RadioWidgetBase::_setSelected(bool on) { _button->setChecked(on); }

}  // namespace qor
