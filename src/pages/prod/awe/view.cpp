#include "pages/prod/awe/view.h"

#include "common/components/hd/hd_filter_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/services/session.h"
#include "common/style/colors.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/divider_widget.h"
#include "common/widgets/icon_widget.h"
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
  _granted = session && session->hasAcl(QorMods::goodsSpec);
  setProperty("granted", _granted);
  if (!_granted) return;
  auto& c = Registry::put<ProdAweController>(std::make_unique<ProdAweController>(id), tag);
  QPointer<ProdAweController> ctl(&c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 10);
  lay->setSpacing(0);
  auto* parts = new PartSet(this, &c);
  lay->addWidget(parts->box(c.partId(), [this, ctl] { return _buildAppBar(ctl); }));
  auto* body = parts->box(c.partId(), [this, ctl]() -> QWidget* {
    if (!ctl) return new QWidget;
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
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("ProdAweAppBar"));
  bar->setFixedHeight(40);
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, QColor(0xE8, 0xF5, 0xE9));
  bar->setPalette(pal);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(15, 0, 15, 0);
  row->setSpacing(8);
  auto* title = new TextWidget(QStringLiteral("用户下单前，须先填报该项，可不设置"), TextStyle::of(16, 500));
  title->setObjectName(QStringLiteral("ProdAweTitle"));
  row->addWidget(title, 0, Qt::AlignVCenter);
  row->addStretch(1);
  if (!c) return bar;
  QPointer<ProdAweController> ctl(c);
  const QColor blue(0x21, 0x96, 0xF3);
  auto* refresh = new ButtonWidget(ButtonWidgetType::icon,
                                   {.onPressed = [ctl] {
                                      if (ctl) (void)ctl->getData();
                                    },
                                    .icon = IconWidget::glyph(QStringLiteral("refresh"), 20, blue),
                                    .width = 30,
                                    .height = 30});
  refresh->setObjectName(QStringLiteral("ProdAweRefresh"));
  row->addWidget(refresh);
  if (!c->isUnreadable()) {
    auto* save = ButtonWidget::flat(QStringLiteral("save"), QStringLiteral("保存"), [ctl] {
      if (ctl) (void)ctl->onSave();
    }, {.color = blue});
    save->setObjectName(QStringLiteral("ProdAweSave"));
    row->addWidget(save);
  } else {
    auto* note = new TextWidget(QStringLiteral("申请表数据无法读取, 不能保存"), TextStyle::of(13),
                                {.color = QColor(0xF4, 0x43, 0x36)});
    note->setObjectName(QStringLiteral("ProdAweUnreadable"));
    row->addWidget(note);
  }
  return bar;
}

QWidget* ProdAwePage::_buildTopicsBlock(AweController* base) {
  auto* c = static_cast<ProdAweController*>(base);
  auto* block = new QWidget;
  block->setObjectName(QStringLiteral("ProdAweFilterBlock"));
  auto* col = new QVBoxLayout(block);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(5);
  col->addWidget(new DividerWidget(1));
  if (!c || !c->topic()) return block;
  auto* caption = new TextWidget(QStringLiteral("分支#%1 过滤条件").arg(c->topIndex + 1),
                                 TextStyle::of(15, 500), {.color = AppColors::scheme().primary});
  caption->setObjectName(QStringLiteral("ProdAweFilterCaption"));
  col->addWidget(caption);
  QPointer<ProdAweController> ctl(c);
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
