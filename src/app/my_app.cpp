#include "app/my_app.h"

#include "common/api/channel.h"
#include "common/api/header.h"
#include "common/extension/ex_focus.h"
#include "common/frame/nav.h"
#include "common/frame/registry.h"
#include "common/frame/router.h"
#include "common/i18n/translation.h"
#include "app/routes.h"
#include "common/services/config.h"
#include "common/services/session.h"
#include "common/utils/file_dialogs.h"
#include "common/services/storage.h"
#include "common/style/theme.h"
#include "common/utils/loading.h"
#include "common/utils/window_util.h"
#include "common/widgets/icons.h"
#include "common/widgets/image_cache.h"
#include "common/widgets/overlay_widget.h"

#include <QApplication>
#include <QImageReader>
#include <QLibraryInfo>
#include <QLocale>
#include <QMainWindow>
#include <QThreadPool>
#include <QTranslator>

namespace qor {

Task<bool> init() {
  // The channel with its trusted roots, and the font database, are loaded on workers meanwhile.
  Grpc::prepare();
  icons::preload();
  // So are the picture format plugins and the asset pictures the first screens show.
  QThreadPool::globalInstance()->start([] { (void)QImageReader::supportedImageFormats(); });
  ImageCache::preloadAssets();
  co_await WindowUtil::ensureInitialized();
  Loading::setStyle(LoadingStyle{});

  // Both start now; each is awaited after.
  Task<bool> header = Header::instance().init(0, QString());
  Task<bool> store = Storage::instance().init();
  const bool headerOk = co_await std::move(header);
  const bool storeOk = co_await std::move(store);

  Registry::put<Config>(std::make_unique<Config>(), {}, /*permanent=*/true);
  // Session is registered here (its restore starts at once and runs on in the background):
  Registry::put<Session>(std::make_unique<Session>(), {}, /*permanent=*/true);

  co_return headerOk && storeOk;
}

MyApp::MyApp() {
  _setLanguages();
  installFileDialogs();
  ex::ringFocusedControls();

  // Chosen once: a later change of the setting has no effect while the process runs.
  const Config* config = Registry::tryFind<Config>();
  AppTheme::apply(config && config->isDarkModel());

  if (!WindowUtil::window()) (void)WindowUtil::ensureInitialized();
  QMainWindow* window = WindowUtil::window();
  window->setWindowTitle(kTitle);
  _router = new Router(AppPages::routes());
  window->setCentralWidget(_router);
  // Over every screen.
  _overlay = new OverlayWidget(window);
}

MyApp::~MyApp() {
  Nav::reset();
  delete _overlay.data();
  if (QMainWindow* window = WindowUtil::window()) {
    if (window->centralWidget() == _router) delete window->takeCentralWidget();
  }
  if (_qtTexts) QCoreApplication::removeTranslator(_qtTexts.get());
}

Router* MyApp::router() const { return _router.data(); }
OverlayWidget* MyApp::overlay() const { return _overlay.data(); }

void MyApp::start() {
  // The icon font joins the font database here, on the UI thread and before
  // the first screen lays out any text.
  (void)icons::available();
  Nav::offAll(kInitialRoute);
}

void MyApp::_setLanguages() {
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  Translation::setLocale(QStringLiteral("zh_CN"));
  Translation::setFallbackLocale(QStringLiteral("en_US"));
  // The toolkit's own texts (dialog buttons, context menus) in Chinese when Qt's
  // translation is installed; they stay in English, the fallback, otherwise.
  auto qt = std::make_unique<QTranslator>();
  if (qt->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"),
               QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(qt.get()))
    _qtTexts = std::move(qt);
}

}  // namespace qor
