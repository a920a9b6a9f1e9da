#include "pages/ai/check/view.h"

#include "common/extension/ex_action.h"
#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/widgets/failure_block.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/widgets.h"
#include "pages/ai/ai_app_bar.h"
#include "pages/ai/check/controller.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QVBoxLayout>

#include <memory>

namespace qor {
namespace {
constexpr int kColumnWidth = 320;
constexpr int kNameBoxHeight = 100;

// A move button takes single clicks only: the second press of a double
// click would land on the row that the first one moved there and move that
// one back.
class SingleClicks : public QObject {
 public:
  explicit SingleClicks(QWidget* w) : QObject(w) { w->installEventFilter(this); }
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::MouseButtonDblClick) return true;
    return QObject::eventFilter(o, e);
  }
};
}  // namespace

AiCheckPage::AiCheckPage(QWidget* parent)
    : QWidget(parent), AweEditorView({.topicWidth = 300, .infoWidth = 320}) {
  setObjectName(QStringLiteral("AiCheckPage"));
  Registry::remove<AiCheckController>();
  _c = &Registry::put<AiCheckController>(std::make_unique<AiCheckController>());
  QPointer<AiCheckController> c = _c;

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  QWidget* bar = aiAppBar(
      QStringLiteral("体检指标模板库"), QStringLiteral("AiCheck"),
      // A fresh load through the list, so that its footer starts afresh too.
      [this] {
        if (_list) _list->refresh();
      },
      [c] {
        if (c) c->onSave();
      });
  lay->addWidget(bar);
  // Off until the list shows, and while any write of the library runs.
  if (QWidget* save = bar->findChild<QWidget*>(QStringLiteral("AiCheckSave")))
    ex::offWhileRunning(save, _c->write, _c->state);

  auto* parts = new PartSet(this, _c);
  QWidget* column = _buildTplColumn();
  QWidget* panels = parts->box(c->partId(), [this, c]() -> QWidget* {
    if (!c) return new QWidget;
    // A fresh load that failed: nothing of the list before it is edited.
    if (c->state.failed()) {
      auto* failed = new FailureBlock(c->state.causes(), [this] {
        if (_list) _list->refresh();
      });
      failed->setNames(QStringLiteral("AiCheckLoadFailed"), QStringLiteral("AiCheckLoadRetry"));
      return failed;
    }
    if (!c->state.everShown()) return new QWidget;
    return buildPanels(c.data());
  });
  auto* body = ex::toRow({ex::width(column, kColumnWidth), ex::expanded(panels)},
                         {.crossAxisAlignment = CrossAxis::stretch, .separator = ex::gap(5)});
  lay->addWidget(ex::padding(body, {.top = 8, .right = 8, .bottom = 8}), 1);

  // The persistent parts follow the controller: the header's "+", the rows,
  // and whether the name box shows.
  QWidget* header = parts->box(c->partId(), [this] { return _buildListHeader(); });
  _listLay->insertWidget(0, header);
  QWidget* action = parts->box(c->partId(), [this] { return _buildNameAction(); });
  _nameLay->addWidget(action, 0, Qt::AlignRight);
  parts->add(c->partId(), [this, c] {
    if (!c) return;
    _list->setCount(int(c->tpls.size()));
    _list->setFailure(c->failure);
    _nameBox->setVisible(c->state.shown() && (!c->tpls.isEmpty() || c->isNewTpl));
  });
  _nameBox->setVisible(false);
  connect(_c, &AiCheckController::refreshEnded, _list, &PagedList::finishRefresh);
  connect(_c, &AiCheckController::loadEnded, _list, &PagedList::finishLoad);
}

AiCheckPage::~AiCheckPage() {
  if (_c && Registry::tryFind<AiCheckController>() == _c.data()) Registry::remove<AiCheckController>();
}

// No topic is added to a template whose stored topics are still being read.
bool AiCheckPage::_offerAddTopic() const { return _c && !_c->decoding(); }

QWidget* AiCheckPage::_buildListHeader() {
  QPointer<AiCheckController> c = _c;
  QList<QWidget*> cells{new TextWidget(QStringLiteral("模板列表"), TextWidget::labelStyle()),
                        ex::expanded(new QWidget)};
  if (c && !c->isNewTpl)
    cells << named(new ButtonWidget(ButtonWidgetType::icon,
                                    {.onPressed =
                                         [c] {
                                           if (c) c->onNewTpl();
                                         },
                                     .icon = IconWidget::glyph(QStringLiteral("add"), 22,
                                                               AppColors::primary()),
                                     .width = 30,
                                     .height = 30}),
                   QStringLiteral("AiTplNew"));
  if (c && !c->isNewTpl) ex::offWhileRunning(cells.last(), c->write, c->state);
  auto* row = ex::toRow(cells);
  row->setMinimumHeight(30);
  return ex::padding(row, {.horizontal = 8, .vertical = 4});
}

