/*
 * Builds the product grid page: an app bar with a keyword search and three add buttons above a
 * PagedList of ProdLogoWidget tiles. All of it is driven by the one ProdIndexController that the
 * Registry finds or creates. Every callback holds the controller through a QPointer and does
 * nothing once it is gone. The grid is synced with the controller's pager once when the page is
 * built, and again by the callback registered under "prod_index" with the PartSet.
 */
#include "pages/prod/index/view.h"

#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/paged_list.h"
#include "pages/prod/index/controller.h"
#include "pages/prod/index/prod_logo_widget.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

namespace qor {

ProdIndexPage::ProdIndexPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProdIndexPage"));
  ProdIndexController* c = &Registry::findOrPut<ProdIndexController>();
  QPointer<ProdIndexController> ctl(c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(_buildAppBar(c));

  // The tile builder returns a bare QWidget when the controller is gone or the index falls outside
  // prods(). For example, index 12 with 12 products never reaches at(i).
  _list = new PagedList([ctl](int i) -> QWidget* {
    if (!ctl || i < 0 || i >= ctl->prods().size()) return new QWidget;
    // The tile gets its own copy of the product item, and its tap is passed on as onTap(id, tp)
    // with the result discarded.
    return new ProdLogoWidget(ctl->prods().at(i), [ctl](qint64 id, qint64 tp) {
      if (ctl) (void)ctl->onTap(id, tp);
    });
  });
  _list->setObjectName(QStringLiteral("ProdGrid"));
  // Rows are keyed by product id, and an empty key is returned when the controller is gone or the
  // index is past the end.
  _list->setRowKey([ctl](int i) {
    return ctl && i < ctl->prods().size() ? QString::number(ctl->prods().at(i).id()) : QString();
  });
  // Tiles are at most 220 wide with a 0.75 width-to-height ratio, which matches the tile's 220 by
  // 293 size hint (220 / 293 ≈ 0.75).
  _list->setGrid(PagedGrid{.maxTileWidth = 220, .aspectRatio = 0.75, .mainSpacing = 10,
                           .crossSpacing = 8});
  _list->setPadding(QMargins(10, 10, 10, 10));
  // Refresh and load-more both go through getData(). They differ only in the argument: the default
  // for a refresh, false for more.
  _list->setOnRefresh([ctl] {
    if (ctl) (void)ctl->getData();
  });
  _list->setOnLoadMore([ctl] {
    if (ctl) (void)ctl->getData(false);
  });
  lay->addWidget(_list, 1);

  auto* parts = new PartSet(this, c);
  QPointer<PagedList> list(_list);
  parts->add(QStringLiteral("prod_index"), [ctl, list] {
    if (ctl && list) list->sync(ctl->pager);
  });
  // This first sync lets the grid show what the pager already holds before any part rebuild
  // happens.
  _list->sync(c->pager);
}

QWidget* ProdIndexPage::_buildAppBar(ProdIndexController* c) {
  QPointer<ProdIndexController> ctl(c);
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("ProdIndexAppBar"));
  bar->setFixedHeight(56);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(16, 0, 15, 0);
  row->setSpacing(10);

  // Both a change of the keyword and its clearing reload through getData() with the default
  // argument.
  auto* search = InputWidget::search(&c->keyCtl, QStringLiteral("关键词"),
                                     {.onChanged = [ctl](const QString&) {
                                        if (ctl) (void)ctl->getData();
                                      },
                                      // An empty keyword: every product again.
                                      .onCleared = [ctl] {
                                        if (ctl) (void)ctl->getData();
                                      }});
  search->setObjectName(QStringLiteral("ProdSearch"));
  search->setMaximumWidth(500);
  row->addWidget(search, 1);
  row->addStretch(0);

  const QColor green(swatch::green);
  struct Add {
    const char* name;
    const char* glyph;
    const char* text;
    qint64 tp;
  };
  // Each add button passes its kind number (1, 2 or 3) to addProd. The object names let the
  // buttons be found by name.
  const Add adds[] = {{"ProdAddArticle", "note", "+文章", 1},
                      {"ProdAddService", "palette", "+服务", 2},
                      {"ProdAddGoods", "lightbulb", "+货品", 3}};
  for (const Add& a : adds) {
    // The kind is copied into a local so the lambda captures a plain value rather than the loop
    // variable's member.
    const qint64 tp = a.tp;
    auto* b = ButtonWidget::flat(QLatin1String(a.glyph), QString::fromUtf8(a.text),
                                 [ctl, tp] {
                                   if (ctl) (void)ctl->addProd(tp);
                                 },
                                 {.color = green});
    b->setObjectName(QLatin1String(a.name));
    row->addWidget(b, 0, Qt::AlignVCenter);
  }
  return bar;
}

}  // namespace qor
