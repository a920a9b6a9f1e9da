// The exam templates: an ordered list of named questionnaires (cards of TP 2)
// and the topic editor for the selected one. A new controller is made each
// time the page is shown.
#pragma once

#include "common/components/awe/awe_controller.h"
#include "common/frame/action.h"
#include "common/frame/latest_only.h"
#include "common/frame/load_state.h"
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

  // The list as loaded from its first page: until it came, and after a
  // fresh load that failed, no template is edited or acted on.
  LoadState state{this, {QStringLiteral("ai_check")}};
  // The writes of the library, one guard for all of them ("ai.tpl"): an
  // add, a delete and the storing of positions change the whole list (the
  // whole key); a rename and a save change one template (keyed by its id).
  // Each runs from the press until the list or the template shows what
  // followed, and while one runs the others wait, on this screen and on one
  // opened again (which reloads the list when a run of the one left ends).
  Action write{this, {QStringLiteral("ai_check")}, QStringLiteral("ai.tpl")};
  // A write of the library is under way (positions being stored among
  // them): moves wait until it has ended.
  bool sorting() const { return write.running(); }
  // A control of the library may act: the list shows as loaded, and no
  // write of it is under way.
  bool mayAct() const { return state.shown() && !write.running(); }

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
  void onUpTpl(int i);
  void onDownTpl(int i);
  Task<> onSortTpl();
  // Whether the name field holds a name not yet stored: 保存 stores it too.
  bool namePending() const { return !isNewTpl && isChange(); }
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
  Task<> _sortTpl(Action::Run run);
  LatestOnly _gen;  // dropped by every fresh load; a reply of an older one is dropped
};

}  // namespace qor
