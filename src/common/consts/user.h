// The gender icon table: a gender code to the icon that shows it.
#pragma once

#include <QColor>
#include <QString>

#include <optional>

namespace qor {

// A vector icon painted in one colour (an IconWidget of type svg).
struct GenderIcon {
  QString path;
  QColor color;
  int size = 20;

  bool operator==(const GenderIcon&) const = default;
};

// 1 "assets/svgs/id_male.svg" in blue, 2 "assets/svgs/id_female.svg" in pink,
// both 20; code 0 and every other code have none.
std::optional<GenderIcon> genderIcon(qint64 code);

}  // namespace qor
