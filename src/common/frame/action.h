// An action that writes and then shows what followed: the reply, and the
// reload or the move to another screen that comes after it. It runs from the
// press until the screen shows that result, and while it runs a second press
// is refused, so a repeated press never repeats a write:
//
//   Action approve{this, {"requ_info"}};     // a member of the controller
//
//   Task<> Ctl::onApprove() {
//     const Action::Run run = approve.start();
//     if (!run) co_return;                   // one is under way
//     auto r = co_await QorRequ::to().actRequ(req);
//     if (!self) co_return;
//     ...
//     co_await getData();                    // still running: the reload is part of it
//   }                                        // ends here, when `run` goes
//
// Its controls are off while it runs: a part built from the controller reads
// running() (the parts named at construction are rebuilt when it starts and
// ends), and a control outside them follows it with ex::offWhileRunning.
//
// A list's row actions run per row: start(id) refuses only a second run for
// that row, and running(id) says whether that row's action is under way.
#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

namespace qor {

class Controller;

class Action : public QObject {
  Q_OBJECT
 public:
  // The key of an action that is not one row's.
  static constexpr qint64 kWhole = -0x7fffffffffffffffLL;

  // `owner`'s parts `parts` are rebuilt whenever a run starts or ends (none
  // when empty: the controls follow changed()).
  explicit Action(Controller* owner = nullptr, QStringList parts = {});

  // One run, under way while it lives; moving hands it on. It ends when it is
  // destroyed, also after its action's controller has gone.
  class Run {
   public:
    Run() = default;
    Run(Run&& o) noexcept : _action(std::move(o._action)), _key(o._key) { o._action = nullptr; }
    Run& operator=(Run&& o) noexcept;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() { end(); }
    // False when the start was refused (a run of that key was under way).
    explicit operator bool() const { return _action != nullptr; }
    // Ends the run now.
    void end();

   private:
    friend class Action;
    Run(Action* a, qint64 key) : _action(a), _key(key) {}
    QPointer<Action> _action;
    qint64 _key = kWhole;
  };

  // Starts a run (of row `key`); a refused one (false) while a run of the
  // same key, or of the whole action, is under way.
  [[nodiscard]] Run start(qint64 key = kWhole);
  // Whether a run of `key` (or of the whole action) is under way.
  bool running(qint64 key) const;
  // Whether any run is under way.
  bool running() const { return !_keys.isEmpty(); }

 signals:
  // A run started or ended.
  void changed();

 private:
  void _end(qint64 key);
  void _tell();
  QPointer<Controller> _owner;
  QStringList _parts;
  QSet<qint64> _keys;
};

}  // namespace qor
