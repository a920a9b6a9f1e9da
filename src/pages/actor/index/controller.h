// The staff of the chosen organisation: one list shared by the staff list,
// the rights editor and the add-staff screen (navigator 6).
#pragma once

#include "common/consts/mods.h"
#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/latest_only.h"
#include "common/frame/load_state.h"
#include "common/frame/task.h"
#include "qorshop.pb.h"

#include <QList>
#include <QSet>
#include <QVariant>

#include <functional>

namespace qor {

// The id of the staff area's nested navigator.
inline constexpr int kActorNav = 6;

// The modules whose own flag is set in a rights string, in flag order: none
// for an empty string or one of fewer than 17 flags; only the exact flag "1"
// counts, and what a group flag implies is not added.
QList<QorMods> aclSplit(const QString& acl);

class ActorIndexController : public Controller {
  Q_OBJECT
 public:
  // The argument "actor" of "/acl": the record as its wire bytes.
  static QVariant actorArgument(const qshop::ActorItem& item);
  // Reads it back; an empty record for anything else.
  static qshop::ActorItem actorFromArgument(const QVariant& value);

  QList<qshop::ActorItem> actors;
  // The load of the list: once one failed, the rows shown before (which may
  // have moved on) go, and the list says why, with "刷新".
  LoadState state{this};

  void onReady() override;

  // Loads the list, then rebuilds "actor_list".
  Task<> initData();
  // Loads the list; true when it came.
  // `afterDelete`: the reload after a delete, where code 4 means that no
  // staff is left (the list empties) rather than a failure.
  Task<bool> getData(bool afterDelete = false);
  // Opens the rights editor of the record.
  void onActorTap(const qshop::ActorItem& item);
  // Deletes a staff record at once, then reloads.
  Task<> onDelOpa(qint64 id);
  // Opens the add-staff screen.
  void addActor();

  // What a write of another staff screen does once it is stored: the list
  // reloaded (when there is one), then `moveOn`, unless `caller` has gone
  // meanwhile. The write runs until then.
  static Task<> reloadThen(QPointer<QObject> caller, std::function<void()> moveOn);

  // The delete of a record (keyed by its id), from the press until the
  // reloaded list shows.
  Action del{this, {}, QStringLiteral("actor.del")};

 private:
  LatestOnly _loads;  // the latest load; older replies are dropped
};

}  // namespace qor
