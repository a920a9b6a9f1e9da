// The member area of the main window (organisation 0): the access check of
// `user`, then the area's own navigator (7) with the member list, the member
// detail, the health-card screen and the invitation.
#pragma once

#include <QString>
#include <QWidget>

namespace qor {

class Navigator;

class UserNavPage : public QWidget {
  Q_OBJECT
 public:
  explicit UserNavPage(QWidget* parent = nullptr);

  bool granted() const { return _granted; }
  // None when the check refused.
  Navigator* navigator() const { return _nav; }

  // The screen of a route of navigator 7: "/add", "/info", "/card", else the list.
  static QWidget* generate(const QString& route);

 private:
  bool _granted = false;
  Navigator* _nav = nullptr;
};

}  // namespace qor
