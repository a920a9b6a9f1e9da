/*
 * Maps gender codes 1 and 2 to their icon's path, colour and size; every other code has none.
 */
#include "common/consts/user.h"

namespace qor {

std::optional<GenderIcon> genderIcon(qint64 code) {
  switch (code) {
    case 1:
      return GenderIcon{QStringLiteral("assets/svgs/id_male.svg"), QColor(0x21, 0x96, 0xF3), 20};
    case 2:
      return GenderIcon{QStringLiteral("assets/svgs/id_female.svg"), QColor(0xE9, 0x1E, 0x63), 20};
    default:
      return std::nullopt;
  }
}

}  // namespace qor
