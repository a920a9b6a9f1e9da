#include "pages/prod/pub/view.h"

namespace qor {

// An empty page until the publish tab lands.
ProdPubPage::ProdPubPage(const QString& tag, const QString& id, QWidget* parent) : QWidget(parent) {
  Q_UNUSED(tag);
  Q_UNUSED(id);
  setObjectName(QStringLiteral("ProdPubPage"));
}

}  // namespace qor
