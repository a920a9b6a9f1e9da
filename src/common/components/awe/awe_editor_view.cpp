#include "common/components/awe/awe_editor_view.h"

#include <QPointer>
#include <algorithm>

#include "common/components/awe/awe_edit_widget.h"
#include "common/components/awe/awe_view_widget.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/style/colors.h"
#include "common/widgets/paged_list.h"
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

// Its widgets left to right, `gap` apart, each at its own width and centred
// in a line of `lineHeight`; one that does not fit on a line starts the next.
// As narrow as its widest widget, so none of them is ever cut.
class FlowRow : public QWidget {
 public:
  FlowRow(const QList<QWidget*>& items, int gap, int lineHeight)
      : _items(items), _gap(gap), _line(lineHeight) {
    // Shown with the row: shown now, each would be styled again when the
    // row is placed.
    for (QWidget* w : items) w->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int w) const override { return _place(w, false); }
  QSize sizeHint() const override {
    int w = 0;
    for (QWidget* i : _items) w += i->sizeHint().width() + (w > 0 ? _gap : 0);
    return {w, _line};
  }
  QSize minimumSizeHint() const override {
    int w = 0;
    for (QWidget* i : _items) w = std::max(w, i->sizeHint().width());
    return {w, heightForWidth(w)};
  }

 protected:
  void resizeEvent(QResizeEvent*) override { _place(width(), true); }

 private:
  // Lays the widgets out in `width` (when `apply`); the height they take.
  int _place(int width, bool apply) const {
    int x = 0, y = 0;
    for (QWidget* i : _items) {
      const QSize hint = i->sizeHint();
      const int w = std::min(hint.width(), std::max(width, 1));
      if (x > 0 && x + w > width) {
        x = 0;
        y += _line;
      }
      const int h = std::min(hint.height(), _line);
      if (apply) i->setGeometry(x, y + (_line - h) / 2, w, h);
      x += w + _gap;
    }
    return y + _line;
  }

  QList<QWidget*> _items;
  int _gap;
  int _line;
};

// A header whose buttons follow the title on its line while they fit and
// take further lines when the panel is narrow.
QWidget* flowHeader(const QString& title, const QColor& color, const QList<QWidget*>& actions) {
  auto* text = new TextWidget(title, TextWidget::labelStyle(QColor(0, 0, 0, 222)));
  text->setMinimumWidth(text->sizeHint().width());
  QList<QWidget*> items{named(text, QStringLiteral("header"))};
  items << actions;
  auto* row = new FlowRow(items, 5, 30);
  return ex::backgroundColor(ex::padding(row, {.horizontal = kPad, .vertical = 2}), color);
}

// The three panels side by side, `gap` apart, each of the row's height. The
// side panels keep their widths while the item panel keeps at least its
// floor (room for an item's title beside its buttons, and for the header's
// add buttons on two lines); on a narrower row the topic panel, then the
// preview column, give up width down to their floors. The preview column
// never gives up what its editor needs to show its fields and notes whole;
// where even the floors do not fit side by side, the topics stand above the
// items in one column beside it.
class PanelRow : public QWidget {
 public:
  static constexpr int kTopicFloor = 150;
  static constexpr int kInfoFloor = 240;
  // Room for a title of seven characters beside the item's four buttons.
  static constexpr int kAwesFloor = 250;
  // The topics' share of the column they share with the items.
  static constexpr double kTopicShare = 0.4;

  PanelRow(QWidget* topics, QWidget* awes, QWidget* info, const AweEditorLayout& l)
      : _topics(topics), _awes(awes), _info(info), _l(l) {
    for (QWidget* w : {topics, awes, info}) w->setParent(this);  // shown with the row
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  }
  QSize sizeHint() const override {
    return {_l.topicWidth + _l.infoWidth + 2 * _l.gap + _awes->sizeHint().width(), _height(false)};
  }
  QSize minimumSizeHint() const override {
    return {std::max(_topicFloor(), _awesMin()) + _l.gap + _infoFloor(), _height(true)};
  }
  // Whether the topics stand above the items (the row is too narrow for
  // the three side by side).
  bool stacked() const { return width() < _sideBySide(); }

