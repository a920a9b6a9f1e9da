// Registry of controllers by type and optional tag.
//
// put():       registers an instance now (onInit runs at once); putIfAbsent()
//              only when none is registered; findOrPut() also returns it.
// lazyPut():   registers a factory; the instance is created at the first find().
//              A recreatable entry keeps its factory after release and is created
//              anew at its next look-up; it then belongs to the next route that
//              registers it again.
// find():      the registered instance (created if lazy); aborts the call with
//              std::logic_error when nothing is registered.
// remove():    releases the instance: onClose runs at once, the object is
//              deleted from the event loop (deleteLater).
//
// Entries registered while a route is being built belong to that route and are
// released by releaseRoute(); permanent entries never are.
#pragma once

#include "common/frame/controller.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <typeindex>

namespace qor {

class Registry {
 public:
  using Factory = std::function<std::unique_ptr<Controller>()>;

  template <class T>
  static T& put(std::unique_ptr<T> obj, const QString& tag = {}, bool permanent = false) {
    return *static_cast<T*>(putImpl(typeid(T), tag, std::move(obj), permanent));
  }
  template <class T, class... A>
  static T& put(const QString& tag = {}, bool permanent = false) {
    return put<T>(std::make_unique<T>(), tag, permanent);
  }

  // Registers a new T now unless one (or a factory of one) is registered.
  template <class T>
  static void putIfAbsent(const QString& tag = {}) {
    if (!isRegistered<T>(tag)) put<T>(tag);
  }

  // The registered T (made now when lazy), else a new T made from `args` and
  // registered: what a screen does with its controller when it is built.
  template <class T, class... A>
  static T& findOrPut(const QString& tag = {}, A&&... args) {
    if (T* t = tryFind<T>(tag)) return *t;
    return put<T>(std::make_unique<T>(std::forward<A>(args)...), tag);
  }

  template <class T>
  static void lazyPut(std::function<std::unique_ptr<T>()> factory, const QString& tag = {},
                      bool recreatable = false) {
    lazyPutImpl(typeid(T), tag, [f = std::move(factory)]() -> std::unique_ptr<Controller> { return f(); },
                recreatable);
  }
  template <class T>
  static void lazyPut(const QString& tag = {}, bool recreatable = false) {
    lazyPut<T>([] { return std::make_unique<T>(); }, tag, recreatable);
  }

  template <class T>
  static T& find(const QString& tag = {}) {
    auto* p = findImpl(typeid(T), tag);
    if (!p) throw std::logic_error(std::string("not registered: ") + typeid(T).name());
    return *static_cast<T*>(p);
  }
  template <class T>
  static T* tryFind(const QString& tag = {}) {
    return static_cast<T*>(findImpl(typeid(T), tag));
  }
  // True when an instance or a factory is registered.
  template <class T>
  static bool isRegistered(const QString& tag = {}) {
    return registeredImpl(typeid(T), tag);
  }
  // True when an instance exists now (a lazy entry may not have one yet).
  template <class T>
  static bool isCreated(const QString& tag = {}) {
    return createdImpl(typeid(T), tag);
  }
  // Releases the entry; a permanent one only with force. Returns whether
  // anything was released.
  template <class T>
  static bool remove(const QString& tag = {}, bool force = false) {
    return removeImpl(typeid(T), tag, force);
  }

  // The route whose controllers are being registered now ("" for none).
  static void setBuildingRoute(const QString& route);
  static QString buildingRoute();
  // Releases the controllers that belong to the route.
  static void releaseRoute(const QString& route);

  // Makes `route` the building route for its lifetime, then restores the one before.
  class ScopedRoute {
   public:
    explicit ScopedRoute(const QString& route) : _previous(buildingRoute()) {
      setBuildingRoute(route);
    }
    ~ScopedRoute() { setBuildingRoute(_previous); }
    ScopedRoute(const ScopedRoute&) = delete;
    ScopedRoute& operator=(const ScopedRoute&) = delete;

   private:
    QString _previous;
  };
  // Releases everything, permanent entries included, and deletes at once (tests, shutdown).
  static void reset();

 private:
  static Controller* putImpl(std::type_index t, const QString& tag, std::unique_ptr<Controller> obj,
                             bool permanent);
  static void lazyPutImpl(std::type_index t, const QString& tag, Factory f, bool recreatable);
  static Controller* findImpl(std::type_index t, const QString& tag);
  static bool registeredImpl(std::type_index t, const QString& tag);
  static bool createdImpl(std::type_index t, const QString& tag);
  static bool removeImpl(std::type_index t, const QString& tag, bool force);
};

}  // namespace qor
