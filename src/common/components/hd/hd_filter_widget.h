// The audience filter of a topic: first time only, gender, age range. Its
// state is read from the filter once, when it is made; toggles and choices
// redraw only this widget, and the host learns of the filter only through
// "确定".
//
//   new HDFilterWidget(topic.filter.value_or(FilterModel{}),
//                      [c](const FilterModel& f) { c->onSetFilter(f); });
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "common/frame/obs.h"
#include "common/models/hd/hd_filter.h"

class QVBoxLayout;

namespace qor {

class HDFilterWidget : public QWidget {
  Q_OBJECT
 public:
  using OnSet = std::function<void(const FilterModel&)>;

  HDFilterWidget(const FilterModel& filter, OnSet onSet, QWidget* parent = nullptr);

  bool setFirst = false;   // restrict to the first time
  bool setGender = false;  // restrict by gender
  bool isMale = false;     // the gender chosen
  bool setAge = false;     // restrict by age
  Obs<QString> ageController;

  // The filter that "确定" hands on: age trimmed while setAge, gender while
  // setGender, first only when set; the fields left out do not restrict.
  FilterModel result() const;
  // Presses "确定".
  void confirm();

 private:
  void _rebuild();

  OnSet _onSet;
  QVBoxLayout* _lay = nullptr;
  QPointer<QWidget> _content;
};

}  // namespace qor
