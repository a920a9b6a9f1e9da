/*
 * The product's application-form tab: after an ACL check it registers a ProdAweController under
 * the tab's tag and builds two PartSet boxes for the controller's part, the app bar and the body,
 * each rebuilt from the controller's current state. The body shows either a failure block with a
 * retry or the AweEditorView panels, for which this class supplies the per-topic filter block. The
 * destructor removes the controller under the same tag, and only if it was registered.
 */
#include "pages/prod/awe/view.h"

#include "common/api/channel.h"
#include "common/extension/ex_action.h"
#include "common/components/hd/hd_filter_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/services/session.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/divider_widget.h"
#include "common/widgets/failure_block.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/tab_app_bar.h"
#include "common/widgets/text_widget.h"
#include "pages/prod/awe/controller.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace qor {

ProdAwePage::ProdAwePage(const QString& tag, const QString& id, QWidget* parent)
    : QWidget(parent), AweEditorView({.topicWidth = 400, .infoWidth = 400, .gap = 5}), _tag(tag) {
  setObjectName(QStringLiteral("ProdAwePage"));
  Session* session = Registry::tryFind<Session>();
  // No session counts as no access.
  _granted = session && session->hasAcl(QorMods::goodsSpec);
  setProperty("granted", _granted);
  // Ungranted, no controller is registered and no layout is built; the destructor skips the
  // removal.
  if (!_granted) return;
  // Keyed by the tab's tag, so each open tab has its own controller.
  auto& c = Registry::put<ProdAweController>(std::make_unique<ProdAweController>(id), tag);
  QPointer<ProdAweController> ctl(&c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 10);
  lay->setSpacing(0);
  auto* parts = new PartSet(this, &c);
  // The bar is built by the given function for the controller's part, like the body below.
  lay->addWidget(parts->box(c.partId(), [this, ctl] { return _buildAppBar(ctl); }));
  auto* body = parts->box(c.partId(), [this, ctl]() -> QWidget* {
    // With the controller gone the body is an empty widget.
    if (!ctl) return new QWidget;
    if (!ctl->loadFailure().isEmpty()) {
      // No form came: nothing to edit, only "刷新".
      auto* failed = new FailureBlock({ctl->loadFailure()}, [ctl] {
        if (ctl) (void)ctl->getData();
      });
      failed->setNames(QStringLiteral("ProdAweLoadFailed"), QStringLiteral("ProdAweLoadRetry"));
      return failed;
    }
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 10, 0);
    row->addWidget(buildPanels(ctl), 1);
    return w;
  });
  lay->addWidget(body, 1);
}

ProdAwePage::~ProdAwePage() {
  if (_granted) Registry::remove<ProdAweController>(_tag);
}

QWidget* ProdAwePage::_buildAppBar(ProdAweController* c) {
  const QString name = QStringLiteral("ProdAweAppBar");
  TextWidget* title = tabBarTitle(QStringLiteral("用户下单前，须先填报该项，可不设置"));
  title->setObjectName(QStringLiteral("ProdAweTitle"));
  // With no controller or a failed load the bar carries only the title, with no refresh or save.
  if (!c || !c->loadFailure().isEmpty()) return tabAppBar(name, title, {.spacing = 8});
  QPointer<ProdAweController> ctl(c);
  const QColor blue(swatch::blue);
  auto* refresh = new ButtonWidget(ButtonWidgetType::icon,
                                   {.onPressed = [ctl] {
                                      if (ctl) (void)ctl->getData();
                                    },
                                    .icon = IconWidget::glyph(QStringLiteral("refresh"), 20, blue),
                                    .width = 30,
                                    .height = 30});
  refresh->setObjectName(QStringLiteral("ProdAweRefresh"));
  QWidget* last = nullptr;
  if (!c->isUnreadable()) {
    last = ButtonWidget::flat(QStringLiteral("save"), QStringLiteral("保存"), [ctl] {
      if (ctl) (void)ctl->onSave();
    }, {.color = blue});
    last->setObjectName(QStringLiteral("ProdAweSave"));
    // The save button is tied to the save action and the load state for this product's key.
    ex::offWhileRunning(last, c->save, c->state, {}, c->gid());
  } else {
    last = new TextWidget(QStringLiteral("申请表数据无法读取, 不能保存"), TextStyle::of(13),
                          {.color = QColor(swatch::red)});
    last->setObjectName(QStringLiteral("ProdAweUnreadable"));
  }
  return tabAppBar(name, title, {.actions = {refresh, last}, .spacing = 8});
}

QWidget* ProdAwePage::_buildTopicsBlock(AweController* base) {
  auto* c = static_cast<ProdAweController*>(base);
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("ProdAweFilterBlock"));
  auto* col = new QVBoxLayout(block);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(5);
  col->addWidget(new DividerWidget(1));
  // Without a current topic the block is only the divider.
  if (!c || !c->topic()) return block;
  // topIndex counts from 0 and the caption from 1: index 0 shows "分支#1".
  auto* caption = new TextWidget(QStringLiteral("分支#%1 过滤条件").arg(c->topIndex + 1),
                                 TextStyle::of(15, 500), {.color = AppColors::scheme().primary});
  caption->setObjectName(QStringLiteral("ProdAweFilterCaption"));
  col->addWidget(caption);
  QPointer<ProdAweController> ctl(c);
  // A topic without a filter starts from a default FilterModel; each change is written into the
  // current topic through onSetFilter.
  auto* filter = new HDFilterWidget(c->topic()->filter.value_or(FilterModel{}), [ctl](const FilterModel& f) {
    if (ctl) ctl->onSetFilter(f);
  });
  filter->setObjectName(QStringLiteral("ProdAweFilter"));
  auto* box = new QWidget;
  box->setFixedHeight(200);
  auto* bl = new QVBoxLayout(box);
  bl->setContentsMargins(10, 10, 10, 10);
  bl->addWidget(filter);
  col->addWidget(box);
  return block;
}

}  // namespace qor
