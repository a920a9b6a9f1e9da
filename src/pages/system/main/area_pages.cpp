#include "pages/system/main/nav.h"

#include "pages/ai/nav.h"
#include "pages/dash/view.h"

// The pages behind the rail's destinations. An area whose screens have not
// landed yet shows the empty AreaPage named after it.

namespace qor {

QWidget* makeAreaPage(const QString& name, QorMods mod) {
  if (name == QLatin1String("DashPage")) return new DashPage;

  // RequNavPage

  // ProdNavPage

  // HallNavPage

  if (name == QLatin1String("AiNavPage")) return new AiNavPage;

  // ShopNavPage

  // ActNavPage

  // UserNavPage

  return new AreaPage(name, mod);
}

}  // namespace qor
