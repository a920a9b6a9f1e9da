#include "common/components/shop/shop_logo_widget.h"

#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/models/logo.h"
#include "common/style/schemes.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/text_widget.h"

#include <QGraphicsDropShadowEffect>
#include <QVBoxLayout>

#include <algorithm>

namespace qor {

ShopLogoWidget::ShopLogoWidget(const qshop::ShopInfo& shop,
                               std::function<void(const qshop::ShopInfo&)> onTap, QWidget* parent)
    : QWidget(parent), _shop(shop), _onTap(std::move(onTap)) {
  setObjectName(QStringLiteral("ShopLogoWidget"));
  _logo = new AvatarWidget(LogoInfo(QorOss::shop, shop.id()), {.size = kLogoSize, .ratio = 1});
  _logo->setObjectName(QStringLiteral("logo"));
  // The card is white whatever the theme: its label keeps the light theme's text colour.
  _alias = new TextWidget(QString::fromStdString(shop.alias()),
                          TextWidget::labelStyle(lightColorScheme().onSurface));
  _alias->setObjectName(QStringLiteral("alias"));
  QWidget* column = ex::toColumn({_logo, ex::padding(_alias, Pad::all(5))},
                                 {.crossAxisAlignment = CrossAxis::start,
                                  .mainAxisSize = MainAxisSize::min});
  QWidget* decorated = ex::decorated(column, 5, {.color = Qt::white});
  _card = ex::onTap(decorated, [this] {
    if (_onTap) {
      auto fn = _onTap;  // the screen may rebuild, and delete, this card
      const qshop::ShopInfo shop = _shop;
      fn(shop);
    }
  });
  _card->setObjectName(QStringLiteral("card"));
  // The shadow belongs to the card as a whole, so that it falls outside the
  // card onto what lies around it (black at 20 %, 20 right and down, blur 24).
  auto* shadow = new QGraphicsDropShadowEffect(this);
  shadow->setColor(QColor(0, 0, 0, 51));
  shadow->setOffset(20, 20);
  shadow->setBlurRadius(24);
  setGraphicsEffect(shadow);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(_card, 0, Qt::AlignLeft | Qt::AlignTop);
}

void ShopLogoWidget::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  // The card stays inside the space it is given, so its shadow outlines it.
  const int side = std::clamp(width(), 1, kLogoSize);
  if (_logo->width() != side) _logo->setBoxSize(side, side);
}

}  // namespace qor
