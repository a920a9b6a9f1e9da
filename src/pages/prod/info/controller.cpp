#include "pages/prod/info/controller.h"

#include "common/api/qorgate.h"
#include "common/extension/ex_loading.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/utils/file.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"
#include "common/widgets/avatar_edit_widget.h"
#include "pages/prod/index/controller.h"

#include <QPointer>

namespace qor {

// The form's texts when a load started: a field still holding them when the
// reply arrives takes the stored value, one the user edited meanwhile keeps
// the edit.
struct ProdFormSnapshot {
  QString name, tags, intro, addr, body, price, tip;
};

namespace {
const QString kBan = QStringLiteral("qorban");
const QString kSaveFailed = QStringLiteral("商品保存失败");
const QString kDelFailed = QStringLiteral("删除商品失败");

void follow(Obs<QString>& ctl, const QString& before, const QString& stored) {
  if (ctl() == before) ctl.set(stored);
}
}  // namespace

ProdInfoController::ProdInfoController(QString id_, QString tp_) : id(std::move(id_)), tp(std::move(tp_)) {
  if (!newMode()) gid = id.toLongLong();
  // A save of this product that another tab (or an editor left) ran has
  // ended: what it stored shows here once read again, unless edits not yet
  // saved would be overwritten.
  connect(&save, &Action::endedElsewhere, this, [this](qint64 key) {
    if (newMode() || key != gid || _deleted) return;
    _movedOn = true;
    _readAgainIfShown();
  });
}

void ProdInfoController::setTabShown(bool shown) {
  _tabsShown += shown ? 1 : -1;
  _readAgainIfShown();
}

void ProdInfoController::_readAgainIfShown() {
  // Edits not yet saved are not overwritten: the save re-reads the record.
  if (_tabsShown <= 0 || !_movedOn || !state.everShown() || state.loading() || hasUnsavedEdits()) return;
  _movedOn = false;
  (void)getData();
}

QString ProdInfoController::caption(qint64 tp) {
  switch (tp) {
    case 0: return QStringLiteral("鹭禾型，系统保留");
    case 1: return QStringLiteral("知识型，无物流无签收，比如：文章");
    case 2: return QStringLiteral("服务型，无物流有签收，用户须到指定地址自提");
    case 3: return QStringLiteral("实物型，有物流有签收，由用户指定快递地址");
    default: return QStringLiteral("鹭禾");
  }
}

void ProdInfoController::onReady() { (void)initData(); }

void ProdInfoController::onClose() {
  for (Obs<QString>* c : {&nameCtl, &introCtl, &tagsCtl, &addrCtl, &priceCtl, &tipCtl, &bodyCtl, &ratioCtl})
    c->set({});
}

Task<> ProdInfoController::initData() {
  QPointer<ProdInfoController> self(this);
  if (newMode()) {
    prod.Clear();
    prod.set_tp(tp.toLongLong());
    if (const Session* s = Registry::tryFind<Session>()) {
      prod.set_sid(s->sid());
      prod.set_shop(s->shop().toStdString());
    }
    _saved = _edits();
    state.succeed();
    co_return;
  }
  gid = id.toLongLong();
  co_await getData();
  if (!self) co_return;
  co_await getBodyPic();
  if (!self) co_return;
  update({QStringLiteral("prod_base")});
}

Task<> ProdInfoController::_getData(const ProdFormSnapshot* sent) {
  QPointer<ProdInfoController> self(this);
  const ProdFormSnapshot before = sent ? *sent
                                       : ProdFormSnapshot{nameCtl(), tagsCtl(), introCtl(), addrCtl(),
                                                          bodyCtl(), priceCtl(), tipCtl()};
  // A radio chosen since the save was sent stays chosen.
  if (!sent) _actEdited = _expEdited = false;
  state.begin();
  qshop::IDReq req;
  req.set_id(gid);
  auto r = co_await QorProd::to().getProd(req);
  if (!self) co_return;
  if (r && r->code() == 0) {
    _apply(r->data(), &before);
    state.succeed();
  } else {
    // Refused or failed on its way (no connection, a reply too large or
    // unreadable): said in a toast and in place of the form, which is not
    // offered (a record shown before may have moved on).
    const QString why = r ? errText(QStringLiteral("获取数据失败"), r->code(), r->msg())
                          : failText(QStringLiteral("获取数据失败"), r.status());
    Loading::toast(why);
    state.fail(why);
  }
}

void ProdInfoController::_apply(const qshop::ProdInfo& p, const ProdFormSnapshot* kept) {
  const qint64 act = prod.act();
  const qint64 exp = prod.exp();
  prod = p;
  if (_actEdited) prod.set_act(act);
  if (_expEdited) prod.set_exp(exp);
  if (logo.isPicked()) logo.setId(gid);  // a cover picked during the load stays
  else logo = LogoInfo(QorOss::goods, gid);
  follow(nameCtl, kept->name, QString::fromStdString(p.alias()));
  follow(tagsCtl, kept->tags, QString::fromStdString(p.tags()));
  follow(introCtl, kept->intro, QString::fromStdString(p.intro()));
  follow(addrCtl, kept->addr, QString::fromStdString(p.addr()));
  follow(priceCtl, kept->price, QString::number(p.price()));
  follow(tipCtl, kept->tip, QString::number(p.tip()));
  follow(bodyCtl, kept->body, QString::fromStdString(p.body()));
  markdown = bodyCtl();
  _setBanners(p.banner());
  // What was typed while the record loaded stays, and counts as an edit.
  _saved = _edits();
  const QStringList stored{QString::fromStdString(p.alias()), QString::fromStdString(p.tags()),
                           QString::fromStdString(p.intro()), QString::fromStdString(p.addr()),
                           QString::number(p.price()),        QString::number(p.tip()),
                           QString::fromStdString(p.body()),  QString::number(p.act()),
                           QString::number(p.exp())};
  for (int i = 0; i < stored.size(); ++i) _saved[i] = stored[i];
}

QStringList ProdInfoController::_edits() const {
  QStringList out{nameCtl(), tagsCtl(), introCtl(), addrCtl(), priceCtl(), tipCtl(), bodyCtl(),
                  QString::number(prod.act()), QString::number(prod.exp())};
  for (const auto& l : banners.list) out << l.fileName();
  return out;
}

bool ProdInfoController::hasUnsavedEdits() const {
  if (_deleted || !state.everShown()) return false;
  if (logo.isPicked()) return true;
  for (const auto& l : banners.list)
    if (l.isPicked()) return true;
  return _edits() != _saved;
}

void ProdInfoController::_setBanners(const std::string& banner) {
  QString error;
  auto list = LogosInfo::decode(QorOss::ban, QString::fromStdString(banner), &error);
  // An empty text counts as no pictures; anything else that is not an array
  // of {"file": name} is kept as stored and shown read-only.
  if (!list && banner.empty()) list = LogosInfo{};
  bannerUnreadable = !list.has_value();
  banners = list.value_or(LogosInfo{});
  _removed.clear();
  _stored.clear();
  for (const auto& l : banners.list) _stored.insert(l.fileName());
}

Task<> ProdInfoController::getBodyPic() {
  QPointer<ProdInfoController> self(this);
  qcata::GetPrefixReq req;
  req.set_bucket(kBan.toStdString());
  req.set_prefix((id + QLatin1Char('-')).toStdString());
  auto r = co_await QorMio::to().getPrefix(req);
  if (!self) co_return;
  // Code 4 is an empty listing; any other refusal, or a failed call, leaves
  // the names unknown, so that no upload can reuse one.
  listingOk = r && (r->code() == 0 || r->code() == 4);
  listingFailed = !listingOk;
  listBodyPic.clear();
  if (r && r->code() == 0)
    for (const auto& n : r->data()) listBodyPic << QString::fromStdString(n);
  if (!listBodyPic.isEmpty()) {
    if (!listBodyPic.contains(selectedBodyPic)) selectedBodyPic = listBodyPic.first();
    if (bodyPic.fileName() != selectedBodyPic || bodyPic.isPicked())
      bodyPic = LogoInfo(QorOss::ban, 0, selectedBodyPic);
  }
}

void ProdInfoController::onTabTap(int position) {
  tabIndex = position;
  update({QStringLiteral("prod_tab")});
}

Task<> ProdInfoController::onChangLogo(QWidget* context) {
  QPointer<ProdInfoController> self(this);
  const bool cropped = co_await AvatarEditWidget::pickAndCrop(logo, 1, context);
  if (!self) co_return;
  if (cropped) update({QStringLiteral("prod_base")});
}

void ProdInfoController::onRefreshBanner(const QList<LogoInfo>& list) {
  if (bannerUnreadable) return;
  // Stored pictures that left the list are removed from the store only once
  // a save without them has succeeded.
  QSet<QString> now;
  for (const auto& l : list) now.insert(l.fileName());
  for (const auto& l : banners.list)
    if (_stored.contains(l.fileName()) && !now.contains(l.fileName()) &&
        !_removed.contains(l.fileName()))
      _removed << l.fileName();
  banners.list = list;
  update({QStringLiteral("prod_base")});
}

void ProdInfoController::onSelectAct(std::optional<qint64> value) {
  prod.set_act(value.value_or(1));
  if (state.loading() || save.running(saveKey())) _actEdited = true;
  update({QStringLiteral("prod_base")});
}

void ProdInfoController::onSelectExp(std::optional<qint64> value) {
  prod.set_exp(value.value_or(0));
  if (state.loading() || save.running(saveKey())) _expEdited = true;
  update({QStringLiteral("prod_base")});
}

void ProdInfoController::preview(const QString& text) {
  if (text == markdown) return;
  markdown = text;
  // Only the preview follows a keystroke; the editor itself is left alone.
  update({QStringLiteral("prod_preview")});
}

QString ProdInfoController::_refusal() const {
  if (_deleted) return QStringLiteral("该商品已删除，不能再保存或删除");
  if (newMode()) return {};
  if (state.loading()) return QStringLiteral("商品正在加载，请稍候再试");
  if (!state.shown()) return QStringLiteral("商品未能加载，不能保存或删除");
  return {};
}

Task<> ProdInfoController::onSave() {
  const Action::Run run = save.start(saveKey());
  if (!run) co_return;
  if (const QString why = _refusal(); !why.isEmpty()) {
    Loading::toast(why);
    co_return;
  }
  if (formKey && !formKey()) co_return;
  QPointer<ProdInfoController> self(this);
  const ex::Progress progress(QStringLiteral("保存..."));

  // The carousel's picked pictures, in list order. A replaced picture keeps
  // its name (its old object is still stored under it), a new one whose
  // upload failed stays out of the record until it is stored.
  QList<LogoInfo> sent;
  int failedPictures = 0;
  if (!bannerUnreadable) {
    for (LogoInfo l : banners.list) {
      if (!l.isPicked()) {
        sent << l;
        continue;
      }
      const bool replaced = _stored.contains(l.fileName());
      co_await l.upload();
      if (!self) co_return;
      if (l.isPicked()) {
        ++failedPictures;
        if (replaced) sent << l;
      } else {
        _stored.insert(l.fileName());
        sent << l;
      }
    }
  }
  // The carousel as read, with what was edited: its entries keep the keys
  // the console does not know, and an unchanged one goes back as it came.
  LogosInfo kept = banners;
  kept.list = sent;
  const QString bannerText = kept.encode();
  auto fill = [&](qshop::ProdInfo& p) {
    p.set_alias(nameCtl().trimmed().toStdString());
    p.set_tags(tagsCtl().trimmed().toStdString());
    p.set_intro(introCtl().trimmed().toStdString());
    if (!bannerUnreadable) p.set_banner(bannerText.toStdString());
    p.set_body(markdown.toStdString());
    p.set_addr(addrCtl().trimmed().toStdString());
    // The review and delivery choices go out once they are set: a new record
    // leaves them to the radios (presence is on the wire).
    if (prod.has_act()) p.set_act(prod.act());
    if (prod.has_exp()) p.set_exp(prod.exp());
  };

  QString failure;  // the error toast; empty: saved
  bool closeEditor = false;
  if (newMode()) {
    qshop::ProdInfo p = prod;
    fill(p);
    p.set_price(priceCtl().trimmed().toLongLong());
    p.set_tip(tipCtl().trimmed().toLongLong());
    auto r = co_await QorProd::to().addProd(p);
    if (!self) co_return;
    if (!r) failure = failText(kSaveFailed, r.status());
    else if (r->code() != 0) failure = kSaveFailed;
    else {
      const qint64 newId = QString::fromStdString(r->data()).toLongLong();
      if (logo.isPicked()) {
        co_await logo.upload(newId);
        if (!self) co_return;
        if (logo.isPicked()) ++failedPictures;
      }
      closeEditor = true;
    }
  } else {
    // Read the record again, so that what another tab stored meanwhile is
    // sent back as stored; only this tab's fields are replaced.
    qshop::IDReq req;
    req.set_id(gid);
    auto rr = co_await QorProd::to().getProd(req);
    if (!self) co_return;
    if (!rr) failure = failText(kSaveFailed, rr.status());
    else if (rr->code() != 0)
      failure = errText(kSaveFailed + QStringLiteral(", 重新读取商品失败"), rr->code(), rr->msg());
    else {
      qshop::ProdInfo p = rr->data();
      fill(p);
      auto r = co_await QorProd::to().setProd(p);
      if (!self) co_return;
      if (!r) failure = failText(kSaveFailed, r.status());
      else if (r->code() != 0) failure = kSaveFailed;
      else {
        prod = p;
        _actEdited = _expEdited = false;
        _saved = _edits();
        if (logo.isPicked()) {
          co_await logo.upload();
          if (!self) co_return;
          if (logo.isPicked()) ++failedPictures;
        }
        // The record no longer names them: their objects can go now.
        const QStringList removed = _removed;
        for (const QString& name : removed) {
          const bool gone = co_await removeMio(kBan, name);
          if (!self) co_return;
          if (gone) _removed.removeAll(name);
        }
      }
    }
  }

  if (!failure.isEmpty()) Loading::error(failure);
  else if (failedPictures > 0 && closeEditor)
    // The editor of the new record closes: the pictures are added again from the grid.
    Loading::error(QStringLiteral("商品已添加, 但%1张图片上传失败, 请在列表中打开该商品重新上传")
                       .arg(failedPictures));
  else if (failedPictures > 0)
    Loading::error(QStringLiteral("商品已保存, 但%1张图片上传失败, 请重新保存").arg(failedPictures));
  else Loading::success();
  if (closeEditor) {
    Nav::close(routeKey);
    co_return;
  }
  // The editor stays open on the record as sent.
  update({QStringLiteral("prod_base")});
}

Task<> ProdInfoController::onDel() {
  if (newMode() && !_deleted) co_return;
  const Action::Run run = save.start(saveKey());
  if (!run) co_return;
  if (const QString why = _refusal(); !why.isEmpty()) {
    Loading::toast(why);
    co_return;
  }
  QPointer<ProdInfoController> self(this);
  const ex::Progress progress(QStringLiteral("删除商品..."));
  qshop::IDReq req;
  req.set_id(prod.id());
  auto r = co_await QorProd::to().delProd(req);
  if (!self) co_return;
  if (!r) Loading::error(failText(kDelFailed, r.status()));
  else if (r->code() != 0) Loading::error(errMsg(kDelFailed, r->msg()));
  else {
    _deleted = true;
    if (ProdIndexController* grid = Registry::tryFind<ProdIndexController>()) {
      QPointer<ProdIndexController> g(grid);
      co_await grid->getData(true);
      if (!self) co_return;
    }
    (void)Nav::to(kNavId, QStringLiteral("/list"));
    Loading::success();
  }
  update({QStringLiteral("prod_base")});
}

Task<> ProdInfoController::onAddPic(QWidget* context) {
  if (newMode()) co_return;
  if (!listingOk) {
    Loading::toast(QStringLiteral("插图列表未能读取, 暂不能添加插图"));
    co_return;
  }
  // One change of the product's illustrations at a time, from any screen.
  const Action::Run run = pics.start(gid);
  if (!run) co_return;
  QPointer<ProdInfoController> self(this);
  LogoInfo pic(QorOss::ban, gid);
  bodyPic = pic;
  const bool picked = co_await pic.changeFile();
  if (!self) co_return;
  if (!picked) {
    update({QStringLiteral("prod_base")});
    co_return;
  }
  if (cropMode == 1) {
    bool number = false;
    double ratio = ratioCtl().trimmed().toDouble(&number);
    if (!number) {  // not a number: nothing is uploaded, and the user learns why
      Loading::toast(QStringLiteral("宽高比不是数字, 比如: 0.2, 0.5, 1, 2, 3"));
      update({QStringLiteral("prod_base")});
      co_return;
    }
    if (!(ratio > 0)) ratio = 1;
    co_await AvatarEditWidget::open(pic, ratio, context);
    if (!self) co_return;
  }
  const QStringList listed = listBodyPic;
  co_await pic.upload(std::nullopt, /*prefix=*/true, QSet<QString>(listed.begin(), listed.end()));
  if (!self) co_return;
  if (pic.isPicked()) {
    Loading::toast(QStringLiteral("插图上传失败"));
  } else {
    selectedBodyPic = pic.fileName();
    // The listing again; the new illustration stays the one shown.
    co_await getBodyPic();
    if (!self) co_return;
    selectedBodyPic = pic.fileName();
    bodyPic = pic;
  }
  update({QStringLiteral("prod_base")});
}

void ProdInfoController::onSelectPic(const QString& name) {
  selectedBodyPic = name;
  bodyPic = LogoInfo(QorOss::ban, 0, name);
  update({QStringLiteral("prod_base")});
}

Task<> ProdInfoController::onDropPic(QString name) {
  const Action::Run run = pics.start(gid);
  if (!run) co_return;
  QPointer<ProdInfoController> self(this);
  const bool done = co_await removeMio(kBan, name);
  if (!self) co_return;
  if (!done) Loading::toast(QStringLiteral("删除插图失败"));
  co_await getBodyPic();
  if (!self) co_return;
  if (!listBodyPic.contains(selectedBodyPic)) {
    selectedBodyPic.clear();
    bodyPic = LogoInfo(QorOss::ban, 0);
  }
  // Unlike a reload of the product, the form keeps what was typed.
  update({QStringLiteral("prod_base")});
}

void ProdInfoController::onInsertPic() {
  // Nothing shown, or a picture whose upload failed: nothing to insert.
  if (bodyPic.fileName().isEmpty() || bodyPic.isPicked()) return;
  markdown += QStringLiteral("\n![图](") + bodyPic.url() + QLatin1Char(')');
  bodyCtl.set(markdown);
  update({QStringLiteral("prod_base"), QStringLiteral("prod_preview")});
}

void ProdInfoController::onSetCrop(int value) {
  cropMode = value;
  update({QStringLiteral("prod_base")});
}

}  // namespace qor
