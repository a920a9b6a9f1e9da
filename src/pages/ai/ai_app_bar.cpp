/*
 * Builds the questionnaire pages' app bar, with a sync icon and a "保存" button, and their framed
 * content box; every widget made here is named from the caller's name, so each page's buttons and
 * boxes get distinct names.
 */
#include "pages/ai/ai_app_bar.h"

#include "common/api/channel.h"
#include "common/components/area/area_app_bar.h"

#include "common/extension/ex_list.h"
#include "common/extension/ex_widget.h"
#include "common/style/colors.h"
#include "common/style/theme.h"
#include "common/widgets/widgets.h"

namespace qor {

QWidget* aiAppBar(const QString& title, const QString& name, std::function<void()> onSync,
                  std::function<void()> onSave) {
  auto* sync = named(new ButtonWidget(ButtonWidgetType::icon,
                                      {.onPressed = std::move(onSync),
                                       .icon = IconWidget::glyph(QStringLiteral("sync"), 20,
                                                                 AppColors::primary()),
                                       .width = 30,
                                       .height = 30}),
                     name + QStringLiteral("Sync"));
  // Named name + "Save", like name + "Sync" above, so both buttons can be found per page.
  auto* save = named(ButtonWidget::flat(QStringLiteral("save"), QStringLiteral("保存"),
                                        std::move(onSave)),
                     name + QStringLiteral("Save"));
  // areaAppBar takes the name first and the title second, the reverse of aiAppBar's parameter
  // order.
  return areaAppBar(name, title, {.actions = {sync, save}});
}

QWidget* aiBox(QWidget* w, const QString& name) {
  // The content sits 2 pixels inside a 1.6-wide outline border with corners of radius 8.
  return named(ex::decorated(ex::padding(w, Pad::all(2)), 8,
                             {.border = Border{.color = AppColors::outline(), .width = 1.6}}),
               name);
}

}  // namespace qor
