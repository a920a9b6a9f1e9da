// Start-up and the application object.
//
//   QApplication app(...);
//   if (!co_await qor::init()) ...;   // window manager, overlay, metadata, store, services
//   qor::MyApp myApp;                 // title, routes, languages, theme, overlay
//   myApp.start();                    // opens "/"
#pragma once

#include "common/frame/task.h"

#include <QPointer>
#include <QString>

#include <memory>

class QTranslator;

namespace qor {

class OverlayWidget;
class Router;

// Prepares the process once the QApplication exists: the window manager, the
// overlay's style, then the call metadata (no user) and the preference store
// together, then the Config and Session services. Yields false when the
// metadata or the store failed; the services are registered in either case.
Task<bool> init();

class MyApp {
 public:
  static inline const QString kTitle = QStringLiteral("管理后台");
  static inline const QString kInitialRoute = QStringLiteral("/");

  // Needs init() to have run: the theme follows Config, read once here.
  MyApp();
  ~MyApp();
  MyApp(const MyApp&) = delete;
  MyApp& operator=(const MyApp&) = delete;

  // Opens the initial route.
  void start();

  // None once the window is gone.
  Router* router() const;
  OverlayWidget* overlay() const;

 private:
  void _setLanguages();

  // Both belong to the window, which a close destroys before exec() returns.
  QPointer<Router> _router;
  QPointer<OverlayWidget> _overlay;
  std::unique_ptr<QTranslator> _qtTexts;
};

}  // namespace qor
