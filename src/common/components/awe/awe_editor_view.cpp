#include "common/components/awe/awe_editor_view.h"

#include <QPointer>
#include <QScrollArea>
#include <algorithm>

#include "common/components/awe/awe_edit_widget.h"
#include "common/components/awe/awe_view_widget.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/style/colors.h"
#include "common/widgets/widgets.h"

namespace qor {
namespace {

constexpr int kPad = 8;     // inside a panel
constexpr int kRowGap = 8;  // between list rows
constexpr int kBorder = 1;

// The first of the glyph names that the icon table holds.
Glyph glyphOf(QAnyStringView name, QAnyStringView fallback) {
  const Glyph g = icons::glyph(name);
  return g.isNull() ? icons::glyph(fallback) : g;
}

Glyph topicGlyph(qint64 tp) {
  return tp == static_cast<qint64>(TopicTp::branch) ? icons::glyph("flip_to_back")
                                                    : icons::glyph("pages");
}

Glyph aweGlyph(qint64 tp) {
  switch (tp) {
    case static_cast<qint64>(AweTp::choice):
      return glyphOf("library_add_check", "fact_check");
    case static_cast<qint64>(AweTp::indicator):
      return icons::glyph("library_add");
    case static_cast<qint64>(AweTp::text):
      return glyphOf("library_books", "article");
    case static_cast<qint64>(AweTp::picture):
      return glyphOf("photo_library", "insert_photo");
    default:
      return {};
  }
}

// A panel's header: a band in the panel's colour with the title and, after
// it, the panel's buttons.
QWidget* header(const QString& title, const QColor& color, QList<QWidget*> actions = {}) {
  auto* text = new TextWidget(title, TextWidget::labelStyle(QColor(0, 0, 0, 222)));
  // The title keeps its whole width however many actions stand beside it.
  text->setMinimumWidth(text->sizeHint().width());
  QList<QWidget*> cells{named(text, QStringLiteral("header"))};
  cells << ex::expanded(new QWidget);
  cells << actions;
  auto* row = ex::toRow(cells, {.separator = ex::gap(5)});
  row->setMinimumHeight(30);
  return ex::backgroundColor(ex::padding(row, {.horizontal = kPad, .vertical = 2}), color);
}

// A bordered, rounded box around a header and a body that fills the rest.
QWidget* panel(const QString& name, QWidget* head, QWidget* body) {
  QList<QWidget*> items{head};
  if (body) items << ex::expanded(ex::padding(body, Pad::all(kPad)));
  auto* col = ex::toColumn(items, {.crossAxisAlignment = CrossAxis::stretch});
  auto* box = ex::decorated(ex::padding(col, Pad::all(kBorder)), 5,
                            {.border = Border{.color = AppColors::outline(), .width = kBorder}});
  return named(box, name);
}

// Rows `kRowGap` apart at the top of a scrolling area.
QWidget* scrolled(QList<QWidget*> rows) {
  rows << ex::expanded(new QWidget);
  auto* col =
      ex::toColumn(rows, {.crossAxisAlignment = CrossAxis::stretch, .separator = ex::gap(kRowGap)});
  auto* area = new QScrollArea;
  area->setFrameShape(QFrame::NoFrame);
  area->setWidgetResizable(true);
  area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  area->setWidget(col);
  area->viewport()->setAutoFillBackground(false);
  col->setAutoFillBackground(false);
  return area;
}

}  // namespace

QWidget* AweEditorView::buildPanels(AweController* c) {
  if (!c) return new QWidget;
  QList<QWidget*> cells{ex::width(_buildTopics(c), _aweLayout.topicWidth),
                        ex::expanded(_buildAwes(c)),
                        ex::width(_buildAweInfo(c), _aweLayout.infoWidth)};
  auto* row = ex::toRow(
      cells, {.crossAxisAlignment = CrossAxis::stretch, .separator = ex::gap(_aweLayout.gap)});
  return named(row, QStringLiteral("AweEditorView"));
}

QWidget* AweEditorView::_buildTopics(AweController* c) {
  QPointer<AweController> ctl(c);
  QList<QWidget*> actions;
  if (_offerAddTopic()) {
    const bool branch = c->hasMain();
    const auto tp = branch ? TopicTp::branch : TopicTp::main;
    actions << named(
        ButtonWidget::flat(branch ? icons::glyph("flip_to_back") : icons::glyph("pages"),
                           topicTpLabel(tp),
                           [ctl, tp] {
                             if (ctl) ctl->onAddTopic(tp);
                           },
                           // The header is amber in either theme.
                           {.color = AppColors::readableOn(QColor::fromRgba(kTopicsColor),
                                                           AppColors::primary())}),
        QStringLiteral("addTopic"));
  }
  QList<QWidget*> rows;
  for (int i = 0; i < c->tops.size(); ++i) {
    const TopicModel& t = c->tops.at(i);
    rows << named(new ButtonAweWidget(topicGlyph(t.tp), t.title(), AppColors::primary(),
                                      {.selected = i == c->topIndex,
                                       .onPressed =
                                           [ctl, i] {
                                             if (ctl) ctl->onTapTopic(i);
                                           },
                                       .onDelete =
                                           [ctl, i] {
                                             if (ctl) ctl->onDelTopic(i);
                                           }}),
                  QStringLiteral("topic"));
  }
  QList<QWidget*> items{ex::expanded(scrolled(rows))};
  if (QWidget* block = _buildTopicsBlock(c)) items << block;
  auto* body = ex::toColumn(items, {.crossAxisAlignment = CrossAxis::stretch});
  return panel(QStringLiteral("topics"),
               header(_topicsTitle(), QColor::fromRgba(kTopicsColor), actions), body);
}

QWidget* AweEditorView::_buildAwesAction(AweController* c) {
  QPointer<AweController> ctl(c);
  QList<QWidget*> actions;
  if (!c->tops.isEmpty()) {
    for (auto tp : {AweTp::choice, AweTp::indicator, AweTp::text, AweTp::picture}) {
      actions << named(ButtonWidget::flat(aweGlyph(static_cast<qint64>(tp)), aweTpLabel(tp),
                                          [ctl, tp] {
                                            if (ctl) ctl->onAddAwe(tp);
                                          }),
                       QStringLiteral("addAwe%1").arg(static_cast<int>(tp)));
    }
  }
  return header(QStringLiteral("题库"), QColor::fromRgba(kAwesColor), actions);
}

QWidget* AweEditorView::_buildAwes(AweController* c) {
  QPointer<AweController> ctl(c);
  QList<QWidget*> rows;
  const auto& list = c->awes();
  for (int i = 0; i < list.size(); ++i) {
    const AweModel& a = list.at(i);
    rows << named(new ButtonAweWidget(aweGlyph(a.tp), a.title, AppColors::primary(),
                                      {.showMove = true,
                                       .selected = i == c->aweIndex,
                                       .onPressed =
                                           [ctl, i] {
                                             if (ctl) ctl->onTapAwe(i);
                                           },
                                       .onDelete =
                                           [ctl, i] {
                                             if (ctl) ctl->onDelAwe(i);
                                           },
                                       .onUp =
                                           [ctl, i] {
                                             if (ctl) ctl->onUpAwe(i);
                                           },
                                       .onDown =
                                           [ctl, i] {
                                             if (ctl) ctl->onDownAwe(i);
                                           }}),
                  QStringLiteral("awe"));
  }
  return panel(QStringLiteral("awes"), _buildAwesAction(c), scrolled(rows));
}

QWidget* AweEditorView::_buildAweInfo(AweController* c) {
  return ex::toColumn({ex::height(_buildCab(c), kCabHeight), ex::expanded(_buildCabEdit(c))},
                      {.crossAxisAlignment = CrossAxis::stretch, .separator = ex::gap(5)});
}

QWidget* AweEditorView::_buildCab(AweController* c) {
  const int w = std::max(0, _aweLayout.infoWidth - 2 * (kPad + kBorder));
  return panel(QStringLiteral("cab"),
               header(QStringLiteral("问题预览"), QColor::fromRgba(kInfoColor)),
               new AweViewWidget(c->awe(), w));
}

QWidget* AweEditorView::_buildCabEdit(AweController* c) {
  QWidget* body = nullptr;
  const AweModel* a = c->awe();
  if (!c->awes().isEmpty()) {
    QPointer<AweController> ctl(c);
    body = new AweEditWidget(
        c->selectedAweSource(),
        [ctl](const AweModel& done) {
          if (ctl) ctl->onDoneAwe(done);
        },
        &c->optsDraft);
  }
  // The options editor leaves the screen: its add form starts afresh next time.
  if (!a || a->tp != static_cast<qint64>(AweTp::choice)) c->optsDraft.reset();
  return panel(QStringLiteral("cabEdit"),
               header(QStringLiteral("问题定义"), QColor::fromRgba(kInfoColor)), body);
}

}  // namespace qor
