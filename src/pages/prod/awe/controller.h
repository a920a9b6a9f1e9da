// The product's application form: the questionnaire stored in the product's
// Spec, with an audience filter per topic.
#pragma once

#include "common/components/awe/awe_controller.h"
#include "common/frame/task.h"
#include "common/models/hd/hd_filter.h"

#include <QString>

namespace qor {

class ProdAweController : public AweController {
  Q_OBJECT
 public:
  explicit ProdAweController(QString id);

  QString id;

  // A load answered Code 0 with a form that could be read: only then can it be saved.
  bool isLoaded() const { return _loaded; }
  // The stored Spec is no form this editor can read: it is shown empty and
  // cannot be saved (it would be overwritten).
  bool isUnreadable() const { return _unreadable; }
  // Why the form could not be loaded, while none was: the tab shows it in
  // place of the editor. Empty once a load answered Code 0.
  const QString& loadFailure() const { return _loadFailure; }

  void onReady() override;
  Task<> getData();
  void onSetFilter(const FilterModel& filter);
  Task<> onSave();

 private:
  bool _loaded = false;
  bool _unreadable = false;
  bool _saving = false;
  QString _loadFailure;
};

}  // namespace qor
