// The load of the one record (or document) a screen or tab shows, as that
// screen shows it:
//
//   none     nothing asked for yet
//   loading  a load is under way (the first one, or a reload after a write)
//   shown    the record arrived and shows: it may be edited and acted on
//   failed   the load failed and nothing was ever shown
//   stale    a record was shown, but a reload after it failed: what shows
//            may have moved on, so it is neither edited nor acted on
//
// Every cause is said, each naming its load ("获取数据失败:…",
// "获取标签失败:…"); two loads that failed with the same words are two
// causes. The failure block, the actions and the save read it: a screen
// keeps no loaded or failed flag of its own.
//
//   LoadState state{this, {"requ_info"}};     // a member of the controller
//
//   Task<bool> Ctl::getData() {
//     state.begin();
//     auto r = co_await QorRequ::to().getRequ(req);
//     if (!self) co_return false;
//     if (!r || r->code() != 0) { state.fail(why); co_return false; }
//     requ = r->data();
//     state.succeed();
//   }
//
// A screen that loads its record in several calls notes each failed one
// with addFailure() and ends with finish().
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace qor {

class Controller;

class LoadState : public QObject {
  Q_OBJECT
 public:
  enum class Phase { none, loading, shown, failed, stale };

  // `owner`'s parts `parts` are rebuilt whenever the phase or the causes
  // change (none when empty: views follow changed()).
  explicit LoadState(Controller* owner = nullptr, QStringList parts = {});

  // A load starts: the causes of the last one go.
  void begin();
  // One of the record's loads failed, the load going on.
  void addFailure(const QString& cause);
  // The load ended: shown when no load failed, failed (stale when a
  // record was shown before) when one did.
  void finish();
  // The record arrived whole.
  void succeed() { finish(); }
  // The load failed with `cause`, and ended.
  void fail(const QString& cause) {
    addFailure(cause);
    finish();
  }
  // Back to nothing asked for (the screen's record went).
  void reset();

  Phase phase() const { return _phase; }
  bool loading() const { return _phase == Phase::loading; }
  // The record shows and is current: it may be edited and acted on.
  bool shown() const { return _phase == Phase::shown; }
  // The last load failed (stale included): the page says so, with 刷新.
  bool failed() const { return _phase == Phase::failed || _phase == Phase::stale; }
  bool stale() const { return _phase == Phase::stale; }
  // A record was shown at some time (the first load succeeded).
  bool everShown() const { return _everShown; }
  // Why the last load failed, one cause per failed load, in order.
  const QStringList& causes() const { return _causes; }

 signals:
  void changed();

 private:
  void _set(Phase p);
  void _tell();
  QPointer<Controller> _owner;
  QStringList _parts;
  Phase _phase = Phase::none;
  bool _everShown = false;
  QStringList _causes;
};

}  // namespace qor
