// The applications area: the access check, then the area's own navigator
// (id 8) with the list, the application detail and a member's health card.
#pragma once

#include <QWidget>

namespace qor {

class Navigator;

class RequNavPage : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kNavId = 8;

  explicit RequNavPage(QWidget* parent = nullptr);
  bool granted() const { return _granted; }
  Navigator* navigator() const { return _nav; }

 private:
  bool _granted = false;
  Navigator* _nav = nullptr;
};

}  // namespace qor
