#include "pages/prod/star/view.h"

#include "common/components/shop/star_item_widget.h"
#include "common/extension/ex_action.h"
#include "common/extension/ex_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/tab_app_bar.h"
#include "common/widgets/text_widget.h"
#include "pages/prod/star/controller.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace qor {
namespace {

constexpr int kDeleteColumn = 30;  // the rows' delete button, at their right end
constexpr int kSide = 10;          // the header's and the rows' margin at either side

}  // namespace

ProdStarPage::ProdStarPage(const QString& tag, const QString& id, QWidget* parent)
    : QWidget(parent), _tag(tag) {
  setObjectName(QStringLiteral("ProdStarPage"));
  auto& c = Registry::put<ProdStarController>(std::make_unique<ProdStarController>(id), tag);
  QPointer<ProdStarController> ctl(&c);
  const ColorScheme& cs = AppColors::scheme();

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);

  auto* refresh = ButtonWidget::refresh([ctl] {
    if (ctl) (void)ctl->getData();
  }, {.color = tabBarAccent()});
  refresh->setObjectName(QStringLiteral("ProdStarRefresh"));
  lay->addWidget(tabAppBar(QStringLiteral("ProdStarAppBar"),
                           tabBarTitle(QStringLiteral("用户评价"), QColor(swatch::blue)),
                           {.actions = {refresh}}));

  auto* head = new QWidget;
  head->setObjectName(QStringLiteral("ProdStarHeader"));
  head->setAutoFillBackground(true);
  QPalette hp = head->palette();
  hp.setColor(QPalette::Window, cs.primaryContainer);
  head->setPalette(hp);
  auto* hr = new QHBoxLayout(head);
  // The rows' margins; the rows' delete button has no label.
  hr->setContentsMargins(kSide, 6, kSide + kDeleteColumn, 6);
  hr->setSpacing(0);
  // Each label starts where its cells' content does: a row's cells after the
  // first are 10 apart, of which the header's widths hold 5; its time stands
  // 10 into its box.
  const struct {
    const char* text;
    int width;
    int indent;
  } cols[] = {{"用户", 195, 0}, {"评论类型", 110, 5}, {"打分", 50, 5},
              {"评论", -1, 5},  {"附图", 200, 0},     {"时间", 200, 10}};
  for (const auto& col : cols) {
    auto* t = new TextWidget(QString::fromUtf8(col.text), TextStyle::of(15, 500));
    QWidget* cell = col.indent > 0 ? ex::padding(t, {.left = col.indent}) : t;
    if (col.width > 0) {
      cell->setFixedWidth(col.width);
      hr->addWidget(cell);
    } else {
      hr->addWidget(cell, 1);
    }
  }
  lay->addWidget(head);

  _list = new PagedList([ctl](int i) -> QWidget* {
    if (!ctl || i < 0 || i >= ctl->stars().size()) return new QWidget;
    const qshop::StarInfo& s = ctl->stars().at(i);
    auto* row = new StarItemWidget(s, ctl->selected.value_or(0), [ctl](qint64 starId) {
      if (ctl) (void)ctl->onDel(starId);
    });
    ex::offWhileRunning(row->deleteButton(), ctl->del, {}, ctl->gid());
    const qint64 starId = s.id();
    // A (left) tap on a row selects its review; the delete button takes its own.
    ex::tapOn(row, [ctl, starId] {
      if (ctl) ctl->onSelect(starId);
    });
    return row;
  });
  _list->setObjectName(QStringLiteral("ProdStarList"));
  _list->setSpacing(8);
  _list->setPadding(QMargins(kSide, 0, kSide, 0));
  _list->setRefreshButtonVisible(false);  // the app bar has "刷新"
  _list->setOnRefresh([ctl] {
    if (ctl) (void)ctl->onRefresh();
  });
  _list->setOnLoadMore([ctl] {
    if (ctl) (void)ctl->onLoading();
  });
  lay->addWidget(_list, 1);

  auto* parts = new PartSet(this, &c);
  QPointer<PagedList> list(_list);
  parts->add(QStringLiteral("prod_star"), [ctl, list] {
    if (!ctl || !list) return;
    list->sync(ctl->pager);
  });
  _list->sync(c.pager);
}

ProdStarPage::~ProdStarPage() { Registry::remove<ProdStarController>(_tag); }

}  // namespace qor
