// A radio button with a label, generic over the value type.
//
//   new RadioWidget<int>("男", 1, c->gender, [c](const int& v) { c->onSetGender(v); });
//
// It does not change its own mark: the owner keeps the group value, changes
// it in onChanged and rebuilds (or calls setGroupValue). The button reports
// the radio's value when it is chosen; a tap anywhere else on the row reports
// it too, also when it is already the chosen one.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "common/widgets/mark_row.h"

class QRadioButton;

namespace qor {

class TextWidget;

// The value-free part of RadioWidget.
class RadioWidgetBase : public detail::MarkRow {
  Q_OBJECT
 public:
  QString label() const { return _label; }
  QRadioButton* button() const { return _button; }
  TextWidget* labelText() const { return _text; }
  bool isSelected() const;

 protected:
  RadioWidgetBase(const QString& label, bool selected, QWidget* parent);
  void _setSelected(bool on);
  // Tells the owner; implemented by RadioWidget<T>.
  virtual void _report() = 0;
  void onRowTap() override { _report(); }

 private:
  QString _label;
  QRadioButton* _button = nullptr;
  TextWidget* _text = nullptr;
};

template <class T>
class RadioWidget : public RadioWidgetBase {
 public:
  RadioWidget(const QString& label, T value, std::optional<T> groupValue,
              std::function<void(const T&)> onChanged, QWidget* parent = nullptr)
      : RadioWidgetBase(label, groupValue && *groupValue == value, parent),
        _value(std::move(value)),
        _group(std::move(groupValue)),
        _onChanged(std::move(onChanged)) {}

  const T& value() const { return _value; }
  const std::optional<T>& groupValue() const { return _group; }
  void setGroupValue(std::optional<T> g) {
    _group = std::move(g);
    _setSelected(_group && *_group == _value);
  }
  void setOnChanged(std::function<void(const T&)> fn) { _onChanged = std::move(fn); }

 protected:
  void _report() override {
    if (!_onChanged) return;
    auto fn = _onChanged;  // the owner may rebuild (delete) this widget
    T v = _value;
    fn(v);
  }

 private:
  T _value;
  std::optional<T> _group;
  std::function<void(const T&)> _onChanged{};
};

}  // namespace qor
