#include "common/utils/net.h"

#include "common/utils/trust_roots.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QSslCertificate>
#include <QThread>

namespace qor {

QNetworkAccessManager& network() {
  static QPointer<QNetworkAccessManager> manager;
  Q_ASSERT(!QCoreApplication::instance() ||
           QThread::currentThread() == QCoreApplication::instance()->thread());
  if (!manager) {
    QCoreApplication* app = QCoreApplication::instance();
    manager = new QNetworkAccessManager(app);
    // Its HTTP thread and the connections it keeps end while the application
    // is still there: closed later, in the application's destructor, they
    // would reach for an application that is already gone.
    if (app) {
      QObject::connect(app, &QCoreApplication::aboutToQuit, manager, [m = manager.data()] {
        m->clearConnectionCache();
      });
      // An application that ends without its event loop (a test program)
      // emits no aboutToQuit: the first thing its destructor runs does it.
      qAddPostRoutine([] {
        if (manager) manager->clearConnectionCache();
      });
    }
  }
  return *manager;
}

QSslConfiguration sslConfiguration() {
  static const QSslConfiguration config = [] {
    QSslConfiguration c = QSslConfiguration::defaultConfiguration();
    // Setting the roots explicitly turns off on-demand loading of the system's
    // roots, so they go in first.
    c.setCaCertificates(trust::certificates());
    return c;
  }();
  return config;
}

QNetworkRequest netRequest(const QUrl& url) {
  QNetworkRequest req(url);
  req.setSslConfiguration(sslConfiguration());
  return req;
}

}  // namespace qor
