/*
 * Maps route names of the product area's nested navigator to pages, and builds the area page,
 * which holds that navigator only when the session grants the goods module; without the grant it
 * stays empty and says so in its "granted" property.
 */
#include "pages/prod/nav/view.h"

#include "common/frame/navigator.h"
#include "common/frame/registry.h"
#include "common/services/session.h"
#include "pages/prod/index/view.h"
#include "pages/prod/info/view.h"

#include <QUrl>
#include <QVBoxLayout>

namespace qor {

// Example: "/info/42/a?x=1" keeps the path "/info/42/a", drops the slash and splits into three
// segments, giving {true, "42", "a"}; "/index" gives one segment and the default, the grid.
ProdRoute parseProdRoute(const QString& name) {
  QString path = QUrl(name).path();
  if (path.startsWith(QLatin1Char('/'))) path.remove(0, 1);
  const QStringList seg = path.isEmpty() ? QStringList() : path.split(QLatin1Char('/'));
  if (seg.size() == 2 && seg[0] == QLatin1String("info")) return {true, seg[1], QString()};
  if (seg.size() == 3 && seg[0] == QLatin1String("info")) return {true, seg[1], seg[2]};
  return {};
}

QWidget* ProdNavPage::onGenRoute(const QString& route) {
  const ProdRoute r = parseProdRoute(route);
  if (r.editor) return new ProdInfoPage(r.id, r.tp);
  return new ProdIndexPage;
}

ProdNavPage::ProdNavPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProdNavPage"));
  Session* session = Registry::tryFind<Session>();
  _granted = session && session->hasAcl(QorMods::goods);
  setProperty("granted", _granted);
  if (!_granted) return;  // the check showed its toast; the area stays empty
  auto* lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->setSpacing(0);
  lay->addWidget(new Navigator(kNavId, &ProdNavPage::onGenRoute, QStringLiteral("/index")));
}

}  // namespace qor
