// How a view follows its controller and the observable values it shows.
//
//   auto& c = Registry::find<ProdIndexController>();
//   auto* parts = new PartSet(page, &c);      // c.markReady() after the first show
//   lay->addWidget(parts->box("prod_index", [&c] { return buildGrid(c); }));
//   bindObs(title, {&session.shop}, [=] { title->setText(...); });
//
// A controller's update({"prod_index"}) makes the box anew; update() makes
// every part of the set anew. A part of a screen whose route was removed is
// left as it is (the screen is going away).
#pragma once

#include "common/frame/controller.h"
#include "common/frame/obs.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace qor {

// Calls `rebuild` now, and whenever one of `obs` changes while `part` lives.
void bindObs(QWidget* part, std::initializer_list<ObsBase*> obs, std::function<void()> rebuild);

// Calls controller->markReady() from the event loop once `view` has first been
// shown, unless the route the view was built for has been removed by then.
void readyOnShow(QWidget* view, Controller* controller);

// Holds the one widget its builder makes, and makes it anew on rebuild().
class PartBox : public QWidget {
  Q_OBJECT
 public:
  // Builds at once.
  explicit PartBox(std::function<QWidget*()> build, QWidget* parent = nullptr);
  void rebuild();
  QWidget* content() const { return _content; }

 private:
  std::function<QWidget*()> _build;
  QPointer<QWidget> _content;
};

// The parts of one view by id, rebuilt on the controller's update(ids).
class PartSet : public QObject {
  Q_OBJECT
 public:
  // A child of `view`; also marks the controller ready after the view's first show.
  PartSet(QWidget* view, Controller* controller);

  // A rebuild function for `id` (several may share an id); not called now.
  void add(const QString& id, std::function<void()> rebuild);
  // A box for part `id`: built now, made anew on each update of `id`.
  PartBox* box(const QString& id, std::function<QWidget*()> build);

  // Rebuilds the parts with these ids, every part when empty.
  void rebuild(const QStringList& ids = {});
  QStringList ids() const;

  // Whether the controller of a shown part set below `screen` (or of `screen`'s
  // own) holds unsaved edits.
  static bool hasUnsavedEdits(QWidget* screen);

 private:
  QPointer<Controller> _controller;
  QString _route;  // the route opening the view was built for ("" for none)
  std::vector<std::pair<QString, std::function<void()>>> _parts;
};

}  // namespace qor
