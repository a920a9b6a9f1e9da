/*
 * Drives a product's publish tab: it loads the product record, then the category tree and the
 * product's tags, and keeps the tab's edits in memory until onSave writes them. Edits of the
 * state, the term and the stock and quota fields set `dirty` and call update({kPart}), which is
 * how views redraw. Tag actions (categories, the category promotion, the three slots and their
 * pictures) run through the `tags` action keyed by gid() and a _tagBusy count of calls in flight,
 * and each reloads the tags once the server has stored the change. Every coroutine holds a
 * QPointer to itself and stops after each await if the controller is gone.
 */
#include "pages/prod/pub/controller.h"
#include "common/style/swatch.h"
#include "pages/prod/prod_stat.h"

#include "common/api/qorgate.h"
#include "common/extension/ex_loading.h"
#include "common/build_config.h"
#include "common/components/cata/cata_tree.h"
#include "common/frame/fault.h"
#include "common/i18n/translation.h"
#include "common/utils/err_text.h"
#include "common/utils/file.h"
#include "common/utils/loading.h"
#include "common/utils/time.h"
#include "common/utils/url.h"
#include "common/utils/workers.h"
#include "common/widgets/avatar_edit_widget.h"
#include "common/widgets/qr_widget.h"

#include <QDir>

#include <QPointer>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <memory>

