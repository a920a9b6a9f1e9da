#include "common/widgets/check_widget.h"

#include "common/widgets/text_widget.h"

#include <QCheckBox>

namespace qor {

CheckWidget::CheckWidget(const QString& label, bool value, std::function<void()> onTap,
                         QWidget* parent)
    : detail::MarkRow(parent), _label(label), _onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("CheckWidget"));
  _box = new detail::OwnedMark<QCheckBox>;
  _box->setObjectName(QStringLiteral("box"));
  _box->setChecked(value);
  QObject::connect(_box, &QCheckBox::clicked, this, [this] { onRowTap(); });
  _text = layOut(_box, nullptr, label);
}

bool CheckWidget::value() const { return _box->isChecked(); }

void CheckWidget::setValue(bool v) { _box->setChecked(v); }

void CheckWidget::onRowTap() {
  if (!_onTap) return;
  auto fn = _onTap;  // the owner may rebuild (delete) this widget: nothing after the call
  fn();
}

}  // namespace qor