 protected:
  void resizeEvent(QResizeEvent*) override {
    const int h = height();
    int info = _l.infoWidth;
    if (stacked()) {
      const int short_ = std::max(_topicFloor(), _awesMin()) + _l.gap + info - width();
      if (short_ > 0) info -= std::min(short_, std::max(0, info - _infoFloor()));
      const int left = std::max(0, width() - info - _l.gap);
      const int topicsHeight = std::max(0, int((h - _l.gap) * kTopicShare));
      _topics->setGeometry(0, 0, left, topicsHeight);
      _awes->setGeometry(0, topicsHeight + _l.gap, left, std::max(0, h - topicsHeight - _l.gap));
      _info->setGeometry(left + _l.gap, 0, info, h);
      return;
    }
    int topic = _l.topicWidth;
    int short_ = topic + info + 2 * _l.gap + _awesMin() - width();
    if (short_ > 0) {
      const int give = std::min(short_, std::max(0, topic - _topicFloor()));
      topic -= give;
      short_ -= give;
    }
    if (short_ > 0) info -= std::min(short_, std::max(0, info - _infoFloor()));
    const int awes = std::max(0, width() - topic - info - 2 * _l.gap);
    _topics->setGeometry(0, 0, topic, h);
    _awes->setGeometry(topic + _l.gap, 0, awes, h);
    _info->setGeometry(topic + _l.gap + awes + _l.gap, 0, info, h);
  }

 private:
  int _topicFloor() const { return std::min(_l.topicWidth, kTopicFloor); }
  int _awesMin() const { return std::max(kAwesFloor, _awes->minimumSizeHint().width()); }
  // The preview column's floor: what its editor needs, within its width.
  int _infoFloor() const {
    int need = kInfoFloor;
    if (QWidget* edit = _info->findChild<QWidget*>(QStringLiteral("cabEdit")))
      need = std::max(need, edit->sizeHint().width());
    return std::min(_l.infoWidth, need);
  }
  int _sideBySide() const { return _topicFloor() + _awesMin() + _infoFloor() + 2 * _l.gap; }
  int _height(bool minimum) const {
    int h = 0;
    for (QWidget* w : {_topics, _awes, _info})
      h = std::max(h, minimum ? w->minimumSizeHint().height() : w->sizeHint().height());
    return h;
  }

  QWidget* _topics;
  QWidget* _awes;
  QWidget* _info;
  AweEditorLayout _l;
};

// A bordered, rounded box around a header and a body that fills the rest.
QWidget* panel(const QString& name, QWidget* head, QWidget* body) {
  QList<QWidget*> items{head};
  if (body) items << ex::expanded(ex::padding(body, Pad::all(kPad)));
  auto* col = ex::toColumn(items, {.crossAxisAlignment = CrossAxis::stretch});
  auto* box = ex::decorated(ex::padding(col, Pad::all(kBorder)), 5,
                            {.border = Border{.color = AppColors::outline(), .width = kBorder}});
  return named(box, name);
}

// Rows `kRowGap` apart at the top of a scrolling list that builds the rows
// near its view only: a stored questionnaire of many thousand topics or items
// costs what is in sight, on every rebuild. The editor is made anew at each
// tap: the tap builds the rows in sight, those ahead follow from the event
// loop.
QWidget* lazyRows(int count, PagedList::Builder build) {
  auto* list = new PagedList(std::move(build));
  list->setBuildAheadLater(true);
  list->setRefreshButtonVisible(false);
  list->setEmptyText(QString());
  list->setSpacing(kRowGap);
  list->setCount(count);
  return list;
}

}  // namespace

QWidget* AweEditorView::buildPanels(AweController* c) {
  if (!c) return new QWidget;
  auto* row = new PanelRow(_buildTopics(c), _buildAwes(c), _buildAweInfo(c), _aweLayout);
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
  auto row = [ctl](int i) -> QWidget* {
    if (!ctl || i >= ctl->tops.size()) return nullptr;
    const TopicModel& t = ctl->tops.at(i);
    return named(new ButtonAweWidget(topicGlyph(t.tp), t.title(), AppColors::primary(),
                                     {.selected = i == ctl->topIndex,
                                      .onPressed =
                                          [ctl, i] {
                                            if (ctl) ctl->onTapTopic(i);
                                          },
                                      .onDelete =
                                          [ctl, i] {
                                            if (ctl) ctl->onDelTopic(i);
                                          }}),
                 QStringLiteral("topic"));
  };
  QList<QWidget*> items{ex::expanded(lazyRows(int(c->tops.size()), row))};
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
                                          },
                                          // The header is green in either theme.
                                          {.color = AppColors::readableOn(
                                               QColor::fromRgba(kAwesColor), AppColors::primary())}),
                       QStringLiteral("addAwe%1").arg(static_cast<int>(tp)));
    }
  }
  return flowHeader(QStringLiteral("题库"), QColor::fromRgba(kAwesColor), actions);
}

QWidget* AweEditorView::_buildAwes(AweController* c) {
  QPointer<AweController> ctl(c);
  auto row = [ctl](int i) -> QWidget* {
    if (!ctl || i >= ctl->awes().size()) return nullptr;
    const AweModel& a = ctl->awes().at(i);
    return named(new ButtonAweWidget(aweGlyph(a.tp), a.title, AppColors::primary(),
                                      {.showMove = true,
                                       .selected = i == ctl->aweIndex,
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
  };
  return panel(QStringLiteral("awes"), _buildAwesAction(c), lazyRows(int(c->awes().size()), row));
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
