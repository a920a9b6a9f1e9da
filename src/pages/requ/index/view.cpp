/*
 * Builds the application list page: a search row and an export button in the app bar, a bar of tab
 * buttons, and a stack with one paged list per tab whose rows are painted rather than built as
 * widgets. RequItemWidget's static column boxes and texts are used by both the header painter and
 * the row painter, so titles and cells line up. RequView reads all of its state from the
 * registered RequIndexController. It registers parts named "requ_index", "requ_tab" and
 * "requ_list", whose callbacks build the search row, restyle the tabs and resync every tab's list.
 * Closures hold the controller through a QPointer and check it before each call. Row callbacks
 * also check the index against the tab's current count.
 */
#include "pages/requ/index/view.h"

#include "common/consts/tables.h"
#include "common/extension/ex_focus.h"
#include "common/extension/ex_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/style/text.h"
#include "common/utils/time.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "pages/requ/index/controller.h"
#include "pages/requ/index/date_range_dialog.h"
#include "common/components/area/area_app_bar.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qor {
namespace {

// Used both for the gap between the header and the list and for the gap between rows.
constexpr int kGap = 8;

// The header row: the column titles on the primary container.
class RequHeader : public QWidget {
 public:
  RequHeader() {
    setObjectName(QStringLiteral("RequHeader"));
    setFixedHeight(28);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), AppColors::primaryContainer());
    QFont f = font();
    f.setPixelSize(13);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(AppColors::scheme().onPrimaryContainer);
    // Uses the same column split and the same 6 px left and 4 px right insets as
    // RequItemWidget::paint, so each title sits above its cells.
    const auto cols = RequItemWidget::columns(rect());
    const QStringList& h = RequItemWidget::headers();
    for (int i = 0; i < h.size(); ++i)
      p.drawText(cols[size_t(i)].adjusted(6, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, h.at(i));
  }
};

// The value of each item is stored as its item data, and onSelect receives that value rather than
// the index.
QComboBox* dropDown(const QString& name, const QList<std::pair<QString, qint64>>& items,
                    std::optional<qint64> current, std::function<void(qint64)> onSelect) {
  auto* box = new QComboBox;
  box->setObjectName(name);
  box->setMinimumWidth(100);
  for (const auto& [label, value] : items) box->addItem(label, QVariant::fromValue(value));
  // With no current value, or one no item carries, the index stays -1 and the box shows no
  // selection; with duplicate values the last match wins.
  int at = -1;
  if (current)
    for (int i = 0; i < items.size(); ++i)
      if (items.at(i).second == *current) at = i;
  box->setCurrentIndex(at);
  // activated fires only on a user's pick, so the setCurrentIndex above never calls onSelect.
  QObject::connect(box, &QComboBox::activated, box, [box, onSelect](int i) {
    if (i >= 0) onSelect(box->itemData(i).toLongLong());
  });
  return box;
}

}  // namespace

// ---- RequItemWidget ----

const QStringList& RequItemWidget::headers() {
  // There are nine titles, in the same order as texts() and columnWidths(), since columns are
  // matched by index.
  static const QStringList h = {QStringLiteral("类型"),     QStringLiteral("单号"),
                                QStringLiteral("状态"),     QStringLiteral("创建时间"),
                                QStringLiteral("申请人"),   QStringLiteral("项目"),
                                QStringLiteral("数量"),     QStringLiteral("商家"),
                                QStringLiteral("配送")};
  return h;
}

const std::array<int, 9>& RequItemWidget::columnWidths() {
  // Widths are in pixels and sum to 1020 for the fixed ones; the single 0 (the sixth column) takes
  // whatever is left of the row.
  static const std::array<int, 9> w = {90, 200, 90, 180, 160, 0, 40, 200, 60};
  return w;
}

std::array<QRect, 9> RequItemWidget::columns(const QRect& row) {
  const auto& w = columnWidths();
  int fixed = 0;
  for (int x : w) fixed += x;
  // For example, a 1300 px row leaves 280 px for the sixth column, while a 900 px row leaves 0, so
  // that column vanishes and the later columns run past the right edge.
  const int rest = std::max(0, row.width() - fixed);
  std::array<QRect, 9> out;
  int x = row.left();
  for (size_t i = 0; i < w.size(); ++i) {
    // A zero width marks the stretching column, and each box starts where the previous one ended.
    const int width = w[i] ? w[i] : rest;
    out[i] = QRect(x, row.top(), width, row.height());
    x += width;
  }
  return out;
}

