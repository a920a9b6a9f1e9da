// The icon of a gender code (the table of common/consts/user.h) as a widget.
#pragma once

#include <QtGlobal>

namespace qor {

class IconWidget;

// The svg IconWidget of `code` (1 male, 2 female); none for any other code.
IconWidget* genderIconWidget(qint64 code);

}  // namespace qor
