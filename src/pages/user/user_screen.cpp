#include "pages/user/user_screen.h"

#include "common/components/area/area_app_bar.h"

#include "common/frame/nav.h"
#include "common/style/theme.h"
#include "common/widgets/text_widget.h"

#include <QRegularExpression>

namespace qor::user {

int navigatorOf(const QString& routeKey) {
  static const QRegularExpression nested(QStringLiteral("^\\[(\\d+)\\]"));
  const auto m = nested.match(routeKey);
  return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QVariantMap routeArguments(const QString& routeKey) {
  const int nav = navigatorOf(routeKey);
  return nav >= 0 ? Nav::nestedArguments(nav) : Nav::arguments();
}

namespace {
// "/info" of "[7]/info#12" or "/info#12".
QString routeName(const QString& routeKey) {
  QString name = routeKey;
  if (name.startsWith(QLatin1Char('['))) name = name.mid(name.indexOf(QLatin1Char(']')) + 1);
  const int hash = name.lastIndexOf(QLatin1Char('#'));
  return hash >= 0 ? name.left(hash) : name;
}
}  // namespace

void closeRoute(const QString& routeKey) {
  if (routeKey.isEmpty() || !Nav::isOpen(routeKey)) return;
  const int nav = navigatorOf(routeKey);
  if (nav < 0) {
    if (Nav::currentKey() == routeKey) Nav::back();
    return;
  }
  NestedNav* n = Nav::nested(nav);
  if (n && n->current() == routeName(routeKey)) n->back();
}

qint64 intArgument(const QVariantMap& args, const QString& name, qint64 fallback) {
  const QVariant v = args.value(name);
  if (!v.isValid()) return fallback;
  bool ok = false;
  const qint64 n = v.toLongLong(&ok);
  return ok ? n : fallback;
}

QWidget* appBar(const AppBarOptions& o) {
  QWidget* title = o.titleWidget;
  if (!title) {
    const AppBarStyle& style = AppTheme::active().appBar;
    title = new TextWidget(o.title, TextStyle::of(15, 500, style.titleColor));
  }
  return areaAppBar(QStringLiteral("User"), title, {.onBack = o.onBack, .actions = o.actions});
}

}  // namespace qor::user
