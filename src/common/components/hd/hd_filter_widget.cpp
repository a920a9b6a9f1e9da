/*
 * Keeps the audience filter as four plain fields and an Obs holding the age text, all seeded once
 * from the FilterModel, and rebuilds its whole content from those fields. Each toggle or radio
 * changes a field and calls _rebuild, which retires the old column and builds a new one. The host
 * sees the filter only when confirm passes result() to its callback. Every handler holds a
 * QPointer to the widget, so a tap that arrives after the widget is gone does nothing.
 */
#include "common/components/hd/hd_filter_widget.h"

#include <QVBoxLayout>

#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/style/colors.h"
#include "common/widgets/widgets.h"

namespace qor {
namespace {

// The red that marks a restriction as switched on.
const QColor kRed(0xF4, 0x43, 0x36);

// A toggle: the text, then a red remove icon while on, an add icon while off.
ButtonWidget* toggle(const QString& text, bool on, std::function<void()> fn) {
  auto* icon = on ? IconWidget::glyph(QStringLiteral("remove_circle"), 20, kRed)
                  : IconWidget::glyph(QStringLiteral("add_circle"), 20);
  return ButtonWidget::textIcon(text, icon, std::move(fn), AppColors::secondary());
}

}  // namespace

// setGender follows has_value and isMale follows the value, so a stored gender of false starts
// with the restriction on and female chosen. A stored first of false starts the same as no first
// at all.
HDFilterWidget::HDFilterWidget(const FilterModel& filter, OnSet onSet, QWidget* parent)
    : QWidget(parent),
      setFirst(filter.first.value_or(false)),
      setGender(filter.gender.has_value()),
      isMale(filter.gender.value_or(false)),
      setAge(filter.age.has_value()),
      ageController(filter.age.value_or(QString())),
      _onSet(std::move(onSet)) {
  setObjectName(QStringLiteral("HDFilterWidget"));
  _lay = new QVBoxLayout(this);
  _lay->setContentsMargins(0, 0, 0, 0);
  _lay->setSpacing(0);
  _rebuild();
}

FilterModel HDFilterWidget::result() const {
  FilterModel f;
  // " 7-18 " is handed on as "7-18"; an empty field still gives an age of "" while setAge is on.
  if (setAge) f.age = ageController.value().trimmed();
  if (setGender) f.gender = isMale;
  // When off, first stays unset rather than false, so a result carries either true or nothing.
  if (setFirst) f.first = true;
  return f;
}

void HDFilterWidget::confirm() {
  const FilterModel f = result();
  // The callback runs from a local copy, which stays alive for the whole call even if the widget
  // is destroyed during it; a null _onSet is skipped.
  if (auto fn = _onSet) fn(f);
}

void HDFilterWidget::_rebuild() {
  if (_content) {
    // Hiding first keeps the old column from showing beside the new one until the deferred delete
    // runs.
    _content->hide();
    _content->deleteLater();  // may be running the tap that asked for this
  }
  QPointer<HDFilterWidget> self(this);
  // One factory serves all three toggles: it returns a handler that negates the given bool member
  // and rebuilds.
  auto flip = [self](bool HDFilterWidget::*flag) {
    return [self, flag] {
      if (!self) return;
      self->*flag = !(self->*flag);
      self->_rebuild();
    };
  };

  QList<QWidget*> gender{
      named(toggle(QStringLiteral("性别过滤"), setGender, flip(&HDFilterWidget::setGender)),
            QStringLiteral("gender"))};
  // The radios appear only while gender filtering is on. isMale is kept while it is off, so
  // switching it back on restores the last choice.
  if (setGender) {
    auto choose = [self](const bool& male) {
      if (!self) return;
      self->isMale = male;
      self->_rebuild();
    };
    gender << named(new RadioWidget<bool>(QStringLiteral("男"), true, isMale, choose),
                    QStringLiteral("male"))
           << named(new RadioWidget<bool>(QStringLiteral("女"), false, isMale, choose),
                    QStringLiteral("female"));
  }
  QList<QWidget*> age{
      named(toggle(QStringLiteral("年龄过滤"), setAge, flip(&HDFilterWidget::setAge)),
            QStringLiteral("age"))};
  // The field is bound to ageController, which lives on this widget, so typed text survives each
  // rebuild.
  if (setAge) {
    age << named(
        new TitleInputWidget(QStringLiteral("范围"), 60, &ageController,
                             {.note = QStringLiteral("格式: 7-18, 7, -18"), .titleWidth = 40}),
        QStringLiteral("ageField"));
  }
  const Flex row{.mainAxisSize = MainAxisSize::min, .separator = ex::gap(5)};
  QList<QWidget*> items{
      ex::alignLeft(named(toggle(setFirst ? QStringLiteral("仅首次") : QStringLiteral("不限首次"),
                                 setFirst, flip(&HDFilterWidget::setFirst)),
                          QStringLiteral("first"))),
      ex::alignLeft(ex::toRow(gender, row)), ex::alignLeft(ex::toRow(age, row)),
      ex::expanded(new QWidget),
      ex::alignRight(
          named(new ButtonWidget(ButtonWidgetType::primary, {.onPressed =
                                                                 [self] {
                                                                   if (self) self->confirm();
                                                                 },
                                                             .text = QStringLiteral("确定"),
                                                             .width = 80,
                                                             .height = 30}),
                QStringLiteral("confirm")))};
  _content = ex::toColumn(items, {.crossAxisAlignment = CrossAxis::stretch});
  // The new column goes into the same layout that held the old one, which is already hidden.
  _lay->addWidget(_content);
}

}  // namespace qor
