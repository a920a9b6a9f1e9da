// One node of a tree: a key, a label, an icon, its children and whether they
// are shown. Nodes are values: a change makes a new node (copyWith), and the
// tree's model (TreeViewController) hands the view a new list.
//
//   Node leaf{.key = "12", .label = "推拿", .icon = icons::glyph("widgets"), .data = 3};
//   Node top{.key = "1", .label = "服务", .icon = g, .data = 1, .children = {leaf}};
//
// The console keeps the node's level (1 for the top) in `data`.
// Needs no widgets.
#pragma once

#include "common/widgets/icons.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

namespace qor {

// Designated initialisers must follow this order of fields.
struct Node {
  QString key{};
  QString label{};
  Glyph icon{};
  bool expanded = false;
  QVariant data{};
  QList<Node> children{};
  bool parent = false;  // shown as a parent even without children

  // Has children, or is marked as a parent.
  bool isParent() const { return !children.isEmpty() || parent; }

  // The same node with `children` and `expanded` replaced where given.
  Node copyWith(std::optional<QList<Node>> children = std::nullopt,
                std::optional<bool> expanded = std::nullopt) const;

  // "key", "label", "icon" (the code point), "iconColor" and
  // "selectedIconColor" (always null), "expanded", "parent", "children" (the
  // children's maps) and "data".
  QVariantMap asMap() const;
  // asMap() as JSON.
  QString toString() const;

  // The same key, label, icon, expanded and parent flags and the same number
  // of children (the children themselves and the payload are not compared).
  friend bool operator==(const Node& a, const Node& b);
};

// Combines key, label, icon, expanded, parent and the children's hashes.
size_t qHash(const Node& n, size_t seed = 0);

}  // namespace qor
