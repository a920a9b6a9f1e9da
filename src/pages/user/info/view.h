// The member detail, "/info" of the member area: the member's picture,
// nick, QorID, account and age, the identity data and pictures, the address
// and the member QR code; beside them the member's health cards.
#pragma once

#include <QImage>
#include <QWidget>

namespace qor {

class PagedList;
class UserInfoController;

class UserInfoPage : public QWidget {
  Q_OBJECT
 public:
  explicit UserInfoPage(QWidget* parent = nullptr);
  UserInfoController* controller() const { return _c; }
  PagedList* cardList() const { return _cards; }

 private:
  static QWidget* _buildProfile(UserInfoController* c, const QImage& qrCode);

  UserInfoController* _c = nullptr;
  PagedList* _cards = nullptr;
};

}  // namespace qor