namespace qor {
namespace {

// The part name passed to every update of this controller.
const QString kPart = QStringLiteral("prod_pub");

// A whole decimal number, or none ("12.5", "", "1.", ...).
std::optional<qint64> wholeNumber(const QString& text) {
  // At most 18 digits, so toLongLong cannot overflow a qint64 (whose largest value has 19);
  // surrounding spaces are trimmed: " 12 " gives 12, while "-3", "12.5" and "" give none.
  static const QRegularExpression digits(QStringLiteral("^[0-9]{1,18}$"));
  const QString t = text.trimmed();
  if (!digits.match(t).hasMatch()) return std::nullopt;
  return t.toLongLong();
}

}  // namespace

ProdPubController::ProdPubController(QString id, QObject* parent)
    : Controller(parent), prodId(std::move(id)), termDate(QDateTime::currentDateTime()) {
  // A write of this product that a tab left ran on has ended: what it wrote
  // shows here once read again (edits not yet saved stay).
  connect(&save, &Action::endedElsewhere, this, [this](qint64 key) {
    // Reloads only without unsaved edits, so a write from another tab never overwrites them.
    if (key == gid() && !dirty) (void)getData();
  });
  connect(&tags, &Action::endedElsewhere, this, [this](qint64 key) {
    if (key == gid()) (void)loadCata();
  });
}

QString ProdPubController::qrCode1() {
  // Built on the first call and then cached; it depends only on prodId.
  if (!_qr1) _qr1 = backendUrl(QStringLiteral("/prod?id=") + prodId);
  return *_qr1;
}

QString ProdPubController::qrCode2() {
  // The time stamp is the one of the first call: every later call, and so every saved image,
  // carries the same code.
  if (!_qr2)
    _qr2 = QLatin1String(build::kCheckinMark) + QStringLiteral(",id=") + prodId +
           QStringLiteral(",at=") + QString::number(QDateTime::currentMSecsSinceEpoch());
  return *_qr2;
}

QString ProdPubController::stateLabel(qint64 stat) { return prodStatLabel(stat); }

// A colour per state; any state other than -1, 0 and 1 is dark grey.
QColor ProdPubController::stateColor(qint64 stat) {
  switch (stat) {
    case -1: return QColor(swatch::orange);
    case 0: return QColor(swatch::green);
    case 1: return QColor(swatch::blue);
    default: return QColor(swatch::darkGrey);
  }
}

// Starts _ready without awaiting it.
void ProdPubController::onReady() { _ready(); }

// The record first, then the categories; if the controller goes during the first, the second never
// starts.
Task<> ProdPubController::_ready() {
  QPointer<ProdPubController> self(this);
  co_await getData();
  if (!self) co_return;
  co_await loadCata();
}

Task<> ProdPubController::loadCata() {
  // A load already in progress ends this call, so two loads never share cataState.
  if (cataState.loading()) co_return;
  QPointer<ProdPubController> self(this);
  cataState.begin();
  // getCata and getTags each add their own failure to cataState instead of stopping; finish then
  // closes the load with whatever failures were added.
  co_await getCata();
  if (!self) co_return;
  co_await getTags();
  if (!self) co_return;
  cataState.finish();
}

// Unlike loadCata there is no in-progress guard: this runs from inside tag actions, after a write
// succeeded.
Task<> ProdPubController::_reloadTags() {
  QPointer<ProdPubController> self(this);
  cataState.begin();
  co_await getTags();
  if (!self) co_return;
  cataState.finish();
}

// Fetches again only the parts that failed, and nothing while either is loading. Example: record
// shown, rows failed gives only loadCata.
Task<> ProdPubController::reload() {
  if (state.loading() || cataState.loading()) co_return;
  QPointer<ProdPubController> self(this);
  const bool record = state.failed(), rows = cataState.failed();
  if (record) co_await getData();
  if (!self) co_return;
  if (rows) co_await loadCata();
}

void ProdPubController::onClose() {
  // Empties the stock and quota fields when the tab closes.
  stockCtl.set(QString());
  quotaCtl.set(QString());
}

Task<> ProdPubController::getData() {
  QPointer<ProdPubController> self(this);
  state.begin();
  qshop::IDReq req;
  req.set_id(gid());
  auto r = co_await QorProd::to().getProd(req);
  if (!self) co_return;
  // No reply at all gives a text from its status; a reply with a nonzero code gives the server's
  // own text. The record stays as it was.
  if (!r || r->code() != 0) {
    // The tab says it in its page too: the empty record is no product.
    const QString why = !r ? failText(QStringLiteral("获取数据失败"), r.status())
                           : errText(QStringLiteral("获取数据失败"), *r);
    Loading::toast(why);
    state.fail(why);
    co_return;
  }
  prod = r->data();
  stockCtl.set(QString::number(prod.stock()));
  quotaCtl.set(QString::number(prod.quota()));
  // A term of 0 or less means none; termDate then keeps its earlier value, at first the time of
  // construction.
  if (prod.term() > 0) {
    hasTerm = true;
    termDate = QDateTime::fromSecsSinceEpoch(prod.term());
  } else {
    hasTerm = false;
  }
  // A freshly read record has no edits.
  dirty = false;
  state.succeed();
}

void ProdPubController::onChanged(const QString&) {
  dirty = true;
  update({kPart});
}

void ProdPubController::onTerm(std::optional<bool> value) {
  // No value counts as off; on stamps the term from termDate, off stores 0.
  hasTerm = value.value_or(false);
  prod.set_term(hasTerm ? TimeUtil::getStamp(termDate) : 0);
  dirty = true;
  update({kPart});
}

void ProdPubController::applyDate(const QDate& day) {
  if (!day.isValid()) return;
  // A new day starts at midnight; applyTime then keeps the day and drops seconds, e.g. 14:35:50
  // becomes 14:35:00.
  termDate = QDateTime(day, QTime(0, 0, 0));
  prod.set_term(TimeUtil::getStamp(termDate));
  dirty = true;
  update({kPart});
}

void ProdPubController::applyTime(const QTime& time) {
  if (!time.isValid()) return;
  termDate = QDateTime(termDate.date(), QTime(time.hour(), time.minute(), 0));
  prod.set_term(TimeUtil::getStamp(termDate));
  dirty = true;
  update({kPart});
}

Task<> ProdPubController::onDatePicker() {
  // Without a date asker nothing happens; a dialog that returns no day changes nothing either.
  if (!askDate) co_return;
  QPointer<ProdPubController> self(this);
  const std::optional<QDate> day = co_await askDate(termDate.date());
  if (self && day) applyDate(*day);
}

Task<> ProdPubController::onTimePicker() {
  if (!askTime) co_return;
  QPointer<ProdPubController> self(this);
  const std::optional<QTime> time = co_await askTime(termDate.time());
  if (self && time) applyTime(*time);
}

void ProdPubController::onPub(qint64 stat) {
  // Ignored until the record is shown and while a save of this product runs; the state changes
  // only here in memory and is written by onSave.
  if (!state.shown() || save.running(gid())) return;
  prod.set_stat(stat);
  dirty = true;
  update({kPart});
}

Task<> ProdPubController::onSave() {
  // When start gives no run, this press saves nothing.
  const Action::Run run = save.start(gid());
  if (!run) co_return;
  const QString what = QStringLiteral("保存失败");
  if (!state.shown()) {
    // Saving the empty record would overwrite the product.
    Loading::toast(errMsg(what, QStringLiteral("项目数据未加载, 请重新打开")));
    co_return;
  }
  // Both fields are read as whole numbers before anything is sent; either failing stops the save
  // and points at that field.
  const std::optional<qint64> quota = wholeNumber(quotaCtl());
  const std::optional<qint64> stock = wholeNumber(stockCtl());
  if (!quota || !stock) {
    Loading::toast(errMsg(what, QStringLiteral("库存和配额须为整数")));
    // The stock row reads stock, then quota.
    faultAt(this, !stock ? QStringLiteral("PubStock") : QStringLiteral("PubQuota"));
    co_return;
  }
  QPointer<ProdPubController> self(this);
  const ex::Progress progress(QStringLiteral("保存..."));
  // The copy sent carries the parsed numbers; prod takes them only after the server accepted them.
  qshop::ProdInfo record = prod;
  record.set_quota(*quota);
  record.set_stock(*stock);
  // The field texts as sent, compared with the fields once the reply is in.
  const QString sentQuota = quotaCtl();
  const QString sentStock = stockCtl();
  auto r = co_await QorProd::to().setProd(record);
  if (!self) co_return;
  if (!r) {
    Loading::error(failText(what, r.status()));
  } else if (r->code() != 0) {
    Loading::error(errMsg(what, *r));
  } else {
    prod.set_quota(*quota);
    prod.set_stock(*stock);
    // A slow answer: what was changed after the press is still to be saved.
    dirty = quotaCtl() != sentQuota || stockCtl() != sentStock || prod.term() != record.term();
    Loading::success();
    update({kPart});
  }
}

Task<> ProdPubController::onSaveQrcode(int key) {
  // Key 2 is the check-in code; any other key the product code.
  const QString text = key == 2 ? qrCode2() : qrCode1();
  const QByteArray png = QrWidget::png(text, kQrSize);
  const QString what = QStringLiteral("保存二维码失败:");
  if (png.isEmpty()) {
    Loading::toast(what + QStringLiteral("无法生成图片"));
    co_return;
  }
  QPointer<ProdPubController> self(this);
  auto error = std::make_shared<QString>();
  const QString path = co_await saveFile(png, error.get(), qrFileName(key));
  if (!self) co_return;
  // An empty path with no error text ends without a message.
  if (path.isEmpty() && !error->isEmpty()) Loading::toast(what + *error);
  // Saved: where to find it.
  else if (!path.isEmpty()) Loading::success(QStringLiteral("已保存: ") + QDir::toNativeSeparators(path));
}

QString ProdPubController::qrFileName(int key) const {
  // The name is "<alias>-<kind>.png", or "<kind>.png" when the alias is blank, which is also the
  // second name handed to safeFileName.
  const QString kind = key == 2 ? QStringLiteral("签到码") : QStringLiteral("项目码");
  const QString name = QString::fromStdString(prod.alias()).trimmed();
  return safeFileName((name.isEmpty() ? kind : name + QLatin1Char('-') + kind) + QStringLiteral(".png"),
                      kind + QStringLiteral(".png"));
}

// ---- Categories and promotion slots ----

void ProdPubController::_tagCalls(int delta) {
  // Counts a tag call in (+1) or out (-1) and redraws, so the rows' controls follow the busy
  // state.
  _tagBusy += delta;
  update({kPart});
}

bool ProdPubController::pickerCanAdd() const {
  // Only a selected node whose data is 3 can be added; with no selection nothing can.
  const std::optional<Node> n = treeCtl().selectedNode();
  return n && n->data.toInt() == 3;
}

Task<> ProdPubController::getCata() {
  QPointer<ProdPubController> self(this);
  auto r = co_await QorCata::to().getCata(qcata::CataReq());
  if (!self) co_return;
  if (!r) {
    const QString why = failText(QStringLiteral("获取分类数据失败"), r.status());
    Loading::toast(why);
    cataState.addFailure(why);
    co_return;
  }
  // A reply code of 4 ends the call with no failure and no toast; the tree stays as it was.
  if (r->code() == 4) co_return;
  if (r->code() != 0) {
    const QString why = errText(QStringLiteral("获取分类数据失败"), *r);
    Loading::toast(why);
    cataState.addFailure(why);
    co_return;
  }
  // Made on a worker, as the hall makes its tree: a reply of many records
  // would hold the window.
  auto reply = std::make_shared<const qcata::GetCataResp>(std::move(*r));
  QFuture<QList<Node>> work = QtConcurrent::run(workers(), [reply] { return cata::makeTree(reply->data()); });
  QList<Node> made = co_await std::move(work);
  if (!self) co_return;
  nodes = std::move(made);
  treeCtl.set(TreeViewController(nodes, QString::number(cataKey())));
}

Task<> ProdPubController::getTags() {
  QPointer<ProdPubController> self(this);
  // The chips are cleared before the request and again on success; after a failure they stay
  // empty.
  cataAd.clear();
  qcata::TagReq req;
  req.set_tp(0);
  req.set_oid(gid());
  req.set_otp(4);
  auto r = co_await QorCata::to().getTags(req);
  if (!self) co_return;
  if (r && r->code() == 0) {
    cataAd.clear();
    for (const qcata::TagItem& t : r->data()) {
      // A tag of kind 2 with one of the three slot cids turns that slot on; every other tag
      // becomes a chip, e.g. a kind 0 tag with the headline cid.
      const bool area = t.cid() == kHeadline || t.cid() == kTwoSlot || t.cid() == kEightSlot;
      if (t.tp() == 2 && area) _setSlot(t.cid(), true, t.id());
      else cataAd.append(t);
    }
    // Each load selects the first chip again, setting its promotion flag and picture.
    if (!cataAd.isEmpty()) onSelectAd(0);
  } else if (!r) {
    // The toast reads as the product's load does; the page names the tags.
    Loading::toast(failText(QStringLiteral("获取数据失败"), r.status()));
    cataState.addFailure(failText(QStringLiteral("获取标签失败"), r.status()));
  } else if (r->code() != 4) {
    Loading::toast(errText(QStringLiteral("获取数据失败"), *r));
    cataState.addFailure(errText(QStringLiteral("获取标签失败"), *r));
  }
  update({kPart});
}

void ProdPubController::_setSlot(qint64 cid, bool on, qint64 id) {
  // A slot turned off keeps id 0 and a logo of id 0.
  const LogoInfo logo(QorOss::tag, on ? id : 0);
  switch (cid) {
    case kHeadline:
      isBanner = on;
      idBanner = on ? id : 0;
      bannerLogo = logo;
      break;
    case kTwoSlot:
      isQuick2 = on;
      idQuick2 = on ? id : 0;
      quick2Logo = logo;
      break;
    case kEightSlot:
      isQuick8 = on;
      idQuick8 = on ? id : 0;
      quick8Logo = logo;
      break;
    default: break;
  }
}

bool ProdPubController::slotOn(qint64 cid) const {
  // An unknown cid is off; slotLogo falls back to the eight-slot logo, slotId to 0.
  return cid == kHeadline ? isBanner : cid == kTwoSlot ? isQuick2 : cid == kEightSlot && isQuick8;
}

LogoInfo ProdPubController::slotLogo(qint64 cid) const {
  return cid == kHeadline ? bannerLogo : cid == kTwoSlot ? quick2Logo : quick8Logo;
}

qint64 ProdPubController::slotId(qint64 cid) const {
  return cid == kHeadline ? idBanner : cid == kTwoSlot ? idQuick2 : cid == kEightSlot ? idQuick8 : 0;
}

void ProdPubController::onSelectAd(int index) {
  // An index out of range changes nothing.
  if (index < 0 || index >= cataAd.size()) return;
  adIndex = index;
  isCataAd = cataAd.at(index).tp() == 2;
  adLogo = LogoInfo(QorOss::tag, cataAd.at(index).id());
  update({kPart});
}

Task<> ProdPubController::onDelAd(int index) {
  // Runs only with the rows shown, a valid index, no other tag action of this product and no tag
  // call in flight.
  if (!cataState.shown() || index < 0 || index >= cataAd.size()) co_return;
  const Action::Run run = tags.start(gid());
  if (!run || _tagBusy > 0) co_return;
  co_await _onDelTag(cataAd.at(index).id());
}

void ProdPubController::onNodeTap(const QString& key) {
  // A tap selects the node and leaves the expansion as it is.
  treeCtl.set(treeCtl().copyWith(std::nullopt, key));
}

void ProdPubController::onExpand(const QString& key, bool) {
  // Toggles the node itself; the wanted open state passed in is not read.
  treeCtl.set(treeCtl().copyWith(treeCtl().toggleNode(key)));
}

// Counts the call in, and on success reloads the tags before counting it out, so the rows stay
// disabled until the fresh tags are in. Returns whether the server stored the tag.
Task<bool> ProdPubController::_onAddTag(qint64 cid, qint64 tp) {
  QPointer<ProdPubController> self(this);
  _tagCalls(1);
  qcata::TagInfo info;
  info.set_tp(tp);
  info.set_oid(gid());
  info.set_otp(4);
  info.set_cid(cid);
  auto r = co_await QorCata::to().addTag(info);
  if (!self) co_return false;
  bool added = false;
  if (!r) {
    Loading::error(failText(trKey(QStringLiteral("err_server")), r.status()));
  } else if (r->code() != 0) {
    // Said, so that nobody takes the box or chip for stored.
    Loading::toast(errText(QStringLiteral("添加标签失败"), *r));
  } else {
    added = true;
    co_await _reloadTags();
    if (!self) co_return false;
  }
  _tagCalls(-1);
  co_return added;
}

Task<bool> ProdPubController::_onDelTag(qint64 id) {
  QPointer<ProdPubController> self(this);
  _tagCalls(1);
  qcata::IDReq req;
  req.set_id(id);
  auto r = co_await QorCata::to().delTag(req);
  if (!self) co_return false;
  bool gone = false;
  if (!r) {
    Loading::error(failText(trKey(QStringLiteral("err_server")), r.status()));
  } else if (r->code() != 0) {
    Loading::error(errMsg(QStringLiteral("删除标签失败"), *r));
  } else {
    gone = true;
    // The tag's picture file is removed before the tags are read again.
    co_await removeMio(QStringLiteral("qortag"), QString::number(id) + QStringLiteral(".jpg"));
    if (!self) co_return false;
    co_await _reloadTags();
    if (!self) co_return false;
  }
  _tagCalls(-1);
  co_return gone;
}

Task<> ProdPubController::onAddCata() {
  // After the add the chip of the new cid is selected, instead of the first chip that the reload
  // selected.
  if (!cataState.shown() || !pickerCanAdd()) co_return;
  const Action::Run run = tags.start(gid());
  if (!run || _tagBusy > 0) co_return;
  QPointer<ProdPubController> self(this);
  // The selected key as a number; no selection gives 0.
  const qint64 cid = treeCtl().selectedKey().value_or(QString()).toLongLong();
  co_await _onAddTag(cid, 0);
  if (!self) co_return;
  for (int i = 0; i < cataAd.size(); ++i) {
    if (cataAd.at(i).cid() == cid) {
      onSelectAd(i);
      break;
    }
  }
}

Task<> ProdPubController::onSetCataAd() {
  if (!cataState.shown() || adIndex < 0 || adIndex >= cataAd.size()) co_return;
  const Action::Run run = tags.start(gid());
  if (!run || _tagBusy > 0) co_return;
  QPointer<ProdPubController> self(this);
  // Flips the selected chip's promotion: kind 2 when on, 0 when off.
  const bool next = !isCataAd;
  const qint64 id = cataAd.at(adIndex).id();
  _tagCalls(1);
  qcata::SetIntReq req;
  req.set_id(id);
  req.set_key("TP");
  req.set_value(next ? 2 : 0);
  auto r = co_await QorCata::to().setTagInt(req);
  if (!self) co_return;
  // An empty text from writeFailure means the write was stored.
  if (const QString why = writeFailure(QStringLiteral("保存分类标签失败"), r); !why.isEmpty()) {
    Loading::toast(why);
  } else {
    // The chips are updated in memory rather than by a reload.
    for (auto& t : cataAd)
      if (t.id() == id) t.set_tp(next ? 2 : 0);
    if (cataAd.value(adIndex).id() == id) isCataAd = next;
    // Turning the promotion off also removes its stored picture and sets adLogo again for that
    // tag.
    if (!next) {
      co_await removeMio(QStringLiteral("qortag"), QString::number(id) + QStringLiteral(".jpg"));
      if (!self) co_return;
      adLogo = LogoInfo(QorOss::tag, id);
    }
  }
  _tagCalls(-1);
}

Task<> ProdPubController::_onSetSlot(qint64 cid) {
  if (!cataState.shown()) co_return;
  const Action::Run run = tags.start(gid());
  if (!run || _tagBusy > 0) co_return;
  QPointer<ProdPubController> self(this);
  // An off slot gets a kind 2 tag with the slot's cid, and the reload turns it on. An on slot
  // loses its tag and is turned off here, since getTags only ever turns slots on.
  if (!slotOn(cid)) {
    co_await _onAddTag(cid, 2);
    co_return;
  }
  const bool gone = co_await _onDelTag(slotId(cid));
  if (self && gone) {
    _setSlot(cid, false, 0);
    update({kPart});
  }
}

Task<> ProdPubController::onSetAdPic() {
  // The category promotion picture is always 3:1.
  if (adIndex < 0 || adIndex >= cataAd.size()) co_return;
  co_await _replacePicture(&adLogo, cataAd.at(adIndex).id(), 3);
}

Task<> ProdPubController::_onSetSlotPic(qint64 cid) {
  if (!slotOn(cid)) co_return;
  // Headline 3:1, two-slot 2:1, any other cid the eight-slot at 1:1.
  LogoInfo* logo = cid == kHeadline ? &bannerLogo : cid == kTwoSlot ? &quick2Logo : &quick8Logo;
  const double ratio = cid == kHeadline ? 3 : cid == kTwoSlot ? 2 : 1;
  co_await _replacePicture(logo, slotId(cid), ratio);
}

Task<> ProdPubController::_replacePicture(LogoInfo* logo, qint64 id, double ratio) {
  // Nothing while a tag call is in flight or before the tag has an id above 0.
  if (tagBusy() || id <= 0) co_return;
  QPointer<ProdPubController> self(this);
  LogoInfo target = *logo;
  // Named, not temporaries of the co_await expression (GCC 12 destroys those twice).
  std::function<bool()> picked = [self] {
    // Counts a call in once a picture was picked; the count goes out at the end.
    if (self) self->_tagCalls(1);  // the picked bytes show while they go up
    return !self.isNull();
  };
  Task<AvatarEditWidget::Replaced> work = AvatarEditWidget::pickAndUpload(
      target, ratio, std::move(picked), QStringLiteral("广告图上传失败, 仍为原图"));
  const auto replaced = co_await std::move(work);
  if (!self || replaced == AvatarEditWidget::Replaced::none) co_return;
  // A failed upload sets every logo of this tag id again from the stored tag.
  if (replaced == AvatarEditWidget::Replaced::failed) {
    // Show the stored picture again, if the reference is still this tag's.
    const LogoInfo fresh(QorOss::tag, id);
    if (adLogo.id() == id) adLogo = fresh;
    if (bannerLogo.id() == id) bannerLogo = fresh;
    if (quick2Logo.id() == id) quick2Logo = fresh;
    if (quick8Logo.id() == id) quick8Logo = fresh;
  }
  _tagCalls(-1);
}

}  // namespace qor
