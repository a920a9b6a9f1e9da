/*
 * Builds the editor's fields from the item the source yields and, on confirm, writes them back
 * into that same item before handing a copy to onDone. The constructor lays out the title field,
 * then either the options editor (sharing the source and the host's draft) or the unit and range
 * fields, then the confirm button. _fill reads the item into the three Obs controls, both when the
 * editor is built and after each confirm. Every step fetches the item anew through _source, so a
 * source that yields null gives an empty editor and a confirm that does nothing.
 */
#include "common/components/awe/awe_edit_widget.h"

#include <QPointer>
#include <QVBoxLayout>

#include "common/components/awe/awe_edit_opts_widget.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/i18n/translation.h"
#include "common/widgets/widgets.h"

namespace qor {

AweEditWidget::AweEditWidget(AweSource awe, OnDone onDone, AweOptsDraft* draft, QWidget* parent)
    : QWidget(parent), _source(std::move(awe)), _onDone(std::move(onDone)) {
  setObjectName(QStringLiteral("AweEditWidget"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  const AweModel* a = _source ? _source() : nullptr;
  // With no item the layout stays empty: there are no fields and no button, and _opts stays null.
  if (!a) return;
  _fill();

  QList<QWidget*> items;
  items << named(new TitleInputWidget(QStringLiteral("标题"), 180, &_titleCtl,
                                      {.note = QStringLiteral("限长20字"), .maxLength = 20}),
                 QStringLiteral("titleField"));
  switch (a->tp) {
    case static_cast<qint64>(AweTp::choice):
      items << ex::space(5);
      _opts = new AweEditOptsWidget(_source, draft);
      items << _opts;
      break;
    case static_cast<qint64>(AweTp::indicator):
      items << ex::space(5);
      items << ex::toColumn(
          {named(new TitleInputWidget(QStringLiteral("单位"), 120, &_unitCtl),
                 QStringLiteral("unitField")),
           named(new TitleInputWidget(QStringLiteral("范围"), 120, &_rangeCtl,
                                      {.note = QStringLiteral("格式: 2-5或1/2/3")}),
                 QStringLiteral("rangeField"))},
          {.crossAxisAlignment = CrossAxis::start,
           .mainAxisSize = MainAxisSize::min,
           .separator = ex::gap(5)});
      break;
    default:
      break;
  }
  items << ex::expanded(new QWidget);
  // The button holds a QPointer, so a press that arrives after this editor is deleted does
  // nothing.
  QPointer<AweEditWidget> self(this);
  items << ex::alignRight(named(
      new ButtonWidget(ButtonWidgetType::primary, {.onPressed =
                                                       [self] {
                                                         if (self) self->confirm();
                                                       },
                                                   .text = trKey(QStringLiteral("botton_confirm")),
                                                   .width = 80,
                                                   .height = 30}),
      QStringLiteral("confirm")));
  lay->addWidget(ex::toColumn(items, {.crossAxisAlignment = CrossAxis::stretch}));
}

void AweEditWidget::_fill() {
  const AweModel* a = _source ? _source() : nullptr;
  if (!a) return;
  _titleCtl.set(a->title);
  // An item without a unit or range gets an empty field rather than keeping earlier text.
  _unitCtl.set(a->unit.value_or(QString()));
  _rangeCtl.set(a->range.value_or(QString()));
}

void AweEditWidget::confirm() {
  AweModel* a = _source ? _source() : nullptr;
  if (!a) return;
  a->title = _titleCtl.value();
  // Unit and range are written back only for indicators, so text typed in them is ignored for
  // other kinds.
  if (a->tp == static_cast<qint64>(AweTp::indicator)) {
    a->unit = _unitCtl.value();
    a->range = _rangeCtl.value();
  }
  if (a->tp == static_cast<qint64>(AweTp::choice)) {
    // Options are renumbered by position, so after deletions or additions the ids run "1", "2",
    // "3" in list order.
    for (int i = 0; i < a->opts.size(); ++i) a->opts[i].id = QString::number(i + 1);
  }
  _fill();
  const AweModel done = *a;  // onDone may rebuild the host and drop this editor
  // Copying the callback into fn keeps it alive while it runs, even if the call destroys this
  // editor and its _onDone.
  if (auto fn = _onDone) fn(done);
}

}  // namespace qor
