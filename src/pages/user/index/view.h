// The member list, "/index" of the member area: the keyword field and
// "待认证" in the app bar, the refresh and invitation buttons, the table.
#pragma once

#include <QWidget>

namespace qor {

class PagedList;
class UserIndexController;

class UserIndexPage : public QWidget {
  Q_OBJECT
 public:
  explicit UserIndexPage(QWidget* parent = nullptr);
  UserIndexController* controller() const { return _c; }
  PagedList* list() const { return _list; }

 private:
  UserIndexController* _c = nullptr;
  PagedList* _list = nullptr;
};

}  // namespace qor
