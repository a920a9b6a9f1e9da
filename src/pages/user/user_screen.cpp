/*
 * Helpers the member screens share: reading an integer route argument with a fallback, and
 * building an app bar by passing a title widget to the area's app bar.
 */
#include "pages/user/user_screen.h"

#include "common/components/area/area_app_bar.h"

#include "common/style/theme.h"
#include "common/widgets/text_widget.h"

namespace qor::user {

qint64 intArgument(const QVariantMap& args, const QString& name, qint64 fallback) {
  const QVariant v = args.value(name);
  // An absent key yields an invalid QVariant and so the fallback. A present value that cannot
  // convert, such as "abc", also gives the fallback, while "42" gives 42.
  if (!v.isValid()) return fallback;
  bool ok = false;
  const qint64 n = v.toLongLong(&ok);
  return ok ? n : fallback;
}

QWidget* appBar(const AppBarOptions& o) {
  QWidget* title = o.titleWidget;
  if (!title) {
    const AppBarStyle& style = AppTheme::active().appBar;
    // Without a titleWidget, the title text takes the active theme's app-bar title colour, read
    // when this bar is built.
    title = new TextWidget(o.title, TextStyle::of(15, 500, style.titleColor));
  }
  // onBack and actions pass through unchanged, and the title, given or made here, goes to
  // areaAppBar under the "User" key.
  return areaAppBar(QStringLiteral("User"), title, {.onBack = o.onBack, .actions = o.actions});
}

}  // namespace qor::user
