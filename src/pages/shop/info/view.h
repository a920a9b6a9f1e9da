// The organisation editor's screen: the cover picture, the name and five
// owner details, with "关闭" or "删除", and "保存", in its app bar.
#pragma once

#include <QWidget>

class QDialog;

namespace qor {

class ShopInfoController;

class ShopInfoPage : public QWidget {
  Q_OBJECT
 public:
  // `navId`: the nested navigator that shows the editor; -1 for the root
  // (the top-level route "/shop_info").
  explicit ShopInfoPage(int navId = -1, QWidget* parent = nullptr);
  ShopInfoController* controller() const { return _c; }

  // The delete warning; "确定" deletes, and leaves the editor once deleted.
  QDialog* confirm();

 private:
  QWidget* _build();
  ShopInfoController* _c = nullptr;
};

}  // namespace qor