QStringList RequItemWidget::texts(const qcart::RequInfo& r) {
  // Coded fields are shown through their tables, with the raw number as the text when a code has
  // no label.
  return {labelOr(requActTable(), r.act(), QString::number(r.act())),
          QString::fromStdString(r.sn()),
          labelOr(requStatTable(), r.stat(), QString::number(r.stat())),
          TimeUtil::getTime(r.createat()),
          QString::fromStdString(r.buyer()),
          QString::fromStdString(r.alias()),
          QString::number(r.num()),
          QString::fromStdString(r.shop()),
          labelOr(deliveryTable(), r.exp(), QString::number(r.exp()))};
}

void RequItemWidget::paint(QPainter& p, const QRect& rect, const qcart::RequInfo& row,
                           bool hovered) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(hovered ? AppColors::surfaceVariant() : AppColors::scheme().surfaceContainerLow);
  // The half-pixel inset keeps the antialiased rounded edge inside rect.
  p.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
  QFont f = p.font();
  f.setPixelSize(13);
  p.setFont(f);
  p.setPen(AppColors::onSurface());
  const auto cols = columns(rect);
  const QStringList t = texts(row);
  const QFontMetrics fm(f);
  for (int i = 0; i < t.size(); ++i) {
    const QRect box = cols[size_t(i)].adjusted(6, 0, -4, 0);
    // Text too wide for its box is cut with a trailing ellipsis instead of spilling into the next
    // column.
    p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, fm.elidedText(t.at(i), Qt::ElideRight, box.width()));
  }
}

// ---- RequTabPage ----

RequTabPage::RequTabPage(RequIndexController* c, int tab, QWidget* parent)
    : QWidget(parent), _c(c), _tab(tab) {
  setObjectName(QStringLiteral("RequTabPage%1").arg(tab));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(10, 0, 10, 0);
  lay->setSpacing(kGap);
  _header = new RequHeader;
  _list = new PagedList;
  _list->setObjectName(QStringLiteral("RequList%1").arg(tab));
  _list->setSpacing(kGap);
  _list->setEmptyText(QStringLiteral("无数据"));
  // As every list, a tab pages on only at a scroll to its footer or a tap on it.
  // The header sits right above the rows; "搜索" and F5 reload.
  _list->setRefreshButtonVisible(false);
  // The closures below hold the controller weakly: once it is gone, painting, taps, keys, refresh
  // and load-more do nothing.
  QPointer<RequIndexController> ctl(c);
  _list->setRowPainter(
      RequItemWidget::kHeight,
      [ctl, tab](QPainter& p, const QRect& r, int i, bool hovered) {
        // The list may ask for an index the controller no longer has after its rows change, so
        // out-of-range rows are skipped.
        if (ctl && i < ctl->tabCount(tab)) RequItemWidget::paint(p, r, ctl->tabRow(tab, i), hovered);
      },
      [ctl, tab](int i) {
        if (ctl && i < ctl->tabCount(tab)) ctl->onRequTap(ctl->tabRow(tab, i).id());
      });
  _list->setRowKey([ctl, tab](int i) {
    // The key is the application's id, or empty for an out-of-range index.
    return ctl && i < ctl->tabCount(tab) ? QString::number(ctl->tabRow(tab, i).id()) : QString();
  });
  _list->setOnRefresh([ctl] {
    if (ctl) ctl->onRefresh();
  });
  _list->setOnLoadMore([ctl] {
    if (ctl) ctl->onLoading();
  });
  // The header is as wide as the rows: once the list scrolls, its scroll bar
  // takes width from the rows, and the header leaves the same room.
  auto* headerRow = new QWidget;
  auto* hl = new QHBoxLayout(headerRow);
  hl->setContentsMargins(0, 0, 0, 0);
  hl->setSpacing(0);
  hl->addWidget(_header);
  QPointer<QScrollArea> scroll(_list->scrollArea());
  ex::onResize(_list->scrollArea()->viewport(), [scroll, hl] {
    if (!scroll) return;
    // The bar width is the scroll area's width minus its viewport's; for example 800 − 788 gives a
    // 12 px right margin on the header row.
    const int bar = std::max(0, scroll->width() - scroll->viewport()->width());
    hl->setContentsMargins(0, 0, bar, 0);
  });
  lay->addWidget(headerRow);
  lay->addWidget(_list, 1);
  sync();
}

