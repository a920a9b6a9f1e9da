#include "pages/user/user_screen.h"

#include "common/frame/nav.h"
#include "common/style/colors.h"
#include "common/style/theme.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_widget.h"

#include <QHBoxLayout>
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
  auto* bar = new QWidget;
  bar->setObjectName(QStringLiteral("UserAppBar"));
  bar->setFixedHeight(56);
  bar->setAutoFillBackground(true);
  QPalette pal = bar->palette();
  pal.setColor(QPalette::Window, AppColors::scheme().surface);
  bar->setPalette(pal);
  auto* row = new QHBoxLayout(bar);
  row->setContentsMargins(o.onBack ? 4 : 16, 0, 0, 0);
  row->setSpacing(0);
  if (o.onBack) {
    auto* back = new ButtonWidget(
        ButtonWidgetType::icon,
        {.onPressed = o.onBack,
         .icon = IconWidget::glyph(QStringLiteral("arrow_back"), 24, AppColors::onSurface()),
         .width = 40,
         .height = 40});
    back->setObjectName(QStringLiteral("UserBack"));
    back->setToolTip(QStringLiteral("返回"));
    row->addWidget(back, 0, Qt::AlignVCenter);
    row->addSpacing(12);
  }
  if (o.titleWidget) {
    row->addWidget(o.titleWidget, 0, Qt::AlignVCenter);
  } else {
    const AppBarStyle& style = AppTheme::active().appBar;
    auto* title = new TextWidget(o.title, TextStyle::of(15, 500, style.titleColor));
    title->setObjectName(QStringLiteral("UserTitle"));
    row->addWidget(title, 0, Qt::AlignVCenter);
  }
  row->addStretch(1);
  for (QWidget* a : o.actions) row->addWidget(a, 0, Qt::AlignVCenter);
  return bar;
}

}  // namespace qor::user
