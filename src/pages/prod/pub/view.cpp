/*
 * Builds the publish tab's widgets around a ProdPubController that the page creates, registers
 * under the tab's tag and removes again when it goes, provided the user holds the goods-ad right.
 * Each part that follows the controller's state is either a box rebuilt from a builder or a sync
 * function, handed to a PartSet under the same part name the controller's load states and actions
 * carry. The stock and quota inputs and the code widgets are made once and stay, while the app
 * bar, the deadline row and the category rows are remade. Two failure blocks split the outcomes: a
 * failed product load hides the whole scroll area, while a failed tree or tag load hides only the
 * category rows.
 */
#include "pages/prod/pub/view.h"

#include "common/extension/ex_action.h"
#include "common/extension/ex_widget.h"
#include "common/frame/registry.h"
#include "common/frame/view_binding.h"
#include "common/services/session.h"
#include "common/style/schemes.h"
#include "common/style/swatch.h"
#include "common/utils/time.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/dialogs.h"
#include "common/widgets/failure_block.h"
#include "common/widgets/flow_layout.h"
#include "common/widgets/qr_widget.h"
#include "common/widgets/radio_widget.h"
#include "common/widgets/tab_app_bar.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"
#include "pages/prod/pub/cata_rows.h"
#include "pages/prod/pub/controller.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qor {
namespace {


// Same part name the controller passes to its LoadState and Action members, so boxes and sync
// functions added under it follow their changes.
const QString kPart = QStringLiteral("prod_pub");

// `t` never narrower than its text: a row too narrow for it wraps instead.
TextWidget* whole(TextWidget* t) {
  // The width is taken from the size hint at this call only, so a later longer text does not widen
  // it; a null pointer passes through unchanged.
  if (t) t->setMinimumWidth(t->sizeHint().width());
  return t;
}

// A blue text that reports taps.
TextWidget* tapText(const QString& text, std::function<void()> fn) {
  auto* t = new TextWidget(text, TextWidget::labelStyle(QColor(swatch::blue)));
  t->setCursor(Qt::PointingHandCursor);
  ex::tapOn(t, std::move(fn));
  return t;
}

QWidget* appBar(ProdPubController* c) {
  // The buttons' lambdas hold only this guarded pointer, so a tap after the controller is gone
  // does nothing.
  QPointer<ProdPubController> ctl(c);
  TextWidget* title = tabBarTitle(
      QStringLiteral("发布流程   [上架/下架] 本地=>平台        [上线/下线] 平台=>网上"));
  title->setObjectName(QStringLiteral("PubTitle"));
  // A failed load shows no state of the empty record and offers nothing to press.
  if (c->loadFailed()) return tabAppBar(QStringLiteral("PubAppBar"), title, {.titleFills = true});
  // The shelf button offers the opposite of the current state: stat 0 shows "上架" and calls
  // onPub(1), any other stat shows "下架" and calls onPub(0).
  const qint64 stat = c->prod.stat();
  auto* state = new TextWidget(ProdPubController::stateLabel(stat),
                               TextWidget::labelStyle(ProdPubController::stateColor(stat)));
  state->setObjectName(QStringLiteral("PubState"));
  ButtonWidget* shelf =
      stat == 0 ? ButtonWidget::flat(QStringLiteral("upload"), QStringLiteral("上架"),
                                     [ctl] { if (ctl) ctl->onPub(1); }, {.color = tabBarAccent()})
                : ButtonWidget::flat(QStringLiteral("download"), QStringLiteral("下架"),
                                     [ctl] { if (ctl) ctl->onPub(0); }, {.color = tabBarAccent()});
  shelf->setObjectName(QStringLiteral("PubShelf"));
  // Keyed by the product's gid, so the button is off while this product's "prod.save" runs.
  ex::offWhileRunning(shelf, c->save, c->state, {}, c->gid());
  // "保存" shows only with changes; its place stays when it does not.
  QWidget* save = ex::sizedBox(80, 0);
  if (c->dirty) {
    save = ButtonWidget::flat(QStringLiteral("save"), QStringLiteral("保存"),
                              [ctl] { if (ctl) ctl->onSave(); },
                              {.color = QColor(swatch::blue), .width = 80});
    save->setObjectName(QStringLiteral("PubSave"));
    ex::offWhileRunning(save, c->save, c->state, {}, c->gid());
  }
  return tabAppBar(QStringLiteral("PubAppBar"), title,
                   {.actions = {new TextWidget(QStringLiteral("当前状态: "),
                                               TextWidget::labelStyle(lightColorScheme().onSurfaceVariant)),
                                state, ex::sizedBox(10, 0), shelf, ex::sizedBox(90, 0), save,
                                ex::sizedBox(10, 0)},
                    .margins = {12, 0, 0, 0},
                    .spacing = 0,
                    .titleFills = true});
}

QWidget* termPart(ProdPubController* c) {
  QPointer<ProdPubController> ctl(c);
  auto* w = new QWidget;
  auto* h = new QHBoxLayout(w);
  h->setContentsMargins(0, 0, 0, 0);
  h->setSpacing(6);
  h->addWidget(whole(new TextWidget(QStringLiteral("期限"), TextWidget::labelStyle())));
  // The false radio means no deadline and the true one means a deadline is set; both are checked
  // against c->hasTerm.
  for (auto [label, value] : {std::pair{QStringLiteral("不限"), false},
                              std::pair{QStringLiteral("设置期限"), true}}) {
    auto* r = new RadioWidget<bool>(label, value, c->hasTerm, [ctl](const bool& v) {
      if (ctl) ctl->onTerm(v);
    });
    r->setObjectName(value ? QStringLiteral("PubTermSet") : QStringLiteral("PubTermNone"));
    whole(r->labelText());
    h->addWidget(r);
  }
  if (c->hasTerm) {
    // Both tap texts are formatted from prod.term(), one as the day and one as the time of day,
    // and each opens its own picker.
    const qint64 term = c->prod.term();
    auto* day = tapText(TimeUtil::getTime(term, QStringLiteral("yyyy年MM月dd日")),
                            [ctl] { if (ctl) ctl->onDatePicker(); });
    day->setObjectName(QStringLiteral("PubTermDate"));
    h->addWidget(whole(day));
    auto* time = tapText(TimeUtil::getTime(term, QStringLiteral("HH:mm:ss")),
                             [ctl] { if (ctl) ctl->onTimePicker(); });
    time->setObjectName(QStringLiteral("PubTermTime"));
    h->addWidget(whole(time));
  }
  h->addStretch(1);
  return w;
}

QWidget* qrBlock(ProdPubController* c, int key, const QString& caption) {
  QPointer<ProdPubController> ctl(c);
  auto* w = new QWidget;
  auto* v = new QVBoxLayout(w);
  v->setContentsMargins(0, 0, 0, 0);
  // Key 1 takes code 1 and any other key takes code 2; the text is fixed at first use, so this
  // block, made once, never needs a rebuild.
  auto* qr = new QrWidget(key == 1 ? c->qrCode1() : c->qrCode2(), ProdPubController::kQrSize);
  qr->setObjectName(key == 1 ? QStringLiteral("PubQr1") : QStringLiteral("PubQr2"));
  // A press on the code saves it as a file for the same key; the returned task is not kept.
  QObject::connect(qr, &QrWidget::activated, qr, [ctl, key] {
    if (ctl) ctl->onSaveQrcode(key);
  });
  v->addWidget(qr, 0, Qt::AlignHCenter);
  auto* t = new TextWidget(caption, TextWidget::labelStyle());
  t->setAlignment(Qt::AlignHCenter);
  v->addWidget(t, 0, Qt::AlignHCenter);
  return w;
}

}  // namespace

