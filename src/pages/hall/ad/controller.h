// The placement list of the hall: the entries of a promotion area, or of a
// category, in the backend's order, with moving (which stores a new order),
// switching online or offline, and deleting. One controller type per list;
// they differ only in their PlacementSpec.
#pragma once

#include "common/frame/action.h"
#include "common/frame/controller.h"
#include "common/frame/pager.h"
#include "common/frame/task.h"
#include "qorcata.pb.h"

#include <QString>

namespace qor {

struct PlacementSpec {
  QString partId;        // what update() names for the list
  qint64 tp = 2;         // GetAd TP
  qint64 cid = 0;        // GetAd CID of an area
  int highlighted = 0;   // rows highlighted from the top (the area's places)
  double ratio = 1;      // width / height of the promotion picture in a row
  bool alwaysMove = true;
  QString banInfo;       // ActBan Info
  QString switchError;
  QString reorderError;
  QString deleteError;
};

class PlacementController : public Controller {
  Q_OBJECT
 public:
  explicit PlacementController(PlacementSpec spec, QObject* parent = nullptr);

  static PlacementSpec bannerSpec();
  static PlacementSpec king2Spec();
  static PlacementSpec king8Spec();

  const PlacementSpec& spec() const { return _spec; }
  // The entries loaded since the last fresh load, and the paging state.
  Pager<qcata::AdItem> pager;
  const QList<qcata::AdItem>& items() const { return pager.items(); }

  // A change of this list's placements ("hall.ad:" and the list's part, so
  // the same list opened again shares it): a switch or delete keyed by the
  // entry, a reorder of the whole list; from the press until the reloaded
  // list shows, also after the page went. The rows' controls are off while
  // one is under way.
  Action act;
  bool isHighlighted(int index) const { return index >= 0 && index < _spec.highlighted; }
  virtual bool showMove() const { return _spec.alwaysMove; }
  // The CID of the GetAd request.
  virtual qint64 requestCid() const { return _spec.cid; }

  void onReady() override;

  // Loads one page (a fresh first page when `reset`); true for a code-0 reply.
  Task<bool> getData(bool reset = true);
  Task<> onRefresh();
  Task<> onLoading();
  Task<> onUp(int index);
  Task<> onDown(int index);
  Task<> onDel(int index);
  Task<> onPub(int index);

 protected:
  // Stores the order of every loaded entry (Hat from N down to 1), one call
  // after the other; then reloads, also after a failure.
  Task<> _sortTag(Action::Run run);
  // Whether entry `id` is among the rows loaded.
  bool _holds(qint64 id) const;

 private:
  PlacementSpec _spec;
};

class BannerController : public PlacementController {
  Q_OBJECT
 public:
  BannerController() : PlacementController(bannerSpec()) {}
  QList<qcata::AdItem> banner() const { return items(); }
};

class King2Controller : public PlacementController {
  Q_OBJECT
 public:
  King2Controller() : PlacementController(king2Spec()) {}
  QList<qcata::AdItem> king2() const { return items(); }
};

class King8Controller : public PlacementController {
  Q_OBJECT
 public:
  King8Controller() : PlacementController(king8Spec()) {}
  QList<qcata::AdItem> king8() const { return items(); }
};

}  // namespace qor