QWidget* AiCheckPage::_buildTplColumn() {
  QPointer<AiCheckController> c = _c;
  // One move per click: a click that follows the last move within the
  // double-click interval is that click's second half and moves nothing (the
  // rows have moved under the pointer meanwhile); while a move is being
  // stored the buttons move nothing either.
  auto lastMove = std::make_shared<QElapsedTimer>();
  auto mayMove = [lastMove] {
    if (lastMove->isValid() && lastMove->elapsed() < QApplication::doubleClickInterval()) return false;
    lastMove->start();
    return true;
  };
  _list = new PagedList([c, mayMove](int i) -> QWidget* {
    if (!c || i < 0 || i >= c->tpls.size()) return new QWidget;
    const bool canMove = !c->sorting();
    auto* row = new ButtonAweWidget(
        icons::glyph("note"), QString::fromStdString(c->tpls.at(i).title()), AppColors::primary(),
        {.showMove = true,
         .selected = i == c->tplIndex,
         .onPressed =
             [c, i] {
               if (c) c->onTapTpl(i);
             },
         .onDelete =
             [c, i] {
               if (c) c->onDelTpl(i);
             },
         .onUp = canMove ? std::function<void()>([c, i, mayMove] {
           if (c && !c->sorting() && mayMove()) c->onUpTpl(i);
         })
                         : std::function<void()>(),
         .onDown = canMove ? std::function<void()>([c, i, mayMove] {
           if (c && !c->sorting() && mayMove()) c->onDownTpl(i);
         })
                           : std::function<void()>()});
    for (QWidget* b : {static_cast<QWidget*>(row->upButton()), static_cast<QWidget*>(row->downButton())})
      if (b) new SingleClicks(b);
    // A row's delete and moves change the whole list: off while any write
    // of it runs, and while the list is not the one stored.
    for (QWidget* b : {static_cast<QWidget*>(row->upButton()), static_cast<QWidget*>(row->downButton()),
                       static_cast<QWidget*>(row->deleteButton())})
      if (b) ex::offWhileRunning(b, c->write, c->state);
    return named(row, QStringLiteral("AiTpl"));
  });
  _list->setObjectName(QStringLiteral("AiTplList"));
  _list->setSpacing(8);
  _list->setPadding(QMargins(8, 0, 8, 8));
  _list->setOnRefresh([c] {
    if (c) c->onRefresh();
  });
  _list->setOnLoadMore([c] {
    if (c) c->onLoading();
  });

  auto* listInner = new QWidget;
  _listLay = new QVBoxLayout(listInner);
  _listLay->setContentsMargins(0, 0, 0, 0);
  _listLay->setSpacing(0);
  _listLay->addWidget(_list, 1);

  auto* name = new TitleInputWidget(QStringLiteral("名称"), 210, &_c->nameCtl,
                                    {.maxLength = AiCheckController::kNameMax,
                                     .onChanged =
                                         [c](const QString&) {
                                           if (c) c->onChange();
                                         }});
  name->setObjectName(QStringLiteral("AiTplName"));
  auto* nameInner = new QWidget;
  // The field, and under it the one button: both fit the 320-wide column.
  _nameLay = new QVBoxLayout(nameInner);
  _nameLay->setContentsMargins(8, 8, 8, 8);
  _nameLay->setSpacing(8);
  _nameLay->addWidget(name, 0, Qt::AlignLeft);
  _nameBox = aiBox(nameInner, QStringLiteral("AiTplNameBox"));
  _nameBox->setFixedHeight(kNameBoxHeight);

  auto* listBox = aiBox(listInner, QStringLiteral("AiTplListBox"));
  return ex::toColumn({ex::expanded(listBox), _nameBox},
                      {.crossAxisAlignment = CrossAxis::stretch, .separator = ex::gap(8)});
}

QWidget* AiCheckPage::_buildNameAction() {
  QPointer<AiCheckController> c = _c;
  if (!c) return new QWidget;
  if (c->isNewTpl)
    return ex::offWhileRunning(named(new ButtonWidget(ButtonWidgetType::primary,
                                  {.onPressed =
                                       [c] {
                                         if (c) c->onAddTpl();
                                       },
                                   .text = QStringLiteral("增加"),
                                   .width = 80,
                                   .height = 30}),
                 QStringLiteral("AiTplAddButton")), c->write, c->state);
  if (c->isChange())
    return ex::offWhileRunning(named(new ButtonWidget(ButtonWidgetType::primary,
                                  {.onPressed =
                                       [c] {
                                         if (c) c->onRenTpl();
                                       },
                                   .text = QStringLiteral("确定"),
                                   .width = 80,
                                   .height = 30}),
                 QStringLiteral("AiTplRenButton")), c->write, c->state);
  return ex::sizedBox(80, 30);
}

}  // namespace qor
