#include "common/widgets/full_page.h"

#include "common/utils/window_util.h"
#include "common/widgets/overlay_widget.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace qor {
namespace {

// Keeps a page on the whole of its host and tells when the page is gone.
class PageKeeper : public QObject {
  Q_OBJECT
 public:
  PageKeeper(QWidget* page, QWidget* host) : _page(page), _host(host) {
    // Queued: the caller resumes from the event loop, not inside the page's destructor.
    connect(page, &QObject::destroyed, this, &PageKeeper::gone, Qt::QueuedConnection);
    if (host) host->installEventFilter(this);
  }
  ~PageKeeper() override {
    if (_host) _host->removeEventFilter(this);
  }

  void place() {
    if (!_page || !_host) return;
    _page->setGeometry(_host->rect());
    _page->raise();
    // The progress overlay stays the topmost layer.
    for (auto* overlay : _host->findChildren<OverlayWidget*>(Qt::FindDirectChildrenOnly))
      overlay->raise();
  }

 signals:
  void gone();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == _host && event->type() == QEvent::Resize) place();
    return false;
  }

 private:
  QPointer<QWidget> _page;
  QPointer<QWidget> _host;
};

}  // namespace

QWidget* fullPageHost(QWidget* context) {
  if (context && context->window()) return context->window();
  if (QWidget* w = WindowUtil::window()) return w;
  return QApplication::activeWindow();
}

Task<> pushFullPage(QWidget* page, QWidget* context) {
  if (!page) co_return;
  QPointer<QWidget> host = fullPageHost(context);
  if (host == page) host = nullptr;
  auto keeper = std::make_unique<PageKeeper>(page, host);
  if (host) {
    page->setParent(host);
    page->setAutoFillBackground(true);
    keeper->place();
    page->show();
    keeper->place();
  } else {
    page->setAttribute(Qt::WA_DeleteOnClose);
    page->resize(1000, 700);
    page->show();
  }
  page->setFocus(Qt::OtherFocusReason);
  auto gone = qCoro(keeper.get(), &PageKeeper::gone);
  co_await std::move(gone);
}

}  // namespace qor

#include "full_page.moc"