ProdPubPage::ProdPubPage(const QString& tag, const QString& id, QWidget* parent)
    : QWidget(parent), _tag(tag), _id(id) {
  setObjectName(QStringLiteral("ProdPubPage"));
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  Session* session = Registry::tryFind<Session>();
  // Without a session, or without the goodsAd right, the tab stays empty and no controller is
  // registered.
  _granted = session && session->hasAcl(QorMods::goodsAd);
  if (!_granted) return;  // an empty tab, no controller
  _build();
}

ProdPubController* ProdPubPage::controller() const { return _c.data(); }

ProdPubPage::~ProdPubPage() {
  // Only our own: a newer page of the same editor may have registered its own.
  if (_c && Registry::tryFind<ProdPubController>(_tag) == _c.data())
    Registry::remove<ProdPubController>(_tag);
}

void ProdPubPage::_build() {
  // Registered under the tab's tag so that other code can find the controller; the destructor
  // removes the entry only while it still points to this one.
  ProdPubController& c = Registry::put<ProdPubController>(
      std::make_unique<ProdPubController>(_id), _tag);
  _c = &c;
  QPointer<ProdPubController> ctl(&c);
  // The controller asks through the tab's dialogs.
  QPointer<ProdPubPage> self(this);
  // Each dialog is parented to the page through a guarded pointer, so a page that is gone passes
  // null rather than a dangling parent.
  c.askDate = [self](QDate value) { return dialogs::pickDate(value, self.data()); };
  c.askTime = [self](QTime value) { return dialogs::pickTime(value, self.data()); };

  auto* content = new QWidget;
  layout()->addWidget(content);
  auto* lay = new QVBoxLayout(content);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  auto* parts = new PartSet(content, &c);
  // The app bar is remade from this builder each time the part changes; once the controller is
  // gone the builder returns an empty widget.
  lay->addWidget(parts->box(kPart, [ctl] { return ctl ? appBar(ctl) : new QWidget; }));

  auto* scroll = new QScrollArea;
  scroll->setObjectName(QStringLiteral("PubScroll"));
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  auto* body = new QWidget;
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(12, 8, 12, 8);
  row->setSpacing(20);
  auto* left = new QWidget;
  auto* col = new QVBoxLayout(left);
  col->setContentsMargins(0, 0, 0, 0);
  col->setSpacing(5);

  // The stock row: the two inputs stay while the tab lives, so typing keeps its focus.
  // Where the row is too narrow, the deadline goes to the next line whole.
  auto* stockRow = new QWidget;
  stockRow->setObjectName(QStringLiteral("PubStockRow"));
  auto* sr = new FlowLayout(stockRow, 12, 5);
  // The inputs write into the controller's stockCtl and quotaCtl observables and report every text
  // change to onChanged, which is where dirtiness comes from.
  auto* stock = new TitleInputWidget(
      QStringLiteral("库存"), 90, &c.stockCtl,
      {.note = QStringLiteral("已发 %1 份").arg(c.prod.sale()),
       .numeric = true,
       .onChanged = [ctl](const QString& t) { if (ctl) ctl->onChanged(t); }});
  stock->setObjectName(QStringLiteral("PubStock"));
  sr->addWidget(stock);
  auto* quota = new TitleInputWidget(
      QStringLiteral("配额"), 90, &c.quotaCtl,
      {.note = QStringLiteral("0=不限"),
       .numeric = true,
       .onChanged = [ctl](const QString& t) { if (ctl) ctl->onChanged(t); }});
  quota->setObjectName(QStringLiteral("PubQuota"));
  sr->addWidget(quota);
  sr->addWidget(parts->box(kPart, [ctl] { return ctl ? termPart(ctl) : new QWidget; }));
  QPointer<TitleInputWidget> stockW(stock);
  // Because the stock input is never rebuilt, its "已发" note is brought up to date with prod.sale()
  // here on each part change.
  parts->add(kPart, [stockW, ctl] {
    if (stockW && ctl && stockW->noteText())
      stockW->noteText()->setText(QStringLiteral("已发 %1 份").arg(ctl->prod.sale()));
  });
  col->addWidget(stockRow);

  // The category and promotion rows, made anew only when what they show changes.
  auto shown = std::make_shared<SkipSame>();
  auto* rowsBox = new QWidget;
  auto* rl = new QVBoxLayout(rowsBox);
  rl->setContentsMargins(0, 0, 0, 0);
  // The tree or the tags did not come: the rows say so in their place, with
  // "刷新"; stock, shelf state, save and codes work all the same.
  auto* cataFailed = new FailureBlock(c.cataState.causes(), [ctl] {
    if (ctl) (void)ctl->loadCata();
  });
  cataFailed->setNames(QStringLiteral("PubCataLoadFailed"), QStringLiteral("PubCataLoadRetry"));
  rl->addWidget(cataFailed);
  auto* rowsInner = new QWidget;
  rowsInner->setLayout(new QVBoxLayout);
  rowsInner->layout()->setContentsMargins(0, 0, 0, 0);
  rl->addWidget(rowsInner);
  QPointer<FailureBlock> cataFailedW(cataFailed);
  QPointer<QWidget> rowsHolder(rowsInner);
  auto syncRows = [ctl, rowsHolder, cataFailedW, shown] {
    if (!ctl || !rowsHolder || !cataFailedW) return;
    // An empty cause list is passed whenever the tree and tags loaded, so the block holds nothing.
    cataFailedW->setCauses(ctl->cataState.failed() ? ctl->cataState.causes() : QStringList{});
    rowsHolder->setVisible(!ctl->cataState.failed());
    // An empty holder (for example on the first call) makes the snapshot be forgotten, so the
    // comparison below fails and the rows are built, even if the state looks the same as before.
    if (rowsHolder->layout()->count() == 0) shown->forget();
    if (shown->same(cataRowsState(ctl))) return;
    // The old rows are removed before the new ones are added, so the holder never shows two sets.
    ex::clearLayout(rowsHolder->layout());
    rowsHolder->layout()->addWidget(buildCataRows(ctl));
  };
  // Run once now for the initial state, then again on each change of the part.
  syncRows();
  parts->add(kPart, syncRows);
  col->addWidget(rowsBox);
  col->addStretch(1);
  row->addWidget(left, 1);

  auto* codes = new QWidget;
  auto* ch = new QHBoxLayout(codes);
  ch->setContentsMargins(0, 0, 0, 0);
  ch->setSpacing(16);
  ch->addWidget(qrBlock(&c, 1, QStringLiteral("项目码[小程序扫]")));
  ch->addWidget(qrBlock(&c, 2, QStringLiteral("签到码[管理App扫]")));
  row->addWidget(codes, 0, Qt::AlignTop);

  scroll->setWidget(body);
  lay->addWidget(scroll, 1);

  // While a load has failed the tab says so, with "刷新", in place of its rows.
  auto* failed = new FailureBlock(c.state.causes(), [ctl] {
    if (ctl) (void)ctl->reload();
  });
  failed->setNames(QStringLiteral("PubLoadFailed"), QStringLiteral("PubLoadRetry"));
  lay->addWidget(failed, 1);
  QPointer<FailureBlock> failedW(failed);
  QPointer<QScrollArea> scrollW(scroll);
  auto syncFailure = [ctl, failedW, scrollW] {
    if (!ctl || !failedW || !scrollW) return;
    // In place of the whole tab: every load that failed, each on its line.
    failedW->setCauses(ctl->state.failed() ? ctl->loadFailures() : QStringList{});
    scrollW->setVisible(!ctl->loadFailed());
  };
  // Called once at build time so that a load that has already failed shows at once, and later
  // through the part set.
  syncFailure();
  parts->add(kPart, syncFailure);
}

}  // namespace qor
