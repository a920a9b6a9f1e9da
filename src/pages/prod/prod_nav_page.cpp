/*
 * Maps route names of the product area's navigator to the grid or the editor page; the page itself
 * only hands the area's name, the goods module, navigator 3 and onGenRoute to its AreaNavPage
 * base.
 */
#include "pages/prod/prod_nav_page.h"

#include "pages/prod/index/view.h"
#include "pages/prod/info/view.h"

#include <QUrl>

namespace qor {

// A trailing slash counts: "/info/" splits into "info" and "", so it opens the editor with an
// empty id.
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

ProdNavPage::ProdNavPage(QWidget* parent)
    : AreaNavPage(QStringLiteral("ProdNavPage"), QorMods::goods, kNavId, &ProdNavPage::onGenRoute,
                  parent) {}

}  // namespace qor
