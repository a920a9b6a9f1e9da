// What the product-area tests share: entering the area as a staff member,
// the nested navigator's current page, direct backend calls that stand for
// another tab or another console, and a file dialog that picks a picture.
#pragma once

#include "common/frame/navigator.h"
#include "common/utils/file.h"
#include "pages/prod/index/controller.h"
#include "pages/prod/info/controller.h"
#include "pages/system/shell_fixture.h"

#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <qcoro/qcorotimer.h>

namespace prodtest {

using namespace qor;

template <class R>
R call(Task<R>&& t) {
  return test::await(std::move(t));
}

inline qshop::ProdInfo getProd(qint64 id) {
  qshop::IDReq req;
  req.set_id(id);
  auto r = call([](qshop::IDReq req) -> Task<Reply<qshop::GetProdResp>> {
    co_return co_await QorProd::to().getProd(req);
  }(req));
  return r && r->code() == 0 ? r->data() : qshop::ProdInfo();
}
inline qint64 setProd(const qshop::ProdInfo& p) {
  auto r = call([](qshop::ProdInfo p) -> Task<Reply<qshop::BaseResp>> {
    co_return co_await QorProd::to().setProd(p);
  }(p));
  return r ? r->code() : -100;
}
inline qint64 setSpec(qint64 id, const std::string& spec) {
  qshop::SetStrReq req;
  req.set_id(id);
  req.set_key("Spec");
  req.set_value(spec);
  auto r = call([](qshop::SetStrReq req) -> Task<Reply<qshop::BaseResp>> {
    co_return co_await QorProd::to().setProdStr(req);
  }(req));
  return r ? r->code() : -100;
}
inline qint64 delProd(qint64 id) {
  qshop::IDReq req;
  req.set_id(id);
  auto r = call([](qshop::IDReq req) -> Task<Reply<qshop::BaseResp>> {
    co_return co_await QorProd::to().delProd(req);
  }(req));
  return r ? r->code() : -100;
}
inline qint64 addProd(qint64 sid, qint64 tp, const QString& alias) {
  qshop::ProdInfo p;
  p.set_sid(sid);
  p.set_tp(tp);
  p.set_alias(alias.toStdString());
  auto r = call([](qshop::ProdInfo p) -> Task<Reply<qshop::BaseResp>> {
    co_return co_await QorProd::to().addProd(p);
  }(p));
  return r && r->code() == 0 ? QString::fromStdString(r->data()).toLongLong() : 0;
}

// A picture file the fake dialog hands over.
inline QByteArray jpeg(int w = 64, int h = 48) {
  QImage img(w, h, QImage::Format_RGB32);
  img.fill(QColor(0x33, 0x99, 0x66));
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPEG");
  return bytes;
}

class FakeDialogs : public FileUi {
 public:
  std::optional<QString> path;
  int opened = 0;
  Task<std::optional<QString>> openImage() override {
    ++opened;
    QTimer timer;
    timer.start(std::chrono::milliseconds(10));
    co_await timer;
    co_return std::optional<QString>(path);  // a copy: the next opening gives it again
  }
  Task<std::optional<QString>> saveAs(QString) override { co_return std::nullopt; }
  Task<std::optional<QString>> chooseFolder() override { co_return std::nullopt; }
};

// Types `text` into `w` key by key, as a person would (any characters).
inline void typeText(QWidget* w, const QString& text) {
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(w, &release);
  }
}

struct Area {
  shelltest::Shell& shell;

  // Logs in and opens the product area as a top-level screen.
  bool open(const QString& acct, qint64 sid, const QString& alias) {
    auto& s = shell.fresh();
    if (!shelltest::enter(s, acct, sid, alias)) return false;
    shell.displays.frames.clear();
    // The area sits in the main window, which is on screen.
    WindowUtil::setWindow(1600, 900);
    shell.window()->show();
    Nav::offAll("/prod");
    return nav() != nullptr;
  }
  Navigator* nav() const {
    QWidget* s = shell.screen();
    return s ? s->findChild<Navigator*>("Navigator3") : nullptr;
  }
  QWidget* top() const { return nav() ? nav()->currentWidget() : nullptr; }
  template <class W = QWidget>
  W* find(const QString& name) const {
    QWidget* t = top();
    return t ? t->findChild<W*>(name) : nullptr;
  }
  QStringList stack() const { return nav() ? nav()->nav().stack() : QStringList(); }
  ProdIndexController& grid() const { return Registry::find<ProdIndexController>(); }
  // The controller of the editor on top.
  ProdInfoController* editor() const;
  bool click(const QString& name) const {
    auto* w = find<QWidget>(name);
    if (!w) return false;
    QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
    return true;
  }
};

}  // namespace prodtest

#include "pages/prod/info/view.h"

inline qor::ProdInfoController* prodtest::Area::editor() const {
  auto* page = qobject_cast<qor::ProdInfoPage*>(top());
  return page ? qor::Registry::tryFind<qor::ProdInfoController>(page->tag()) : nullptr;
}
