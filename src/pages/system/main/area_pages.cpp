#include "pages/hall/nav/view.h"
#include "pages/system/main/nav.h"

// The pages behind the rail's destinations. An area whose screens have not
// landed yet shows the empty AreaPage named after it.

namespace qor {

QWidget* makeAreaPage(const QString& name, QorMods mod) {
  // DashPage

  // RequNavPage

  // ProdNavPage

  if (name == QLatin1String("HallNavPage")) return new HallNavPage;

  // AiNavPage

  // ShopNavPage

  // ActNavPage

  // UserNavPage

  return new AreaPage(name, mod);
}

}  // namespace qor
