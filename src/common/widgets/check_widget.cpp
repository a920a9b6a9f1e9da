#include "common/widgets/check_widget.h"

#include "common/style/colors.h"
#include "common/widgets/text_widget.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QMouseEvent>

namespace qor {

namespace {

// A checkbox or radio button whose mark only its owner sets: a click reports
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

CheckWidget::CheckWidget(const QString& label, bool value, std::function<void()> onTap,
                         QWidget* parent)
    : QWidget(parent), _label(label), _onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("CheckWidget"));
  _box = new OwnedMark<QCheckBox>;
  _box->setObjectName(QStringLiteral("box"));
  _box->setChecked(value);
  _box->setFocusPolicy(Qt::TabFocus);
  tintMark(_box);
  QObject::connect(_box, &QCheckBox::clicked, this, [this] { _tap(); });
  _text = new TextWidget(label, TextWidget::labelStyle());
  _text->setObjectName(QStringLiteral("label"));
  auto* h = new QHBoxLayout(this);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(2);
  h->addWidget(_box);
  h->addWidget(_text);
  setCursor(Qt::PointingHandCursor);
}

bool CheckWidget::value() const { return _box->isChecked(); }

void CheckWidget::setValue(bool v) { _box->setChecked(v); }

void CheckWidget::_tap() {
  if (!_onTap) return;
  auto fn = _onTap;  // the owner may rebuild (delete) this widget: nothing after the call
  fn();
}

void CheckWidget::mousePressEvent(QMouseEvent* e) {
  _pressed = e->button() == Qt::LeftButton;
  e->accept();
}

void CheckWidget::mouseReleaseEvent(QMouseEvent* e) {
  const bool tap = _pressed && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint());
  _pressed = false;
  e->accept();
  if (tap) _tap();
}

}  // namespace qor
