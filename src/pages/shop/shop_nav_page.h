// The organisation area: checks the `shop` right each time it is built and,
// when granted, hosts navigator 5 with the organisation grid and the editor.
#pragma once

#include <QWidget>

namespace qor {

class Navigator;

class ShopNavPage : public QWidget {
  Q_OBJECT
 public:
  explicit ShopNavPage(QWidget* parent = nullptr);
  bool granted() const { return _granted; }
  // Null when refused.
  Navigator* navigator() const { return _nav; }

  // The screen of a route of navigator 5.
  static QWidget* generate(const QString& route);

 private:
  bool _granted = false;
  Navigator* _nav = nullptr;
};

}  // namespace qor
