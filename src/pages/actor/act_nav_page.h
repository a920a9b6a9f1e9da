// The staff area: checks the `actor` right each time it is built and, when
// granted, hosts navigator 6 with the staff list, the rights editor and the
// add-staff screen.
#pragma once

#include <QWidget>

namespace qor {

class Navigator;

class ActNavPage : public QWidget {
  Q_OBJECT
 public:
  explicit ActNavPage(QWidget* parent = nullptr);
  bool granted() const { return _granted; }
  // Null when refused.
  Navigator* navigator() const { return _nav; }

  // The screen of a route of navigator 6.
  static QWidget* generate(const QString& route);

 private:
  bool _granted = false;
  Navigator* _nav = nullptr;
};

}  // namespace qor
