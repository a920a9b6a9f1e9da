// The model of a tree view: the top-level nodes and the selected key. It is
// immutable: every operation answers a new list or a new controller and
// leaves the receiver as it was. Searches go by key, depth first in display
// order, so the first match wins; updates replace every match. Unknown keys
// change nothing. Needs no widgets.
//
//   ctl = ctl.copyWith(ctl.toggleNode(key));              // a row was opened or closed
//   ctl = ctl.copyWith(std::nullopt, key);                // a row was tapped
//   ctl = ctl.withExpandToNode(selected);                 // show a node after a reload
#pragma once

#include "common/widgets/treeview/node.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace qor {

class TreeViewController {
 public:
  explicit TreeViewController(QList<Node> children = {},
                              std::optional<QString> selectedKey = std::nullopt)
      : _children(std::move(children)), _selectedKey(std::move(selectedKey)) {}

  const QList<Node>& children() const { return _children; }
  const std::optional<QString>& selectedKey() const { return _selectedKey; }

  // The first node with `key` below `parent` (or in the whole tree).
  std::optional<Node> getNode(const QString& key,
                              const std::optional<Node>& parent = std::nullopt) const;
  // The node whose children hold the node with `key`; for a top-level node
  // (when no parent is given) that node itself; none when the key is unknown.
  std::optional<Node> getParent(const QString& key,
                                const std::optional<Node>& parent = std::nullopt) const;
  // The list (the children of `parent`, or the top level) with every node of
  // `key` replaced by `node`, subtree and all. Every parent node is copied.
  QList<Node> updateNode(const QString& key, const Node& node,
                         const std::optional<Node>& parent = std::nullopt) const;
  // The top level with the node of `key` opened or closed; unchanged for an
  // unknown key.
  QList<Node> toggleNode(const QString& key) const;
  // The top level with the node of `key` and all its ancestors expanded;
  // unchanged for an unknown key.
  QList<Node> expandToNode(const QString& key) const;
  // A controller with the children of expandToNode(key) and the same selection.
  TreeViewController withExpandToNode(const QString& key) const;
  // A controller with the fields replaced where given.
  TreeViewController copyWith(std::optional<QList<Node>> children = std::nullopt,
                              std::optional<QString> selectedKey = std::nullopt) const;
  // The node of the selected key; none when no key (none or "") is selected.
  std::optional<Node> selectedNode() const;

  // The top-level nodes' maps, and that list as JSON.
  QVariantList asMap() const;
  QString toString() const;

 private:
  QList<Node> _children;
  std::optional<QString> _selectedKey;
};

}  // namespace qor
