// The product area: the access check and the area's nested navigator (3),
// whose route generation chooses the grid or the editor by the route's path.
#pragma once

#include "common/components/area/area_nav_page.h"

#include <QString>

namespace qor {

// What a route of the product area shows.
struct ProdRoute {
  bool editor = false;  // "/info/<id>" or "/info/<id>/<tp>"; else the grid
  QString id;           // the product id as text ("0": a new product)
  QString tp;           // the kind text of the route, possibly empty
  bool operator==(const ProdRoute&) const = default;
};

// Reads a route name as a URI path: exactly two segments beginning with
// "info" give the editor without a kind, exactly three with a kind; anything
// else the grid.
ProdRoute parseProdRoute(const QString& name);

class ProdNavPage : public AreaNavPage {
  Q_OBJECT
 public:
  static constexpr int kNavId = 3;
  explicit ProdNavPage(QWidget* parent = nullptr);

  // The page of a route of navigator 3.
  static QWidget* onGenRoute(const QString& route);
};

}  // namespace qor
