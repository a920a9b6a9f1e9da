#include "pages/user/card/view.h"

namespace qor {

// An empty page until the members area brings the screen itself.
UserCardPage::UserCardPage(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("UserCardPage"));
}

}  // namespace qor
