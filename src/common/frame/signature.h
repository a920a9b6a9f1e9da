// What a part of a screen shows, as a key, so that a rebuild is skipped while
// it stays the same. The key is made of the values the part is built from
// (numbers, flags, texts, the address of picked bytes).
//
//   SkipSame _details;
//   if (_details.same(Signature() << c->cataId << leaf << c->logo.isPicked())) return;
//   ... rebuild ...
#pragma once

#include <QString>
#include <QtGlobal>

#include <type_traits>

namespace qor {

class Signature {
 public:
  Signature& operator<<(const QString& v) {
    _key += v;
    _key += QChar(0x1F);  // no text holds the unit separator
    return *this;
  }
  Signature& operator<<(const char* v) { return *this << QString::fromUtf8(v); }
  Signature& operator<<(const void* v) { return *this << QString::number(quintptr(v), 16); }
  template <class T, std::enable_if_t<std::is_arithmetic_v<T> || std::is_enum_v<T>, int> = 0>
  Signature& operator<<(T v) {
    if constexpr (std::is_floating_point_v<T>) return *this << QString::number(double(v), 'g', 17);
    else if constexpr (std::is_enum_v<T>) return *this << qlonglong(v);
    else if constexpr (std::is_signed_v<T>) return *this << QString::number(qlonglong(v));
    else return *this << QString::number(qulonglong(v));
  }

  const QString& key() const { return _key; }
  bool operator==(const Signature& o) const { return _key == o._key; }
  bool operator!=(const Signature& o) const { return _key != o._key; }

 private:
  QString _key;
};

// The signature last built from; same() is true when nothing changed since.
class SkipSame {
 public:
  // True when `now` is what was shown last; else remembers it and is false.
  bool same(const Signature& now) {
    if (_has && now == _last) return true;
    _last = now;
    _has = true;
    return false;
  }
  // The next same() is false whatever it is given (the part was emptied).
  void forget() { _has = false; }

 private:
  Signature _last;
  bool _has = false;
};

}  // namespace qor
