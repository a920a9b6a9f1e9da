// The exam templates: an ordered list of named questionnaires (cards of TP 2)
// and the topic editor for the selected one. A new controller is made each
// time the page is shown.
#pragma once

#include "common/components/awe/awe_controller.h"
#include "common/frame/action.h"
#include "common/frame/latest_only.h"
#include "common/frame/obs.h"
#include "common/frame/task.h"
#include "qoruser.pb.h"

#include <QList>
#include <QString>

namespace qor {

class AiCheckController : public AweController {
  Q_OBJECT
 public:
  static constexpr int kPageSize = 20;
  static constexpr int kNameMax = 12;

  AiCheckController();

  QList<quser::CardInfo> tpls;  // loaded so far, in BTP order
  int tplIndex = 0;
  int page = 1;                 // the next page to load
  // Why the last load failed on its way; empty after a reply.
  QString failure;
  Obs<QString> nameCtl;
  bool isNewTpl = false;
  // Positions are being stored: moves wait until that has ended.
  bool sorting() const { return _sorting; }

  void onReady() override;
  // One page of templates; true when it held any.
  Task<bool> getData(bool reset = true);
  Task<> onRefresh();
  Task<> onLoading();
  void onTapTpl(int i);
  void onNewTpl();
  Task<> onAddTpl();
  bool isChange() const;
  void onChange();
  Task<> onRenTpl();
  Task<> onDelTpl(int i);
  // A template's delete, from the press until the reloaded templates show.
  Action del;
  void onUpTpl(int i);
  void onDownTpl(int i);
  Task<> onSortTpl();
  Task<> onSave();

  // A template may be saved now: one is selected, not being named, and its
  // stored body was read and readable (bodyUnreadable: saving would
  // overwrite the stored text).
  bool canSave() const;

 signals:
  // The ends of a pull-to-refresh and of a load-more, for the list.
  void refreshEnded();
  void loadEnded(bool hasMore);

 private:
  LatestOnly _gen;  // dropped by every fresh load; a reply of an older one is dropped
  bool _adding = false;
  bool _renaming = false;
  bool _saving = false;
  bool _sorting = false;
};

}  // namespace qor
