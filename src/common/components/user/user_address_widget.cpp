/*
 * Builds an address block once from an AddrInfo: a glyph beside two text lines. Without a
 * recipient the widget collapses to zero size and its line pointers stay null, which isEmpty
 * reports.
 */
#include "common/components/user/user_address_widget.h"

#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_widget.h"

#include <QVBoxLayout>

namespace qor {
namespace {

constexpr QRgb kBlue = 0xFF2196F3;

}  // namespace

UserAddressWidget::UserAddressWidget(const AddrInfo& address, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UserAddressWidget"));
  // The layout is made before the empty check, so even an empty address has one.
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // A recipient that is absent or empty both count as none.
  if (address.user.value_or(QString()).isEmpty()) {
    // Fixing the size at 0 by 0 keeps the widget from taking space in its parent.
    setFixedSize(0, 0);
    return;
  }
  // Absent parts become empty text, so a recipient without a mobile still shows, as "name " with a
  // trailing space.
  const auto part = [](const std::optional<QString>& s) { return s.value_or(QString()); };
  _first = new TextWidget(part(address.user) + QLatin1Char(' ') + part(address.mobile),
                          TextWidget::labelStyle());
  _first->setObjectName(QStringLiteral("recipient"));
  _second = new TextWidget(part(address.city) + QLatin1Char(' ') + part(address.road),
                           TextWidget::labelStyle());
  _second->setObjectName(QStringLiteral("place"));
  auto* glyph = IconWidget::glyph("location_on", 24, QColor::fromRgba(kBlue));
  glyph->setObjectName(QStringLiteral("location"));
  QWidget* lines = ex::toColumn({_first, _second}, {.crossAxisAlignment = CrossAxis::start,
                                                    .mainAxisSize = MainAxisSize::min});
  layout->addWidget(ex::toRow({ex::padding(glyph, {.right = 10}), lines},
                              {.mainAxisSize = MainAxisSize::min}));
}

}  // namespace qor
