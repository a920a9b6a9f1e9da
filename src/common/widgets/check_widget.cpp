#include "common/widgets/check_widget.h"

#include "common/widgets/text_widget.h"

#include <QCheckBox>
#include <QStyleOptionButton>

namespace qor {
namespace {

// Checked, the box is filled with Highlight and its tick drawn in
// HighlightedText; the style alone draws a checked box as an empty one with
// a tick in the text colour.
// The colours are the widget's own, not its palette's: a style sheet puts
// back the palette a widget had when it was first polished.
class CheckMark final : public detail::OwnedMark<QCheckBox> {
 public:
  using OwnedMark::OwnedMark;
  QColor fill, tick;

 protected:
  void initStyleOption(QStyleOptionButton* o) const override {
    OwnedMark::initStyleOption(o);
    if (!(o->state & QStyle::State_On) || !isEnabled()) return;
    o->palette.setColor(QPalette::Base, fill.isValid() ? fill : o->palette.color(QPalette::Highlight));
    o->palette.setColor(QPalette::Text,
                        tick.isValid() ? tick : o->palette.color(QPalette::HighlightedText));
  }
};

}  // namespace

CheckWidget::CheckWidget(const QString& label, bool value, std::function<void()> onTap,
                         QWidget* parent)
    : detail::MarkRow(parent), _label(label), _onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("CheckWidget"));
  _box = new CheckMark;
  _box->setObjectName(QStringLiteral("box"));
  _box->setChecked(value);
  QObject::connect(_box, &QCheckBox::clicked, this, [this] { onRowTap(); });
  _text = layOut(_box, nullptr, label);
}

bool CheckWidget::value() const { return _box->isChecked(); }

void CheckWidget::setValue(bool v) { _box->setChecked(v); }

void CheckWidget::setCheckedColor(const QColor& fill, const QColor& tick) {
  auto* mark = static_cast<CheckMark*>(_box);
  mark->fill = fill;
  mark->tick = tick;
  _box->update();
}

void CheckWidget::onRowTap() {
  if (!_onTap) return;
  auto fn = _onTap;  // the owner may rebuild (delete) this widget: nothing after the call
  fn();
}

}  // namespace qor
