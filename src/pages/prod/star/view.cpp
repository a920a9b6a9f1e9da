#include "pages/prod/star/view.h"

#include "common/components/shop/star_item_widget.h"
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

  auto* refresh = ButtonWidget::flat(QStringLiteral("refresh"), QStringLiteral("刷新"), [ctl] {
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
  // No side margins: the labels stand over the rows' cells, which start at
  // the left edge; the rows' delete button has no label.
  hr->setContentsMargins(0, 6, kDeleteColumn, 6);
  hr->setSpacing(0);
  const std::pair<const char*, int> cols[] = {{"用户", 195}, {"评论类型", 110}, {"打分", 50},
                                              {"评论", -1},  {"附图", 200},     {"时间", 200}};
  for (const auto& [text, width] : cols) {
    auto* t = new TextWidget(QString::fromUtf8(text), TextStyle::of(15, 500));
    if (width > 0) {
      t->setFixedWidth(width);
      hr->addWidget(t);
    } else {
      hr->addWidget(t, 1);
    }
  }
  lay->addWidget(head);

  _list = new PagedList([ctl](int i) -> QWidget* {
    if (!ctl || i < 0 || i >= ctl->stars().size()) return new QWidget;
    const qshop::StarInfo& s = ctl->stars().at(i);
    auto* row = new StarItemWidget(s, ctl->selected.value_or(0), [ctl](qint64 starId) {
      if (ctl) (void)ctl->onDel(starId);
    });
    const qint64 starId = s.id();
    // A (left) tap on a row selects its review; the delete button takes its own.
    ex::tapOn(row, [ctl, starId] {
      if (ctl) ctl->onSelect(starId);
    });
    return row;
  });
  _list->setObjectName(QStringLiteral("ProdStarList"));
  _list->setSpacing(8);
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
