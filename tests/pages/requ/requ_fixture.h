// What the applications area's screen tests share: opening the area in an
// organisation, the dev backend's failures on request, the calls in order,
// and file dialogs that answer by themselves.
#pragma once

#include "pages/system/shell_fixture.h"
#include "common/frame/nav.h"
#include "common/utils/file.h"
#include "common/frame/registry.h"
#include "pages/dash/index/controller.h"
#include "pages/requ/index/controller.h"
#include "pages/requ/index/view.h"
#include "pages/system/main/nav.h"
#include "support/devhost.h"

#include <QJsonArray>

namespace requtest {

using shelltest::lastRequest;
using shelltest::requests;

// The methods called, in order, from the `from`-th call on, without their service.
inline QStringList methods(int from = 0) {
  QStringList out;
  for (const QString& m : shelltest::methods(from)) out << m.section('/', -1);
  return out;
}
inline int callCount() { return int(shelltest::callLog().size()); }

// Dialogs that answer at once with what the test set.
struct AutoUi : qor::FileUi {
  std::optional<QString> path;    // the save dialog's answer
  std::optional<QString> folder;  // the folder dialog's answer
  int saves = 0, folders = 0;
  QString proposed;
  qor::Task<std::optional<QString>> openImage() override { co_return std::nullopt; }
  qor::Task<std::optional<QString>> saveAs(QString p) override {
    ++saves;
    proposed = p;
    std::optional<QString> answer = path;  // a copy: the member is not given away
    co_return answer;
  }
  qor::Task<std::optional<QString>> chooseFolder() override {
    ++folders;
    std::optional<QString> answer = folder;
    co_return answer;
  }
};

struct Area {
  shelltest::Shell& shell;

  qor::RequIndexController* c() const { return qor::Registry::tryFind<qor::RequIndexController>(); }
  qor::RequView* view() const { return shell.find<qor::RequView>("RequView"); }

  // Logs in, chooses the organisation and shows the applications area until
  // its first page has arrived.
  bool open(const QString& acct, qint64 sid, const QString& alias) {
    auto& s = shell.fresh();
    if (!shelltest::enter(s, acct, sid, alias)) return false;
    const int before = int(shelltest::calls("/qcart.Requ/GetRequByShop").size());
    qor::Nav::offAll("/domain");
    qor::Nav::off("/");
    if (!QTest::qWaitFor([this] { return shell.find<qor::NaviRail>("NaviRail") != nullptr; }, 5000))
      return false;
    auto* rail = shell.find<qor::NaviRail>("NaviRail");
    const int index = sid == 0 ? 1 : 0;
    // The platform opens on the dashboard: its loads have ended before the
    // applications are opened, so none of them goes out under a later check.
    if (sid == 0 && !QTest::qWaitFor(
                        [] {
                          auto* d = qor::Registry::tryFind<qor::DashController>();
                          if (!d) return false;
                          const auto ended = [](const qor::LoadState& l) {
                            return l.phase() != qor::LoadState::Phase::none && !l.loading();
                          };
                          // The best sellers follow the figures, unless those failed.
                          return ended(d->kpiState) && (d->kpiState.failed() || ended(d->topState));
                        },
                        10000))
      return false;
    QTest::mouseClick(rail->rail()->destination(index), Qt::LeftButton);
    return QTest::qWaitFor(
        [&] {
          return view() && c() && c()->isReady() && !c()->pager.busy() &&
                 shelltest::calls("/qcart.Requ/GetRequByShop").size() > before;
        },
        5000);
  }
  // Waits for the load under way to end.
  bool settled() const {
    return QTest::qWaitFor([this] { return c() && !c()->pager.busy(); }, 5000);
  }
  template <class W = QWidget>
  W* find(const QString& name) const {
    shelltest::Shell::settle();  // parts replaced by a rebuild are gone
    return view() ? view()->findChild<W*>(name) : nullptr;
  }
  bool click(const QString& name) const {
    QWidget* w = find(name);
    if (!w) return false;
    QTest::mouseClick(w, Qt::LeftButton);
    return true;
  }
};

}  // namespace requtest
