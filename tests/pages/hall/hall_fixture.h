// What the hall's screen tests share: the shell against the dev backend, the
// platform's built-in account logged in, a page hosted in a window of its
// own, direct calls to the backend and injected transport failures.
#pragma once

#include "common/api/qorgate.h"
#include "pages/system/shell_fixture.h"
#include "support/devhost.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace halltest {

using shelltest::calls;
using shelltest::lastRequest;

// Makes calls of `method` whose request has the fields of `match` fail in the
// transport (UNAVAILABLE) until clearFaults().
inline void injectFault(const QString& method, const QJsonObject& match) {
  qor::test::DevHost::addFault(qor::test::callFault(method, "injected failure", 14, match));
}
inline void clearFaults() { qor::test::DevHost::setFaults({}); }

// Deletes a tag behind the console's back.
inline qint64 delTag(qint64 id) {
  qcata::IDReq req;
  req.set_id(id);
  auto r = qor::test::await([](qcata::IDReq req) -> qor::Task<qor::Reply<qcata::BaseResp>> {
    co_return co_await qor::QorCata::to().delTag(req);
  }(req));
  return r ? r->code() : -1;
}

// The longest wait between turns of the event loop while it lives, watched
// by a 10 ms timer: how long the window left input unanswered.
struct LoopWatch {
  QElapsedTimer clock;
  QTimer tick;
  qint64 last = 0;
  qint64 longest = 0;
  int turns = 0;
  LoopWatch() {
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [this] {
      const qint64 now = clock.elapsed();
      longest = std::max(longest, now - last);
      last = now;
      ++turns;
    });
    clock.start();
    tick.start();
  }
};

struct Hall {
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  std::unique_ptr<QWidget> window;

  bool start() {
    if (!env.start()) return false;
    auto& s = shell.fresh();
    return shelltest::enter(s, QStringLiteral("13366472024"), 0, QStringLiteral("平台"));
  }
  void stop() {
    close();
    clearFaults();
    env.stop();
  }
  // Before each test: no failures asked for, no displays recorded.
  void reset() {
    clearFaults();
    shell.displays.frames.clear();
  }
  // Hosts `page` in a window of its own, shown.
  template <class W>
  W* host_(W* page) {
    close();
    window = std::make_unique<QWidget>();
    auto* lay = new QVBoxLayout(window.get());
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(page);
    window->resize(1400, 800);
    window->show();
    return page;
  }
  void close() {
    window.reset();
    shelltest::Shell::settle();
  }
};

}  // namespace halltest

#include "common/frame/registry.h"
#include "common/models/logo.h"
#include "common/utils/file.h"
#include "common/widgets/avatar_edit_widget.h"
#include "common/widgets/crop_editor.h"
#include "pages/prod/pub/controller.h"
#include "pages/prod/pub/view.h"

#include <QApplication>
#include <QImage>
#include <QTemporaryDir>

namespace halltest {

// Answers the image dialog with a JPEG picture of its own.
class PickPicture : public qor::FileUi {
 public:
  PickPicture() {
    path = dir.filePath("pick.jpg");
    QImage img(600, 200, QImage::Format_RGB32);
    img.fill(QColor(200, 80, 40));
    img.save(path, "JPEG");
  }
  QTemporaryDir dir;
  QString path;
  qor::Task<std::optional<QString>> openImage() override { co_return std::optional<QString>(path); }
  qor::Task<std::optional<QString>> saveAs(QString) override { co_return std::nullopt; }
  qor::Task<std::optional<QString>> chooseFolder() override { co_return std::nullopt; }
};

// Presses "save" on the crop page once it shows its picture.
inline bool saveCropPage() {
  qor::AvatarEditWidget* page = nullptr;
  const bool shown = QTest::qWaitFor(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
          page = qobject_cast<qor::AvatarEditWidget*>(w);
          if (!page) page = w->findChild<qor::AvatarEditWidget*>();
          if (page) return true;
        }
        return false;
      },
      5000);
  if (!shown) return false;
  if (!QTest::qWaitFor([&] { return page->editor()->isReady(); }, 5000)) return false;
  QTest::mouseClick(page->saveButton(), Qt::LeftButton);
  return true;
}

// Hosts the publish tab of product `id` (its controller under `tag`) as `page`
// and waits until it has shown the tags: it is told to rebuild after their
// call went out (the load's last step).
inline bool openPub(Hall& hall, qor::ProdPubPage*& page, const QString& tag, const QString& id) {
  const auto c = [tag] { return qor::Registry::tryFind<qor::ProdPubController>(tag); };
  const int before = calls("/qcata.Cata/GetTags").size();
  page = hall.host_(new qor::ProdPubPage(tag, id));
  if (!c()) return false;
  auto done = std::make_shared<bool>(false);
  QObject::connect(c(), &qor::Controller::updated, page, [done, before] {
    if (calls("/qcata.Cata/GetTags").size() > before) *done = true;
  });
  return QTest::qWaitFor([done] { return *done; }, 8000) &&
         QTest::qWaitFor([&] { return c() && !c()->tagBusy(); }, 2000);
}

// Uploads fail (as a refused PUT does) while it lives.
struct FailingUploads {
  int tried = 0;
  FailingUploads() {
    qor::LogoInfo::setUploaderForTest([this](QString, QString, QByteArray) -> qor::Task<int> {
      ++tried;
      co_return qor::kMioFailed;
    });
  }
  ~FailingUploads() { qor::LogoInfo::setUploaderForTest({}); }
};

}  // namespace halltest
