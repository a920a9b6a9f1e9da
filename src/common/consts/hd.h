// The body-part codes of the question bank's cards and their names.
#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace qor::hd {

struct BodyPart {
  int code;
  QString name;

  bool operator==(const BodyPart&) const = default;
};

// All 76 parts in table order: 0, then limbs (101-105), head and neck
// (200-230), front of the trunk and spine (300-322), back (331-338), flanks
// and hips (351-358). Left and right of a pair have consecutive codes.
const QList<BodyPart>& bodyParts();

// The name of a code, or nothing for a code outside the table (callers then
// show "部位无关").
std::optional<QString> body(int code);

}  // namespace qor::hd
