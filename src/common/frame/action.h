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
//
// An action of a record is keyed by the record, not by its screen: given a
// kind ("requ.act"), a run of start(id) is refused to every action of that
// kind, on any screen, while it lasts. A write still under way when its
// screen closes stays under way until its reply has come, so the screen
// opened again cannot send it a second time; when that run ends, the other
// actions of its kind say so (endedElsewhere) and their screens reload the
// record, which has moved on:
//
//   Action act{this, {"requ_info"}, "requ.act"};
//   const Action::Run run = act.start(requ->id());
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
  // `kind` names what is guarded across screens; none keeps the guard to
  // this action alone.
  explicit Action(Controller* owner = nullptr, QStringList parts = {}, QString kind = {});
  ~Action() override;

  // One run, under way while it lives; moving hands it on. It ends when it is
  // destroyed, also after its action's controller has gone.
  class Run {
   public:
    Run() = default;
    Run(Run&& o) noexcept
        : _by(std::move(o._by)), _kind(std::move(o._kind)), _key(o._key), _live(o._live) {
      o._live = false;
    }
    Run& operator=(Run&& o) noexcept;
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;
    ~Run() { end(); }
    // False when the start was refused (a run of that key was under way).
    explicit operator bool() const { return _live; }
    // Ends the run now.
    void end();

   private:
    friend class Action;
    Run(Action* by, QString kind, qint64 key) : _by(by), _kind(std::move(kind)), _key(key), _live(true) {}
    QPointer<Action> _by;
    QString _kind;
    qint64 _key = kWhole;
    bool _live = false;
  };

  // Starts a run (of row `key`); a refused one (false) while a run of the
  // same key, or of the whole action, is under way.
  [[nodiscard]] Run start(qint64 key = kWhole);
  // Whether a run of `key` (or of the whole action) is under way.
  bool running(qint64 key) const;
  // Whether any run is under way.
  bool running() const;
  const QString& kind() const { return _kind; }

 signals:
  // A run started or ended.
  void changed();
  // A run of `key` that another action of this kind started has ended: the
  // record it wrote has moved on.
  void endedElsewhere(qint64 key);

 private:
  friend class ActionBoard;
  void _changed(qint64 key, bool started, const Action* by);
  void _tell();
  QPointer<Controller> _owner;
  QStringList _parts;
  QString _kind;
};

}  // namespace qor
