// The rights editor ("/acl" of navigator 6): one check row per module for
// one staff record, saved as its 17-flag rights string.
#pragma once

#include "common/consts/mods.h"
#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/task.h"
#include "qorshop.pb.h"

#include <QList>

namespace qor {

class ActorAclController : public Controller {
  Q_OBJECT
 public:
  // The record of the route argument "actor".
  explicit ActorAclController(qshop::ActorItem item);

  // The 17 rows for a rights string, in flag order. A row is checked when
  // the string has 17 flags and its own flag is exactly "1"; the admin row
  // also whenever the first flag is exactly "1", so that a short string
  // that grants everything is not shown (and saved) as no rights at all.
  static QList<AclOption> optionsFor(const QString& acl);
  // The rights string of rows: every row, "1" or "0", joined by ":".
  static QString aclString(const QList<AclOption>& rows);
  // Whether the row of `mod` shows in organisation `sid`.
  static bool shownIn(QorMods mod, qint64 sid);

  const qshop::ActorItem& item() const { return _item; }
  QList<AclOption> aclList;

  void onReady() override;
  void initData();
  // Flips the row of `mod`.
  void onCheck(QorMods mod);
  Task<> onSave();
  // The save of this record's rights (keyed by the staff record's id), from
  // the press until the list shows again; the rows are off meanwhile, so no
  // box flipped during the save is dropped unsaid.
  Action save{this, {}, QStringLiteral("actor.acl")};
  // A row was flipped since the rights were read or saved.
  bool hasUnsavedEdits() const override;

 private:
  // The save of this record that another editor ran has ended: the rights
  // are read again from the reloaded staff list.
  Task<> _reread();
  qshop::ActorItem _item;
  QString _saved;  // the rights string shown as read or last saved
};

}  // namespace qor
