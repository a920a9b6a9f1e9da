#include "common/frame/registry.h"

#include <QCoreApplication>

#include <map>
#include <utility>
#include <vector>

namespace qor {
namespace {

struct Entry {
  std::unique_ptr<Controller> obj;
  Registry::Factory factory;
  bool permanent = false;
  bool recreatable = false;
  QString route;  // the route the entry belongs to ("" for none)
};

using Key = std::pair<std::type_index, QString>;

std::map<Key, Entry>& entries() {
  static std::map<Key, Entry> m;
  return m;
}
QString& building() {
  static QString r;
  return r;
}

// onClose runs at once; the object itself is deleted from the event loop, since
// its own code may be on the stack (a controller that navigates away from its
// route releases itself).
void release(Entry& e) {
  if (!e.obj) return;
  auto obj = std::move(e.obj);
  obj->onClose();
  if (QCoreApplication::instance())
    obj.release()->deleteLater();
  else
    obj.reset();
}

}  // namespace

Controller* Registry::putImpl(std::type_index t, const QString& tag, std::unique_ptr<Controller> obj,
                              bool permanent) {
  auto& m = entries();
  Key key{t, tag};
  if (auto it = m.find(key); it != m.end()) {
    release(it->second);
    m.erase(it);
  }
  Entry& e = m[key];
  e.obj = std::move(obj);
  e.permanent = permanent;
  e.route = permanent ? QString() : building();
  Controller* p = e.obj.get();
  p->onInit();
  return p;
}

void Registry::lazyPutImpl(std::type_index t, const QString& tag, Factory f, bool recreatable) {
  auto& m = entries();
  Key key{t, tag};
  auto it = m.find(key);
  if (it != m.end() && (it->second.obj || it->second.factory)) {
    // First registration wins; an entry that no route owns any more (a released
    // recreatable one) is taken over by the route being built.
    Entry& e = it->second;
    if (!e.permanent && e.route.isEmpty()) e.route = building();
    return;
  }
  Entry& e = m[key];
  e.factory = std::move(f);
  e.recreatable = recreatable;
  e.route = building();
}

Controller* Registry::findImpl(std::type_index t, const QString& tag) {
  auto& m = entries();
  auto it = m.find(Key{t, tag});
  if (it == m.end()) return nullptr;
  Entry& e = it->second;
  if (!e.obj && e.factory) {
    e.obj = e.factory();
    if (!e.recreatable) e.factory = nullptr;
    if (e.route.isEmpty()) e.route = building();
    e.obj->onInit();
  }
  return e.obj.get();
}

bool Registry::registeredImpl(std::type_index t, const QString& tag) {
  auto& m = entries();
  auto it = m.find(Key{t, tag});
  return it != m.end() && (it->second.obj || it->second.factory);
}

bool Registry::createdImpl(std::type_index t, const QString& tag) {
  auto& m = entries();
  auto it = m.find(Key{t, tag});
  return it != m.end() && it->second.obj;
}

bool Registry::removeImpl(std::type_index t, const QString& tag, bool force) {
  auto& m = entries();
  auto it = m.find(Key{t, tag});
  if (it == m.end()) return false;
  Entry& e = it->second;
  if (e.permanent && !force) return false;
  bool had = e.obj != nullptr;
  if (e.recreatable && !force) {
    release(e);
    e.route.clear();
    return had;
  }
  // Take the entry out before its onClose runs, so that onClose can use the registry.
  Entry taken = std::move(e);
  m.erase(it);
  release(taken);
  return true;
}

void Registry::setBuildingRoute(const QString& route) { building() = route; }
QString Registry::buildingRoute() { return building(); }

void Registry::releaseRoute(const QString& route) {
  if (route.isEmpty()) return;
  std::vector<Key> keys;
  for (auto& [k, e] : entries())
    if (!e.permanent && e.route == route) keys.push_back(k);
  for (const auto& k : keys) removeImpl(k.first, k.second, false);
}

void Registry::reset() {
  auto all = std::move(entries());
  entries().clear();
  for (auto& [k, e] : all) {
    if (!e.obj) continue;
    e.obj->onClose();
    e.obj.reset();
  }
}

}  // namespace qor
