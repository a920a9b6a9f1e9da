// One node of a tree: a key, a label, an icon, its children and whether they
// are shown. Nodes are values: a change makes a new node (copyWith), and the
// tree's model (TreeViewController) hands the view a new list.
//
//   Node leaf{.key = "12", .label = "推拿", .icon = icons::glyph("widgets"), .data = 3};
//   Node top{.key = "1", .label = "服务", .icon = g, .data = 1, .children = {leaf}};
//
// The console keeps the node's level (1 for the top) in `data`.
// Needs no widgets.
//
// A tree may be as deep as a reply can hold (a chain of 100,000 categories):
// nothing here walks it on the call stack. The children's list lets go of its
// subtree level by level, and the walks (search, hash, map, JSON) keep their
// own stacks.
#pragma once

#include "common/widgets/icons.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <initializer_list>
#include <optional>

namespace qor {

struct Node;

// The children of a node: a QList of nodes that, when it is the last holder
// of its nodes, takes their subtrees apart one level after another instead of
// each node's destructor reaching into the next level.
class NodeList : public QList<Node> {
 public:
  using QList<Node>::QList;
  NodeList() = default;
  NodeList(const QList<Node>& list) : QList<Node>(list) {}
  NodeList(QList<Node>&& list) noexcept : QList<Node>(std::move(list)) {}
  NodeList(const NodeList&) = default;
  NodeList(NodeList&&) noexcept = default;
  NodeList& operator=(const NodeList&) = default;
  NodeList& operator=(NodeList&&) noexcept = default;
  NodeList& operator=(QList<Node> list) {
    QList<Node>::operator=(std::move(list));
    return *this;
  }
  NodeList& operator=(std::initializer_list<Node> list) {
    QList<Node>::operator=(list);
    return *this;
  }
  ~NodeList();
};

// Designated initialisers must follow this order of fields.
struct Node {
  QString key{};
  QString label{};
  Glyph icon{};
  bool expanded = false;
  QVariant data{};
  NodeList children{};
  bool parent = false;  // shown as a parent even without children

  // Has children, or is marked as a parent.
  bool isParent() const { return !children.isEmpty() || parent; }

  // The same node with `children` and `expanded` replaced where given.
  Node copyWith(std::optional<QList<Node>> children = std::nullopt,
                std::optional<bool> expanded = std::nullopt) const;

  // "key", "label", "icon" (the code point), "iconColor" and
  // "selectedIconColor" (always null), "expanded", "parent", "children" (the
  // children's maps) and "data". The map nests as deep as the tree: let a
  // deep one go with releaseMap().
  QVariantMap asMap() const;
  // asMap() as JSON (compact, keys in order), written without the map.
  QString toString() const;
  // The maps of `nodes`, as asMap() makes each.
  static QVariantList asMaps(const QList<Node>& nodes);
  // The JSON array of the nodes' maps, as toString() writes each.
  static QString toJson(const QList<Node>& nodes);
  // Lets go of a nested map or list (asMap's) one level after another; the
  // variant is left empty.
  static void releaseMap(QVariant& v);
  static void releaseMap(QVariantMap& m);

  // The same key, label, icon, expanded and parent flags and the same number
  // of children (the children themselves and the payload are not compared).
  friend bool operator==(const Node& a, const Node& b);
};

// Combines key, label, icon, expanded, parent and the children's hashes.
size_t qHash(const Node& n, size_t seed = 0);

}  // namespace qor
