/*
 * Edits the options of one choice item: a column of option rows, a row of add/cancel actions and,
 * while open, an add form. Each of the three sits in its own slot box, so any one can be rebuilt
 * without moving the others. The item is looked up through the AweSource at each use. The form's
 * texts live in an AweOptsDraft, either the host's or one owned here, so an open form survives the
 * host's rebuilds when the host supplies the draft.
 */
#include "common/components/awe/awe_edit_opts_widget.h"

#include <QVBoxLayout>

#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/i18n/translation.h"
#include "common/utils/loading.h"
#include "common/widgets/widgets.h"

namespace qor {
namespace {

const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kRed(0xF4, 0x43, 0x36);

// Adds an empty zero-margin box to `parent` and returns its layout, which fixes where anything
// later placed in it appears.
QVBoxLayout* slot(QVBoxLayout* parent) {
  auto* box = new QWidget;
  auto* lay = new QVBoxLayout(box);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  parent->addWidget(box);
  return lay;
}

// Takes `w` out of its slot; deleted from the event loop, since it may be
// running the callback that asked for this.
void drop(QPointer<QWidget>& w) {
  if (!w) return;
  w->hide();
  w->deleteLater();
  // Clearing the pointer lets the next rebuild see the slot as empty.
  w = nullptr;
}

}  // namespace

AweEditOptsWidget::AweEditOptsWidget(AweSource awe, AweOptsDraft* draft, QWidget* parent)
    : QWidget(parent), _source(std::move(awe)) {
  setObjectName(QStringLiteral("AweEditOptsWidget"));
  // Without a host draft the widget owns one, which then lasts only as long as this widget.
  if (!draft) {
    _own = std::make_unique<AweOptsDraft>();
    draft = _own.get();
  }
  _draft = draft;
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  _rowsLay = slot(lay);
  _actionsLay = slot(lay);
  _formLay = slot(lay);
  // The confirm button shows only while the option text is not empty.
  connect(&_draft->op, &ObsBase::changed, this, [this] { _rebuildActions(); });
  _rebuild();
}

AweEditOptsWidget::~AweEditOptsWidget() = default;

QString AweEditOptsWidget::jumpText(const AweOptx& opt) {
  // No jump, or an empty one, shows nothing. A jump of "3" shows "[分支#3]".
  if (!opt.ex || opt.ex->isEmpty()) return {};
  return QStringLiteral("[分支#") + *opt.ex + QLatin1Char(']');
}

void AweEditOptsWidget::_rebuild() {
  _rebuildRows();
  _rebuildActions();
  _rebuildForm();
}

void AweEditOptsWidget::_rebuildRows() {
  drop(_rows);
  const AweModel* a = _awe();
  // When the item is gone, the rows slot stays empty.
  if (!a) return;
  QList<QWidget*> rows;
  for (int i = 0; i < a->opts.size(); ++i) {
    const AweOptx& o = a->opts.at(i);
    QList<QWidget*> cells;
    cells << ex::height(new RadioWidget<int>(o.op, i, std::nullopt, {}), 30);
    const QString jump = jumpText(o);
    if (!jump.isEmpty())
      cells << named(new TextWidget(jump, TextWidget::labelStyle(kBlue)), QStringLiteral("jump"));
    // Each delete callback holds a guarded pointer and the index the row was built with. The rows
    // are rebuilt after every change, so that index matches the list.
    QPointer<AweEditOptsWidget> self(this);
    cells << named(new ButtonWidget(ButtonWidgetType::icon,
                                    {.onPressed =
                                         [self, i] {
                                           if (self) self->_delete(i);
                                         },
                                     .icon = IconWidget::glyph(QStringLiteral("delete"), 18, kRed),
                                     .width = 30,
                                     .height = 30}),
                   QStringLiteral("delOpt"));
    auto* row = ex::toRow(cells, {.mainAxisSize = MainAxisSize::min, .separator = ex::gap(5)});
    rows << named(ex::padding(row, {.left = 30}), QStringLiteral("opt"));
  }
  _rows = ex::toColumn(rows,
                       {.crossAxisAlignment = CrossAxis::start, .mainAxisSize = MainAxisSize::min});
  _rowsLay->addWidget(_rows);
}

void AweEditOptsWidget::_rebuildActions() {
  drop(_actions);
  const AweModel* a = _awe();
  // Once the item has kMaxOpts (7) options the action row disappears, so no new add can start.
  if (!a || a->opts.size() >= AweController::kMaxOpts) return;
  QPointer<AweEditOptsWidget> self(this);
  QList<QWidget*> cells;
  const bool open = _draft->adding;
  cells << named(
      ButtonWidget::iconText(
          IconWidget::glyph(open ? QStringLiteral("remove") : QStringLiteral("add"), 20),
          open ? trKey(QStringLiteral("botton_cancel")) : trKey(QStringLiteral("botton_add")),
          [self] {
            if (self) self->_toggle();
          }),
      QStringLiteral("toggleAdd"));
  // Confirm appears only while the form is open and the option text is not empty.
  if (open && !_draft->op.value().isEmpty()) {
    cells << named(ButtonWidget::iconText(IconWidget::glyph(QStringLiteral("check"), 20),
                                          trKey(QStringLiteral("botton_add")),
                                          [self] {
                                            if (self) self->_confirm();
                                          }),
                   QStringLiteral("confirmAdd"));
  }
  _actions = ex::toRow(cells, {.mainAxisSize = MainAxisSize::min, .separator = ex::gap(5)});
  _actionsLay->addWidget(ex::alignLeft(_actions));
}

void AweEditOptsWidget::_rebuildForm() {
  if (!_draft->adding) {
    drop(_form);
    return;
  }
  if (_form) return;  // already open: keep the fields (and the focus) as they are
  auto* op = new TitleInputWidget(QStringLiteral("选项"), 180, &_draft->op,
                                  {.note = QStringLiteral("限长12字"), .maxLength = 12});
  auto* jump = new TitleInputWidget(QStringLiteral("跳转"), 100, &_draft->ex,
                                    {.note = QStringLiteral("如: 分支#2, 填2"),
                                     .numeric = true,
                                     .onChanged = [](const QString& t) {
                                       // A jump of 0 or 1 only triggers a kJumpWarning toast; the
                                       // text is still kept.
                                       if (t == QLatin1String("0") || t == QLatin1String("1"))
                                         Loading::toast(kJumpWarning);
                                     }});
  _form =
      ex::toColumn({named(op, QStringLiteral("opField")), named(jump, QStringLiteral("exField"))},
                   {.crossAxisAlignment = CrossAxis::start,
                    .mainAxisSize = MainAxisSize::min,
                    .separator = ex::gap(5)});
  _formLay->addWidget(_form);
}

void AweEditOptsWidget::_toggle() {
  _draft->adding = !_draft->adding;
  _rebuildActions();
  _rebuildForm();
}

void AweEditOptsWidget::_confirm() {
  AweModel* a = _awe();
  // These checks run again at confirm time, because the item may be gone, full or have its text
  // cleared since the button was built.
  if (!a || a->opts.size() >= AweController::kMaxOpts || _draft->op.value().isEmpty()) return;
  // `adding` is cleared before the texts, so the action rebuild fired by op's change already shows
  // the closed form.
  _draft->adding = false;
  AweOptx o;
  // The new option's id is its 0-based position: an item with two options gives the new one "2".
  o.id = QString::number(a->opts.size());
  o.op = _draft->op.value();
  // An empty jump is stored as no jump.
  if (!_draft->ex.value().isEmpty()) o.ex = _draft->ex.value();
  a->opts.append(std::move(o));
  _draft->ex.set(QString());
  _draft->op.set(QString());  // rebuilds the actions
  _rebuild();
}

void AweEditOptsWidget::_delete(int i) {
  AweModel* a = _awe();
  if (!a || i < 0 || i >= a->opts.size()) return;
  // The remaining options keep their ids; only the widgets are rebuilt.
  a->opts.removeAt(i);
  _rebuild();
}

}  // namespace qor
