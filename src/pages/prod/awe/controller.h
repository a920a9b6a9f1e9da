// The product's application form: the questionnaire stored in the product's
// Spec, with an audience filter per topic.
#pragma once

#include "common/components/awe/awe_controller.h"
#include "common/frame/action.h"
#include "common/frame/load_state.h"
#include "common/frame/task.h"
#include "common/models/hd/hd_filter.h"

#include <QString>

namespace qor {

class ProdAweController : public AweController {
  Q_OBJECT
 public:
  explicit ProdAweController(QString id);

  QString id;

  // The stored form, as this tab shows it.
  LoadState state{this, {QStringLiteral("prod_awe")}};
  // Its save ("prod.save", keyed by the product, as the other tabs' saves of
  // the record), from the press until the form read back shows.
  Action save{this, {QStringLiteral("prod_awe")}, QStringLiteral("prod.save")};
  qint64 gid() const { return id.toLongLong(); }
  // A load answered Code 0 with a form that could be read: only then can it be saved.
  bool isLoaded() const { return state.shown() && !_unreadable; }
  // The stored Spec is no form this editor can read: it is shown empty and
  // cannot be saved (it would be overwritten).
  bool isUnreadable() const { return _unreadable; }
  // Why the form could not be loaded (or read back after a save): the tab
  // shows it in place of the editor. Empty once a load answered Code 0.
  QString loadFailure() const { return state.failed() ? state.causes().join(QLatin1Char('\n')) : QString(); }

  void onReady() override;
  Task<> getData();
  void onSetFilter(const FilterModel& filter);
  Task<> onSave();

 private:
  bool _unreadable = false;
};

}  // namespace qor
