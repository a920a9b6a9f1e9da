#include "common/services/config.h"

#include "common/frame/registry.h"
#include "common/services/storage.h"

#include <QGuiApplication>
#include <QPalette>

namespace qor {

Config::Config() {
  bool dark = false;
  if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
    // The system's dark mode shows in the default palette's window colour.
    dark = app->palette().color(QPalette::Window).lightness() < 128;
  }
  isDarkModel.set(dark);
}

Config& Config::to() { return Registry::find<Config>(); }

void Config::onInit() {
  // The language is fixed to Simplified Chinese; "lang" is read and has no effect.
  (void)Storage::instance().getString(QStringLiteral("lang"));
  isDarkModel.set(Storage::instance().getString(QStringLiteral("theme")) == QStringLiteral("dark"));
}

}  // namespace qor