void RequTabPage::sync() {
  // _c is a raw pointer here, and a null one leaves the page untouched.
  if (!_c) return;
  const int n = _c->tabCount(_tab);
  _list->sync(_c->pager, n);
  // The header and the row that holds it hide together when the tab has no rows, so only the empty
  // text shows.
  _header->setVisible(n > 0);
  _header->parentWidget()->setVisible(n > 0);
}

// ---- RequView ----

RequView::RequView(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RequView"));
  _c = &Registry::find<RequIndexController>();
  QPointer<RequIndexController> ctl(_c);
  // The app bar's search row below is built through this set as a box.
  auto* parts = new PartSet(this, _c);

  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 10);
  lay->setSpacing(0);

  // App bar: the search row as its title, "导出excel" as its action.
  auto* excel = ButtonWidget::flat(QStringLiteral("download"), QStringLiteral("导出excel"), [ctl] {
    if (ctl) ctl->toExcel();
  });
  excel->setObjectName(QStringLiteral("RequExport"));
  lay->addWidget(areaAppBar(QStringLiteral("Requ"),
                            parts->box(QStringLiteral("requ_index"), [this] { return _buildSearch(); }),
                            {.actions = {excel}, .titleFills = true}));

  // Tab bar: one filled button per tab.
  auto* tabBar = new QWidget;
  tabBar->setObjectName(QStringLiteral("RequTabBar"));
  auto* tabLay = new QHBoxLayout(tabBar);
  tabLay->setContentsMargins(10, 4, 10, 8);
  tabLay->setSpacing(6);
  _stack = new QStackedWidget;
  _stack->setObjectName(QStringLiteral("RequTabView"));
  for (int i = 0; i < RequIndexController::kTabs; ++i) {
    auto* b = new QPushButton;
    b->setObjectName(QStringLiteral("RequTab%1").arg(i));
    b->setCursor(Qt::PointingHandCursor);
    b->setFlat(true);
    ex::pressOnEnter(b);
    // The button switches the stack at once and then reports the tap, so the page changes even
    // after the controller is gone.
    connect(b, &QPushButton::clicked, this, [this, ctl, i] {
      _stack->setCurrentIndex(i);
      if (ctl) ctl->onTabTap(i);
    });
    _tabs[size_t(i)] = b;
    tabLay->addWidget(b);
    // Each page gets the raw controller pointer and its own tab index.
    _pages[size_t(i)] = new RequTabPage(_c, i);
    _stack->addWidget(_pages[size_t(i)]);
  }
  tabLay->addStretch(1);
  lay->addWidget(tabBar);
  lay->addWidget(_stack, 1);
  // Starts on the controller's tab; _syncTabs realigns the stack whenever the controller's
  // tabIndex later differs.
  _stack->setCurrentIndex(_c->tabIndex);
  _syncTabs();

  parts->add(QStringLiteral("requ_tab"), [this] { _syncTabs(); });
  // Any list update resyncs all eight pages, not only the visible one.
  parts->add(QStringLiteral("requ_list"), [this] {
    for (auto* p : _pages) p->sync();
  });
}

void RequView::_syncTabs() {
  const QStringList& labels = RequIndexController::tabLabels();
  const QColor primary = AppColors::primary();
  const QColor onPrimary = AppColors::onPrimary();
  for (int i = 0; i < RequIndexController::kTabs; ++i) {
    QString text = labels.at(i);
    // A count only from a load that came: a failed one is no "(0)".
    if (i < 4 && _c->countsShown()) text += QStringLiteral("(%1)").arg(_c->tabCount(i));
    QPushButton* b = _tabs[size_t(i)];
    // Text and style are set only when they differ, sparing a relayout or restyle on every update.
    if (b->text() != text) b->setText(text);
    const bool on = i == _c->tabIndex;
    const QString css =
        on ? QStringLiteral("QPushButton{background:%1;color:%2;border:none;border-radius:6px;"
                            "padding:6px 14px;font-size:14px;}")
                 .arg(primary.name(), onPrimary.name())
           : QStringLiteral("QPushButton{background:transparent;color:%1;border:none;"
                            "border-radius:6px;padding:6px 14px;font-size:14px;}")
                 .arg(primary.name());
    if (b->styleSheet() != css) b->setStyleSheet(css);
  }
  // A tab change made in the controller also moves the stack here.
  if (_stack->currentIndex() != _c->tabIndex) _stack->setCurrentIndex(_c->tabIndex);
}

