// The publish tab's category and promotion rows: the category chips with
// the picker, the category promotion and the three slots.
#pragma once

#include "common/frame/signature.h"

#include <QWidget>

namespace qor {

class ProdPubController;

// The five rows, built from the controller's state as it is now.
QWidget* buildCataRows(ProdPubController* c);
// A signature of what the rows show, so that a view rebuilds them only when
// it changes (their pictures load over the network).
Signature cataRowsState(const ProdPubController* c);
// The category picker dialog ("选择分类"), open until closed.
QWidget* openCataPicker(ProdPubController* c, QWidget* parent);

}  // namespace qor
