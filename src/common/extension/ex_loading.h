// The progress overlay of one write, up while the coroutine that holds it
// runs: it is dismissed (its fade starts) when that coroutine ends, by any
// co_return, also when its screen went meanwhile, so a write never leaves
// the overlay blocking input.
//
//   const Action::Run run = save.start(id);
//   if (!run) co_return;
//   const ex::Progress progress(QStringLiteral("保存..."));
//   auto r = co_await QorProd::to().setProd(p);
//   if (!self) co_return;                     // dismissed all the same
//
// Declared after the run, it goes first; its fade is not awaited, so the
// run ends as the result shows and a press on a control that looks live
// is never swallowed.
#pragma once

#include "common/utils/loading.h"

#include <QString>

namespace qor::ex {

class Progress {
 public:
  explicit Progress(const QString& status = {}) { Loading::show(status); }
  ~Progress() { (void)Loading::dismiss(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;
};

}  // namespace qor::ex
