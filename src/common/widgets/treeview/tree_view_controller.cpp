#include "common/widgets/treeview/tree_view_controller.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace qor {

std::optional<Node> TreeViewController::getNode(const QString& key,
                                                const std::optional<Node>& parent) const {
  const QList<Node>& list = parent ? parent->children : _children;
  for (const Node& child : list) {
    if (child.key == key) return child;
    if (child.isParent()) {
      if (auto found = getNode(key, child)) return found;
    }
  }
  return std::nullopt;
}

std::optional<Node> TreeViewController::getParent(const QString& key,
                                                  const std::optional<Node>& parent) const {
  const QList<Node>& list = parent ? parent->children : _children;
  for (const Node& child : list) {
    if (child.key == key) return parent ? *parent : child;
    if (child.isParent()) {
      if (auto found = getParent(key, child)) return found;
    }
  }
  return std::nullopt;
}

QList<Node> TreeViewController::updateNode(const QString& key, const Node& node,
                                           const std::optional<Node>& parent) const {
  const QList<Node>& list = parent ? parent->children : _children;
  QList<Node> out;
  out.reserve(list.size());
  for (const Node& child : list) {
    if (child.key == key) out.append(node);
    else if (child.isParent()) out.append(child.copyWith(updateNode(key, node, child)));
    else out.append(child);
  }
  return out;
}

QList<Node> TreeViewController::toggleNode(const QString& key) const {
  const std::optional<Node> n = getNode(key);
  if (!n) return _children;
  return updateNode(key, n->copyWith(std::nullopt, !n->expanded));
}

QList<Node> TreeViewController::expandToNode(const QString& key) const {
  // The key, then its ancestors upward; a top-level node is its own parent.
  QStringList keys{key};
  std::optional<Node> p = getParent(key);
  if (!p) return _children;
  while (p && p->key != keys.last() && !keys.contains(p->key)) {
    keys.append(p->key);
    p = getParent(p->key);
  }
  TreeViewController ctl = *this;
  for (const QString& k : std::as_const(keys)) {
    const std::optional<Node> n = ctl.getNode(k);
    if (!n) continue;
    Node open = *n;
    open.expanded = true;
    ctl = TreeViewController(ctl.updateNode(k, open), _selectedKey);
  }
  return ctl.children();
}

TreeViewController TreeViewController::withExpandToNode(const QString& key) const {
  return TreeViewController(expandToNode(key), _selectedKey);
}

TreeViewController TreeViewController::copyWith(std::optional<QList<Node>> children,
                                                std::optional<QString> selectedKey) const {
  return TreeViewController(children ? std::move(*children) : _children,
                            selectedKey ? std::move(selectedKey) : _selectedKey);
}

std::optional<Node> TreeViewController::selectedNode() const {
  if (!_selectedKey || _selectedKey->isEmpty()) return std::nullopt;
  return getNode(*_selectedKey);
}

QVariantList TreeViewController::asMap() const {
  QVariantList out;
  out.reserve(_children.size());
  for (const Node& n : _children) out.append(n.asMap());
  return out;
}

QString TreeViewController::toString() const {
  return QString::fromUtf8(
      QJsonDocument(QJsonArray::fromVariantList(asMap())).toJson(QJsonDocument::Compact));
}

}  // namespace qor
