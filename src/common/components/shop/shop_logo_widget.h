// An organisation card: its logo (200 x 200, narrower when the card's cell is
// narrower) over its alias, on a white card with a soft shadow. A tap
// anywhere on the card calls onTap with the record.
#pragma once

#include "qorshop.pb.h"

#include <QWidget>

#include <functional>

namespace qor {

class AvatarWidget;
class TextWidget;

class ShopLogoWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kLogoSize = 200;

  ShopLogoWidget(const qshop::ShopInfo& shop, std::function<void(const qshop::ShopInfo&)> onTap,
                 QWidget* parent = nullptr);

  const qshop::ShopInfo& shop() const { return _shop; }
  AvatarWidget* logo() const { return _logo; }
  TextWidget* alias() const { return _alias; }
  // The card that takes the taps.
  QWidget* card() const { return _card; }

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  qshop::ShopInfo _shop;
  std::function<void(const qshop::ShopInfo&)> _onTap;
  AvatarWidget* _logo = nullptr;
  TextWidget* _alias = nullptr;
  QWidget* _card = nullptr;
};

}  // namespace qor
