/*
 * Implements the walks over a Node tree: taking children's lists apart, converting a node to
 * nested QVariantMaps or compact JSON, releasing such maps, and hashing. Each walk keeps its
 * frames or pending items in a std::vector instead of recursing, so depth costs heap rather than
 * call stack. asMap and qHash finish a node only after its last child is done. writeJson writes
 * text as it goes down, opening each node with its children's array and closing it with its other
 * fields.
 */
#include "common/widgets/treeview/node.h"

#include <QHashFunctions>
#include <QJsonDocument>
#include <QJsonObject>

#include <utility>
#include <vector>

namespace qor {

NodeList::~NodeList() {
  if (!isDetached()) return;  // empty, or others hold the nodes too
  // Each level's lists are moved out of their nodes before the nodes go, so
  // no node's destructor has a subtree left to take down.
  std::vector<QList<Node>> pending;
  // The cast moves out the QList base itself, leaving this list empty so the base destructor
  // afterwards has nothing to free.
  pending.push_back(std::move(static_cast<QList<Node>&>(*this)));
  while (!pending.empty()) {
    // When `list` goes at the end of this pass, its nodes' children were already moved out, so
    // each node's own NodeList destructor finds an empty list and returns at once.
    QList<Node> list = std::move(pending.back());
    pending.pop_back();
    // A list still shared elsewhere only loses a reference here; its nodes and their subtrees stay
    // alive, so they are not taken apart.
    if (!list.isDetached()) continue;
    for (Node& n : list)
      if (!n.children.isEmpty()) pending.push_back(std::move(n.children));
  }
}

Node Node::copyWith(std::optional<QList<Node>> newChildren, std::optional<bool> newExpanded) const {
  Node n = *this;
  if (newChildren) n.children = std::move(*newChildren);
  if (newExpanded) n.expanded = *newExpanded;
  return n;
}

namespace {

QVariantMap mapOf(const Node& n, QVariantList kids) {
  return {
      {QStringLiteral("key"), n.key},
      {QStringLiteral("label"), n.label},
      {QStringLiteral("icon"), qint64(n.icon.code)},
      {QStringLiteral("iconColor"), QVariant()},
      {QStringLiteral("selectedIconColor"), QVariant()},
      {QStringLiteral("expanded"), n.expanded},
      {QStringLiteral("parent"), n.parent},
      {QStringLiteral("children"), std::move(kids)},
      {QStringLiteral("data"), n.data},
  };
}

// The node's map without "children", as compact JSON: "{" and its fields,
// which all sort after "children".
QString scalarsJson(const Node& n) {
  QVariantMap m = mapOf(n, {});
  m.remove(QStringLiteral("children"));
  return QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(m)).toJson(QJsonDocument::Compact));
}

void writeJson(const Node& root, QString& out) {
  struct Frame {
    const Node* node;
    qsizetype next = 0;
  };
  std::vector<Frame> stack{{&root}};
  out += QLatin1String("{\"children\":[");
  while (!stack.empty()) {
    Frame& f = stack.back();
    if (f.next < f.node->children.size()) {
      if (f.next > 0) out += QLatin1Char(',');
      const Node* child = &f.node->children.at(f.next++);
      stack.push_back({child});  // `f` is not used past here
      out += QLatin1String("{\"children\":[");
      continue;
    }
    out += QLatin1String("],");
    // Dropping the scalars' leading brace appends them after the children: a leaf comes out as
    // {"children":[], then its other fields, and the scalars' own closing brace ends the node.
    out += QStringView(scalarsJson(*f.node)).mid(1);
    stack.pop_back();
  }
}

}  // namespace

