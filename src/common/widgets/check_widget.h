// A checkbox with a label.
//
//   new CheckWidget("待认证", c->pendingOnly, [c] { c->onChangeCert(); });
//
// It does not change its own mark: the owner keeps the value, flips it in
// onTap and rebuilds (or calls setValue). A tap anywhere on the row, box or
// label, calls onTap() once.
#pragma once

#include "common/widgets/mark_row.h"

#include <QString>
#include <QWidget>

#include <functional>

class QCheckBox;

namespace qor {

class TextWidget;

class CheckWidget : public detail::MarkRow {
  Q_OBJECT
 public:
  CheckWidget(const QString& label, bool value, std::function<void()> onTap,
              QWidget* parent = nullptr);

  bool value() const;
  void setValue(bool v);
  QString label() const { return _label; }
  QCheckBox* box() const { return _box; }
  TextWidget* labelText() const { return _text; }
  void setOnTap(std::function<void()> fn) { _onTap = std::move(fn); }
  // The fill of the checked box (the theme's highlight when not set); the
  // tick is drawn in `tick`.
  void setCheckedColor(const QColor& fill, const QColor& tick);

 protected:
  void onRowTap() override;

 private:
  QString _label;
  QCheckBox* _box = nullptr;
  TextWidget* _text = nullptr;
  std::function<void()> _onTap{};
};

}  // namespace qor
