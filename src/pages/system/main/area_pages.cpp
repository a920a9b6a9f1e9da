#include "pages/system/main/nav.h"

#include "pages/prod/nav/view.h"

// The pages behind the rail's destinations. An area whose screens have not
// landed yet shows the empty AreaPage named after it.

namespace qor {

QWidget* makeAreaPage(const QString& name, QorMods mod) {
  // DashPage

  // RequNavPage

  if (name == QLatin1String("ProdNavPage")) return new ProdNavPage;

  // HallNavPage

  // AiNavPage

  // ShopNavPage

  // ActNavPage

  // UserNavPage

  return new AreaPage(name, mod);
}

}  // namespace qor
