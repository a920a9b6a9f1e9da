// A delivery address: the location glyph, then the recipient and phone over
// the city and street. An address without a recipient shows nothing.
#pragma once

#include "common/models/info_addr.h"

#include <QWidget>

namespace qor {

class TextWidget;

class UserAddressWidget : public QWidget {
  Q_OBJECT
 public:
  explicit UserAddressWidget(const AddrInfo& address, QWidget* parent = nullptr);

  // Whether there is anything to show (a recipient).
  bool isEmpty() const { return _first == nullptr; }
  TextWidget* firstLine() const { return _first; }   // user + " " + mobile
  TextWidget* secondLine() const { return _second; }  // city + " " + road

 private:
  TextWidget* _first = nullptr;
  TextWidget* _second = nullptr;
};

}  // namespace qor
