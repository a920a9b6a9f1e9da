/*
 * Edits one organisation: its alias and the details decoded from its info text fill the form, and
 * saving writes them back, adding the record when its id is below 0 and then uploading any picked
 * logo. Saves and deletes run as the edit action keyed by editKey, so only one runs at a time for
 * the record. When an edit of the same record ends on another screen, the record is read again
 * unless this form has unsaved changes. The editor is closed by its route once a save has fully
 * succeeded.
 */
#include "pages/shop/info/controller.h"

#include "common/api/qorgate.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "common/utils/loading.h"
#include "common/utils/err_text.h"
#include "common/utils/window_util.h"
#include "common/widgets/avatar_edit_widget.h"

#include <QPointer>

namespace qor {

namespace {
const QString kPart = QStringLiteral("shop_info");

// Whether the upload of a picked picture failed: it is still picked.
Task<bool> uploadFailed(LogoInfo logo, std::optional<qint64> newid) {
  // Counts only as pending when a picture was picked and has bytes to send.
  const bool pending = logo.isPicked() && !logo.rawBytes().isEmpty();
  co_await logo.upload(newid);
  // Failed means the upload was pending and the logo is still picked afterwards; e.g. with no
  // picture picked this is always false.
  co_return pending && logo.isPicked();
}
}  // namespace

ShopInfoController::ShopInfoController(qshop::ShopInfo record, int navId)
    : logo(QorOss::shop, record.id()),
      _record(std::move(record)),
      _navId(navId),
      _route(Registry::buildingRoute()),
      _isNew(_record.id() < 0) {
  // Only an existing record reacts to an edit that ended on another screen for its id.
  connect(&edit, &Action::endedElsewhere, this, [this](qint64 key) {
    if (!_isNew && key == _record.id()) (void)_reread();
  });
}

Task<> ShopInfoController::_reread() {
  QPointer<ShopInfoController> self(this);
  qshop::IDReq req;
  req.set_id(_record.id());
  auto r = co_await QorShop::to().getShop(req);
  // A result that arrives while an edit of this record runs here is dropped.
  if (!self || edit.running(editKey())) co_return;
  if (!r || r->code() != 0) {
    Loading::toast(r ? errText(QStringLiteral("获取数据失败"), *r)
                     : failText(QStringLiteral("获取数据失败"), r.status()));
    co_return;
  }
  if (hasUnsavedEdits()) co_return;  // what was typed here is kept
  _record = r->data();
  _initData();
}

void ShopInfoController::onReady() {
  _initData();
  WindowUtil::addListener(this);
}

// Fills every field from the record, then asks the view to redraw.
void ShopInfoController::_initData() {
  nameCtl.set(QString::fromStdString(_record.alias()));
  const ShopInfoModel m = ShopInfoModel::readInfo(QString::fromStdString(_record.info()));
  fullCtl.set(m.name);
  ownerCtl.set(m.owner);
  idnoCtl.set(m.idno);
  phoneCtl.set(m.phone);
  addrCtl.set(m.addr);
  update({kPart});
}

Task<> ShopInfoController::onChangLogo() {
  QPointer<ShopInfoController> self(this);
  // Crops to a 1:1 ratio; the view is redrawn only when a crop was made.
  const bool cropped = co_await AvatarEditWidget::pickAndCrop(logo, 1, context.data());
  if (!self) co_return;
  if (cropped) update({kPart});
}

void ShopInfoController::leave() { Nav::close(_route); }

// In a nested navigator, going back needs more than one screen on its stack; otherwise the main
// stack is asked.
bool ShopInfoController::canGoBack() const {
  if (_navId >= 0) {
    NestedNav* n = Nav::nested(_navId);
    return n && n->stack().size() > 1;
  }
  return Nav::stack().size() > 1;
}

bool ShopInfoController::hasUnsavedEdits() const {
  // A picked logo counts as an unsaved change even with the fields unchanged.
  if (logo.isPicked()) return true;
  const ShopInfoModel m = ShopInfoModel::readInfo(QString::fromStdString(_record.info()));
  return nameCtl() != QString::fromStdString(_record.alias()) || fullCtl() != m.name ||
         ownerCtl() != m.owner || idnoCtl() != m.idno || phoneCtl() != m.phone ||
         addrCtl() != m.addr;
}

Task<> ShopInfoController::onSave() {
  // Until the editor is left, or shows the failure.
  Action::Run run = edit.start(editKey());
  // Another edit of this record is under way; nothing is saved.
  if (!run) co_return;
  // The form check is optional; when set and failing, nothing is sent.
  if (validateForm && !validateForm()) co_return;
  QPointer<ShopInfoController> self(this);
  Loading::show(QStringLiteral("保存..."));

  // The record as it came, with only the name and the owner details changed.
  qshop::ShopInfo out = _record;
  out.set_alias(nameCtl().trimmed().toStdString());
  ShopInfoModel details;
  details.name = fullCtl().trimmed();
  details.owner = ownerCtl().trimmed();
  details.addr = addrCtl().trimmed();
  details.idno = idnoCtl().trimmed();
  // The id picture is always sent empty.
  details.idpic = QString();
  details.phone = phoneCtl().trimmed();
  out.set_info(details.encode().toStdString());

  bool done = false;  // the editor is left
  if (_isNew) {
    const Session* session = Registry::tryFind<Session>();
    // The new record's owner is the session's user, or 0 with no session.
    out.set_owner(session ? session->uid() : 0);
    auto r = co_await QorShop::to().addShop(out);
    if (!self) {
      Loading::dismiss();
      co_return;
    }
    if (!r) {
      Loading::error(failText(QStringLiteral("新建失败"), r.status()));
    } else if (r->code() != 0) {
      Loading::error(QStringLiteral("新建失败"));
    } else {
      bool isNumber = false;
      // The reply's data is the new id as text, trimmed first: " 42 " gives 42.
      const qint64 id = QString::fromStdString(r->data()).trimmed().toLongLong(&isNumber);
      if (!isNumber) {
        // Added, but under an id we cannot name: never add it a second time.
        Loading::error(QStringLiteral("新建后未得到有效编号, 封面未上传"));
        _isNew = false;
        done = true;
      } else {
        // From here on the record exists: a later save is never a second add.
        out.set_id(id);
        _record = out;
        _isNew = false;
        // The logo is moved to the new id before its upload.
        logo.setId(id);
        const bool failed = co_await uploadFailed(logo, id);
        if (!self) {
          Loading::dismiss();
          co_return;
        }
        if (failed) {
          Loading::error(QStringLiteral("已新建, 封面上传失败, 请重新保存"));
        } else {
          Loading::success();
          done = true;
        }
      }
    }
  } else {
    auto r = co_await QorShop::to().setShop(out);
    if (!self) {
      Loading::dismiss();
      co_return;
    }
    if (!r) {
      Loading::error(failText(QStringLiteral("保存失败"), r.status()));
    } else if (r->code() != 0) {
      Loading::error(QStringLiteral("保存失败"));
    } else {
      _record = out;
      // An existing record uploads under its own id.
      const bool failed = co_await uploadFailed(logo, std::nullopt);
      if (!self) {
        Loading::dismiss();
        co_return;
      }
      if (failed) {
        Loading::error(QStringLiteral("已保存, 封面上传失败, 请重新保存"));
      } else {
        Loading::success();
        done = true;
      }
    }
  }
  // Any failure keeps the editor open and redraws it, so the form shows what was saved so far.
  Loading::dismiss();
  if (done) leave();
  else update({kPart});
}

Task<bool> ShopInfoController::onDel() {
  // A record not yet added cannot be deleted.
  if (_isNew) co_return false;
  const Action::Run run = edit.start(editKey());
  // Refused while another edit of this record runs.
  if (!run) co_return false;
  QPointer<ShopInfoController> self(this);
  Loading::show(QStringLiteral("删除商家..."));
  qshop::IDReq req;
  req.set_id(_record.id());
  auto r = co_await QorShop::to().delShop(req);
  bool ok = false;
  if (!r) {
    Loading::error(failText(QStringLiteral("删除商家失败"), r.status()));
  } else if (r->code() != 0) {
    Loading::error(errMsg(QStringLiteral("删除商家失败"), *r));
  } else {
    Loading::success();
    ok = true;
  }
  Loading::dismiss();
  // True only when the backend accepted the delete.
  co_return ok;
}

// A window close is handed to WindowUtil.
void ShopInfoController::onWindowClose() { WindowUtil::onWindowClose(); }

}  // namespace qor
