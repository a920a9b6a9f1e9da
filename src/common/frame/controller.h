// Controllers hold a screen's state and talk to the backend; they never touch
// widgets. A view listens to `updated(ids)` and rebuilds the parts with those ids.
#pragma once

#include <QObject>
#include <QStringList>

namespace qor {

class Controller : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
  ~Controller() override = default;

  // Called by the registry once the controller is registered.
  virtual void onInit() {}
  // Called once, after the view built for the controller was first shown.
  virtual void onReady() {}
  // Called by the registry before the controller is released.
  virtual void onClose() {}

  // Whether the screen holds edits that are not saved yet: Escape then stays
  // on the screen instead of leaving it (its back control still leaves).
  virtual bool hasUnsavedEdits() const { return false; }

  // Asks the views to rebuild the parts tagged with `ids`; all parts when empty.
  void update(const QStringList& ids = {}) { emit updated(ids); }

  bool isReady() const { return _ready; }
  // Views call this after their first build; runs onReady once.
  void markReady() {
    if (_ready) return;
    _ready = true;
    onReady();
  }

 signals:
  void updated(const QStringList& ids);

 private:
  bool _ready = false;
};

// Long-lived controllers (Config, Session) are services; they are never
// released with a route.
class Service : public Controller {
  Q_OBJECT
 public:
  using Controller::Controller;
};

}  // namespace qor
