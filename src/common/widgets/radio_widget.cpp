#include "common/widgets/radio_widget.h"

#include "common/style/colors.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QRadioButton>

namespace qor {

namespace {

// A radio button whose mark only its owner sets: a click reports
// itself but leaves the mark as it is.
template <class Base>
class OwnedMark : public Base {
 public:
  using Base::Base;

 protected:
  void nextCheckState() override {}
};

void tintMark(QWidget* w) {
  QPalette p = w->palette();
  p.setColor(QPalette::Highlight, AppColors::primary());
  w->setPalette(p);
}

}  // namespace

RadioWidgetBase::RadioWidgetBase(const QString& label, bool selected, QWidget* parent)
    : QWidget(parent), _label(label) {
  setObjectName(QStringLiteral("RadioWidget"));
  _button = new OwnedMark<QRadioButton>;
  _button->setObjectName(QStringLiteral("radio"));
  _button->setAutoExclusive(false);
  _button->setChecked(selected);
  _button->setFocusPolicy(Qt::TabFocus);
  tintMark(_button);
  // The button reports a change only: a click on the chosen one changes nothing.
  QObject::connect(_button, &QRadioButton::clicked, this, [this] {
    if (!isSelected()) _report();
  });
  _text = new TextWidget(label, TextWidget::labelStyle());
  _text->setObjectName(QStringLiteral("label"));
  auto* radioBox = new QWidget;
  radioBox->setFixedHeight(30);
  auto* rb = new QHBoxLayout(radioBox);
  rb->setContentsMargins(0, 0, 0, 0);
  rb->addWidget(_button, 0, Qt::AlignCenter);
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  h->addWidget(radioBox);
  h->addWidget(_text);
  setCursor(Qt::PointingHandCursor);
}

bool RadioWidgetBase::isSelected() const { return _button->isChecked(); }

void RadioWidgetBase::_setSelected(bool on) { _button->setChecked(on); }

void RadioWidgetBase::mousePressEvent(QMouseEvent* e) {
  _pressed = e->button() == Qt::LeftButton;
  e->accept();
}

void RadioWidgetBase::mouseReleaseEvent(QMouseEvent* e) {
  const bool tap = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  _pressed = false;
  e->accept();
  if (tap) _report();
}

}  // namespace qor
