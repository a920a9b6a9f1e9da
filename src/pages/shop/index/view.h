// The organisation grid ("/index" of navigator 5) under an app bar with the
// keyword field, the "会员" check, "刷新" and, in the platform, "新增".
#pragma once

#include <QWidget>

namespace qor {

class CheckWidget;
class PagedList;
class ShopIndexController;

class ShopIndexPage : public QWidget {
  Q_OBJECT
 public:
  explicit ShopIndexPage(QWidget* parent = nullptr);
  PagedList* list() const { return _list; }

 private:
  void _sync();
  ShopIndexController* _c = nullptr;
  PagedList* _list = nullptr;
  CheckWidget* _member = nullptr;
};

}  // namespace qor
