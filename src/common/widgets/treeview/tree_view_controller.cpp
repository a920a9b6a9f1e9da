#include "common/widgets/treeview/tree_view_controller.h"

#include <QSet>

#include <vector>

namespace qor {

namespace {

// Walks `list` depth first in display order, on a stack of its own (a tree
// may be as deep as a reply holds): `visit(node, owner)` for every node, the
// owner being the node whose children hold it (`top` for the list itself);
// the walk goes into the children of a parent unless `visit` answers true,
// which ends it.
template <class Visit>
void walk(const QList<Node>& list, const Node* top, Visit visit) {
  struct Frame {
    const QList<Node>* list;
    const Node* owner;
    qsizetype next;
  };
  std::vector<Frame> stack{{&list, top, 0}};
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next >= f.list->size()) {
      stack.pop_back();
      continue;
    }
    const Node& n = f.list->at(f.next++);
    if (visit(n, f.owner)) return;
    if (n.isParent() && !n.children.isEmpty()) stack.push_back({&n.children, &n, 0});
  }
}

// The list with every node that `replace` answers for taken by that answer
// (not looked into), every other parent copied with its children mapped the
// same way, and `open` nodes expanded. On a stack of its own.
template <class Replace, class Open>
QList<Node> mapTree(const QList<Node>& list, Replace replace, Open open) {
  struct Frame {
    const Node* src;  // the parent whose children these are; none for the list
    const QList<Node>* list;
    qsizetype next;
    QList<Node> out;
  };
  std::vector<Frame> stack;
  stack.push_back({nullptr, &list, 0, {}});
  stack.back().out.reserve(list.size());
  while (true) {
    Frame& f = stack.back();
    if (f.next < f.list->size()) {
      const Node& child = f.list->at(f.next++);
      if (std::optional<Node> by = replace(child)) {
        f.out.append(std::move(*by));
      } else if (child.isParent()) {
        stack.push_back({&child, &child.children, 0, {}});
        stack.back().out.reserve(child.children.size());
      } else {
        f.out.append(child);
        if (open(child)) f.out.last().expanded = true;
      }
      continue;
    }
    QList<Node> out = std::move(f.out);
    const Node* src = f.src;
    stack.pop_back();
    if (stack.empty()) return out;
    Node copy = src->copyWith(std::move(out));
    if (open(*src)) copy.expanded = true;
    stack.back().out.append(std::move(copy));
  }
}

}  // namespace

std::optional<Node> TreeViewController::getNode(const QString& key,
                                                const std::optional<Node>& parent) const {
  std::optional<Node> found;
  walk(parent ? parent->children : _children, nullptr, [&](const Node& n, const Node*) {
    if (n.key != key) return false;
    found = n;
    return true;
  });
  return found;
}

std::optional<Node> TreeViewController::getParent(const QString& key,
                                                  const std::optional<Node>& parent) const {
  std::optional<Node> found;
  const Node* top = parent ? &*parent : nullptr;
  walk(parent ? parent->children : _children, top, [&](const Node& n, const Node* owner) {
    if (n.key != key) return false;
    found = owner ? *owner : n;
    return true;
  });
  return found;
}

QList<Node> TreeViewController::updateNode(const QString& key, const Node& node,
                                           const std::optional<Node>& parent) const {
  return mapTree(
      parent ? parent->children : _children,
      [&](const Node& n) { return n.key == key ? std::optional<Node>(node) : std::nullopt; },
      [](const Node&) { return false; });
}

QList<Node> TreeViewController::toggleNode(const QString& key) const {
  const std::optional<Node> n = getNode(key);
  if (!n) return _children;
  return updateNode(key, n->copyWith(std::nullopt, !n->expanded));
}

QList<Node> TreeViewController::expandToNode(const QString& key) const {
  // The path to the first node of the key, found in one walk: the owners of
  // the nodes on the stack are its ancestors.
  QHash<const Node*, const Node*> ownerOf;
  const Node* target = nullptr;
  walk(_children, nullptr, [&](const Node& n, const Node* owner) {
    ownerOf.insert(&n, owner);
    if (n.key != key) return false;
    target = &n;
    return true;
  });
  if (!target) return _children;
  // The node and its ancestors upward; a key met twice ends the climb.
  QSet<QString> keys;
  for (const Node* p = target; p && !keys.contains(p->key); p = ownerOf.value(p)) keys.insert(p->key);
  // One pass opens them all, copying every parent on the way.
  return mapTree(
      _children, [](const Node&) { return std::optional<Node>(); },
      [&](const Node& n) { return keys.contains(n.key); });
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

QVariantList TreeViewController::asMap() const { return Node::asMaps(_children); }

QString TreeViewController::toString() const { return Node::toJson(_children); }

}  // namespace qor
