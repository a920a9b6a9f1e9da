/*
 * Turns a gender code into an svg IconWidget using the gender icon table.
 */
#include "common/components/user/gender_icon.h"
#include "common/widgets/icons.h"

#include "common/consts/user.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/image_cache.h"

namespace qor {

IconWidget* genderIconWidget(qint64 code) {
  const auto icon = genderIcon(code);
  // Codes without an icon give a null pointer, so callers must check before placing it; the widget
  // is made without a parent.
  if (!icon) return nullptr;
  auto* w = new IconWidget(IconWidgetType::svg, {.path = assetPath(icon->path),
                                                 .size = icon->size,
                                                 .color = icon->color});
  w->setObjectName(QStringLiteral("genderIcon"));
  return w;
}

}  // namespace qor
