// The organisation editor: "/info" of navigator 5, and the top-level
// "/shop_info" that the organisation chooser opens for a new organisation.
// A record whose ID is below 0 is new: saving adds it; any other is saved in
// place and can be deleted.
#pragma once

#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/obs.h"
#include "common/frame/task.h"
#include "common/models/logo.h"
#include "common/models/shop_info.h"
#include "qorshop.pb.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace qor {

class ShopInfoController : public Controller {
  Q_OBJECT
 public:
  // `navId`: the nested navigator that shows the editor, -1 for the root.
  ShopInfoController(qshop::ShopInfo record, int navId);

  const qshop::ShopInfo& record() const { return _record; }
  bool isNew() const { return _isNew; }
  LogoInfo logo;
  int navId() const { return _navId; }

  Obs<QString> nameCtl;   // 名称
  Obs<QString> fullCtl;   // 企业全称
  Obs<QString> ownerCtl;  // 法人
  Obs<QString> idnoCtl;   // 营业执照
  Obs<QString> phoneCtl;  // 客服电话
  Obs<QString> addrCtl;   // 地址

  // Validates the form, each field showing its message; set by the view.
  std::function<bool()> validateForm;
  // The widget the crop page opens over; set by the view.
  QPointer<QWidget> context;

  void onReady() override;
  void _initData();
  Task<> onChangLogo();
  Task<> onSave();
  // True when the organisation was deleted.
  Task<bool> onDel();
  void onWindowClose();
  // Leaves the editor: closes the route it was opened as, while it is on top.
  void leave();
  // Whether that navigator can go back (the back control shows).
  bool canGoBack() const;
  // The fields or the cover differ from the record as read or last saved.
  bool hasUnsavedEdits() const override;

  // The save or the delete of this organisation (keyed by its id; a new
  // one's is the whole kind's), from the press until the editor is left or
  // shows the failure; one at a time, also from the editor opened again.
  Action edit{this, {}, QStringLiteral("shop.edit")};
  qint64 editKey() const { return _isNew ? Action::kWhole : _record.id(); }

 private:
  // A save of this record that another editor ran has ended: the record is
  // read again (unless something was edited here meanwhile).
  Task<> _reread();
  qshop::ShopInfo _record;
  int _navId;
  QString _route;  // the route being built when the editor was made
  bool _isNew;
};

}  // namespace qor
