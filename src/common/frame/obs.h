// Observable values: whoever shows a value connects to `changed` and rebuilds.
#pragma once

#include <QObject>

#include <concepts>
#include <utility>

namespace qor {

class ObsBase : public QObject {
  Q_OBJECT
 public:
  using QObject::QObject;
 signals:
  void changed();
};

template <class T>
class Obs : public ObsBase {
 public:
  Obs() = default;
  explicit Obs(T v) : _v(std::move(v)) {}

  const T& value() const { return _v; }
  const T& operator()() const { return _v; }

  // Sets the value; readers are told when it differs (always, for types that
  // cannot be compared).
  void set(T v) {
    if constexpr (std::equality_comparable<T>) {
      if (v == _v) return;
    }
    _v = std::move(v);
    emit changed();
  }
  Obs& operator=(T v) {
    set(std::move(v));
    return *this;
  }
  // Tells the readers that the value was changed in place.
  void refresh() { emit changed(); }
  // Changes the value in place and tells the readers.
  template <class F>
  void modify(F&& f) {
    f(_v);
    emit changed();
  }

 private:
  T _v{};
};

}  // namespace qor