QWidget* RequView::_buildSearch() {
  RequIndexController* c = _c;
  QPointer<RequIndexController> ctl(c);
  auto* row = new QWidget;
  row->setObjectName(QStringLiteral("RequSearch"));
  auto* lay = new QHBoxLayout(row);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(8);

  // The field edits the controller's keyCtl directly, and pressing Enter reloads from the first
  // page, just like "搜索".
  auto* key = InputWidget::search(&c->keyCtl, QStringLiteral("关键字搜索"),
                                  {.onSubmitted = [ctl](const QString&) {
                                    if (ctl) ctl->getData(true);
                                  }});
  key->setObjectName(QStringLiteral("RequKeyword"));
  key->setFixedWidth(280);
  lay->addWidget(key);

  // lay is captured by reference, which holds because toggle runs only inside this function; fn is
  // the controller's handler, called through the weak pointer.
  auto toggle = [&](const QString& name, const QString& label, bool on, void (RequIndexController::*fn)()) {
    auto* w = new CheckWidget(label, on, [ctl, fn] {
      if (ctl) (ctl.data()->*fn)();
    });
    w->setObjectName(name);
    w->setMinimumWidth(w->sizeHint().width());
    lay->addWidget(w, 0, Qt::AlignVCenter);
  };

  toggle(QStringLiteral("RequEnPD"), QStringLiteral("按项目"), c->enPD, &RequIndexController::enPDTap);
  // A filter's dropdown exists only while its toggle is on, taking the controller's current value
  // as its selection.
  if (c->enPD) {
    QList<std::pair<QString, qint64>> items;
    // With no products loaded the list is empty and the box shows nothing.
    if (c->prods)
      for (const auto& p : *c->prods) items.append({QString::fromStdString(p.alias()), p.id()});
    lay->addWidget(dropDown(QStringLiteral("RequPD"), items, c->pd, [ctl](qint64 v) {
      if (ctl) ctl->onSelectPD(v);
    }));
  }
  toggle(QStringLiteral("RequEnTP"), QStringLiteral("按类型"), c->enTP, &RequIndexController::enTPTap);
  if (c->enTP) {
    QList<std::pair<QString, qint64>> items;
    for (qint64 k : RequIndexController::kindValues())
      items.append({labelOr(prodKindTable(), k, QString()), k});
    lay->addWidget(dropDown(QStringLiteral("RequTP"), items, c->tp, [ctl](qint64 v) {
      if (ctl) ctl->onSelectTP(v);
    }));
  }
  toggle(QStringLiteral("RequEnST"), QStringLiteral("按状态"), c->enST, &RequIndexController::enSTTap);
  if (c->enST) {
    QList<std::pair<QString, qint64>> items;
    for (const auto& e : requStatTable()) items.append({e.label, e.value});
    lay->addWidget(dropDown(QStringLiteral("RequST"), items, c->st, [ctl](qint64 v) {
      if (ctl) ctl->onSelectST(v);
    }));
  }
  toggle(QStringLiteral("RequEnDT"), QStringLiteral("按时段"), c->enDT, &RequIndexController::enDTTap);
  if (c->enDT) {
    const QString f = QStringLiteral("yyyy-MM-dd");
    // It shows the controller's two range dates, first to last, as yyyy-MM-dd, and pressing it
    // asks the controller for a new range.
    auto* text = new TextWidget(QStringLiteral("从 ") + c->dates[0].toString(f) +
                                    QStringLiteral(" 到 ") + c->dates[1].toString(f),
                                TextStyle::of(14, 400, AppColors::primary()));
    auto* range = new ButtonWidget(ButtonWidgetType::flat, {.onPressed = [ctl] {
                                                             if (ctl) ctl->onRangePick();
                                                           },
                                                            .child = text});
    range->setObjectName(QStringLiteral("RequRange"));
    lay->addWidget(range);
  }
  // A fixed 50 px gap separates the filters from the reset and search buttons.
  lay->addSpacing(50);
  auto* reset = ButtonWidget::flat(QStringLiteral("refresh"), QStringLiteral("清除条件"), [ctl] {
    if (ctl) ctl->onReset();
  });
  reset->setObjectName(QStringLiteral("RequReset"));
  lay->addWidget(reset);
  auto* search = ButtonWidget::flat(QStringLiteral("search"), QStringLiteral("搜索"), [ctl] {
    if (ctl) ctl->getData(true);
  });
  search->setObjectName(QStringLiteral("RequSearchButton"));
  lay->addWidget(search);
  lay->addStretch(1);
  return row;
}

// ---- RequIndexPage ----

RequIndexPage::RequIndexPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RequIndexPage"));
  installRequRangeDialog();
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  _view = new RequView;
  lay->addWidget(_view);
}

}  // namespace qor