QVariantMap Node::asMap() const {
  // Depth first, each node's map made once its children's are.
  struct Frame {
    const Node* node;
    qsizetype next = 0;
    QVariantList kids{};
  };
  std::vector<Frame> stack;
  stack.push_back({this});
  stack.back().kids.reserve(children.size());
  while (true) {
    Frame& f = stack.back();
    if (f.next < f.node->children.size()) {
      const Node* child = &f.node->children.at(f.next++);
      stack.push_back({child});
      stack.back().kids.reserve(child->children.size());
      continue;
    }
    // All children are done by now, so their maps are moved in as this node's list; the frame is
    // popped before its parent's list is touched.
    QVariantMap m = mapOf(*f.node, std::move(f.kids));
    stack.pop_back();
    if (stack.empty()) return m;
    stack.back().kids.append(std::move(m));
  }
}

QString Node::toString() const {
  QString out;
  writeJson(*this, out);
  return out;
}

QVariantList Node::asMaps(const QList<Node>& nodes) {
  QVariantList out;
  out.reserve(nodes.size());
  for (const Node& n : nodes) out.append(n.asMap());
  return out;
}

// Nodes are separated by commas inside one array: two nodes give [{...},{...}], none gives [].
QString Node::toJson(const QList<Node>& nodes) {
  QString out(QLatin1Char('['));
  for (qsizetype i = 0; i < nodes.size(); ++i) {
    if (i > 0) out += QLatin1Char(',');
    writeJson(nodes.at(i), out);
  }
  out += QLatin1Char(']');
  return out;
}

void Node::releaseMap(QVariant& v) {
  std::vector<QVariant> pending;
  pending.push_back(std::exchange(v, QVariant()));
  while (!pending.empty()) {
    QVariant cur = std::move(pending.back());
    pending.pop_back();
    // The variant's own copy (data() detaches a shared one, one level deep).
    if (cur.metaType() == QMetaType::fromType<QVariantMap>()) {
      auto* m = static_cast<QVariantMap*>(cur.data());
      // Nested maps and lists are swapped out for empty variants and queued, so when `cur` goes it
      // frees only flat values; the deeper levels go in later passes.
      for (auto it = m->begin(); it != m->end(); ++it)
        if (it->metaType() == QMetaType::fromType<QVariantMap>() ||
            it->metaType() == QMetaType::fromType<QVariantList>())
          pending.push_back(std::exchange(*it, QVariant()));
    } else if (cur.metaType() == QMetaType::fromType<QVariantList>()) {
      auto* l = static_cast<QVariantList*>(cur.data());
      for (QVariant& x : *l)
        if (x.metaType() == QMetaType::fromType<QVariantMap>() ||
            x.metaType() == QMetaType::fromType<QVariantList>())
          pending.push_back(std::exchange(x, QVariant()));
    }
  }
}

void Node::releaseMap(QVariantMap& m) {
  QVariant v(m);
  // Clearing m leaves the variant as the map's only holder before the walk takes it apart.
  m = QVariantMap();
  releaseMap(v);
}

bool operator==(const Node& a, const Node& b) {
  if (&a == &b) return true;
  return a.key == b.key && a.label == b.label && a.icon == b.icon && a.expanded == b.expanded &&
         a.parent == b.parent && a.children.size() == b.children.size();
}

size_t qHash(const Node& n, size_t seed) {
  // Each child's hash (from seed 0) folded into its parent's, in order.
  struct Frame {
    const Node* node;
    qsizetype next;
    size_t h;
  };
  auto own = [](const Node& x, size_t s) {
    return qHashMulti(s, x.key, x.label, uint(x.icon.code), x.expanded, x.parent);
  };
  std::vector<Frame> stack{{&n, 0, own(n, seed)}};
  while (true) {
    Frame& f = stack.back();
    if (f.next < f.node->children.size()) {
      const Node* child = &f.node->children.at(f.next++);
      stack.push_back({child, 0, own(*child, 0)});
      continue;
    }
    const size_t h = f.h;
    stack.pop_back();
    if (stack.empty()) return h;
    // Children fold in left to right: a root with children a and b hashes as
    // qHashMulti(qHashMulti(own(root, seed), H(a)), H(b)), so the order of children changes the
    // hash.
    stack.back().h = qHashMulti(stack.back().h, h);
  }
}

}  // namespace qor
