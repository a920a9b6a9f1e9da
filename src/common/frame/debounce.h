// Calls a function once its input has been quiet for a while: each trigger()
// restarts the wait, and the function runs once the last trigger is `delayMs`
// old.
//
// KeywordDebounce wires a keyword field to it, so that a list loads once
// typing pauses:
//
//   _search = new KeywordDebounce(keyCtl, keyword, [this] { getData(true); }, 500, this);
//   _search->wire();     // after the first load
//   _search->unwire();   // when the screen closes
//
// Triggering on the trimmed keyword's change (an Obs<QString>, which tells
// only of a real change) rather than on every edit keeps a trailing blank
// from reloading.
#pragma once

#include "common/frame/obs.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace qor {

class Debounce : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultDelayMs = 500;

  explicit Debounce(std::function<void()> fn, int delayMs = kDefaultDelayMs, QObject* parent = nullptr);

  int delayMs() const { return _timer.interval(); }
  bool isPending() const { return _timer.isActive(); }

 public slots:
  // Starts (or restarts) the quiet period.
  void trigger();
  // Drops a pending call.
  void cancel();
  // Runs a pending call now.
  void flush();

 private:
  std::function<void()> _fn;
  QTimer _timer;
};

class KeywordDebounce : public Debounce {
  Q_OBJECT
 public:
  // `field` and `keyword` outlive the wiring (members of the same controller).
  KeywordDebounce(Obs<QString>& field, Obs<QString>& keyword, std::function<void()> fn,
                  int delayMs = kDefaultDelayMs, QObject* parent = nullptr);

  // Each edit of the field sets the keyword to its trimmed text; each change
  // of the keyword restarts the wait. Wiring twice wires once.
  void wire();
  // Drops a pending call and undoes the wiring; wire() may make it again.
  void unwire();
  bool isWired() const { return !_wiring.isEmpty(); }

 private:
  Obs<QString>* _field;
  Obs<QString>* _keyword;
  QList<QMetaObject::Connection> _wiring;
};

}  // namespace qor
