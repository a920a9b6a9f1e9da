// The category tree builder on arbitrary category lists, decoded from the
// input as a program of records:
//
//   a byte below 0xF0, then two 2-byte numbers (little end first): one record
//       with that ID and ParentID (ids are small, so loops, repeated ids and
//       records under no parent come often); the byte's low bit is its Hat;
//   0xF0 to 0xFE, then two 2-byte numbers: a chain of as many records as
//       the first number's low byte, each the child of the one before, the
//       first under the ParentID given; its ids count on from 100000;
//   0xFF: the same with twice the first number (a chain to 131,070 deep).
//
// Invariants: no record is placed twice, the map holds exactly the records
// placed, every record reached from the top (ParentID 0) through its parents
// is placed, and none other; every node's level is its depth, its parent's
// key its record's ParentID, its icon and parent flag follow its children.
// The tree's model then walks the deepest node, and everything goes again,
// without a fault.
#include "common/components/cata/cata_tree.h"
#include "common/widgets/treeview/tree_view_controller.h"

#include <QHash>
#include <QSet>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

using namespace qor;

namespace {

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    __builtin_trap();
  }
}

constexpr int kMaxRecords = 200000;

google::protobuf::RepeatedPtrField<qcata::CataInfo> decode(const std::uint8_t* data, std::size_t size) {
  google::protobuf::RepeatedPtrField<qcata::CataInfo> out;
  std::size_t at = 0;
  auto u16 = [&] {
    const int v = at + 1 < size ? data[at] | (data[at + 1] << 8) : 0;
    at += 2;
    return v;
  };
  qint64 nextChainId = 100000;
  while (at < size && out.size() < kMaxRecords) {
    const std::uint8_t op = data[at++];
    const int a = u16(), b = u16();
    if (op < 0xF0) {
      qcata::CataInfo* r = out.Add();
      r->set_id(a);
      r->set_parentid(b);
      r->set_hat(op & 1);
      r->set_alias(std::to_string(a));
      continue;
    }
    qint64 parent = b;
    const int length = op == 0xFF ? 2 * a : a & 0xFF;
    for (int i = 0; i < length && out.size() < kMaxRecords; ++i) {
      qcata::CataInfo* r = out.Add();
      r->set_id(nextChainId);
      r->set_parentid(parent);
      parent = nextChainId++;
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto records = decode(data, size);
  QHash<qint64, qcata::CataInfo> map;
  const QList<Node> top = cata::makeTree(records, 0, 1, &map);

  // The ids reached from the top through the parents, each once.
  QHash<qint64, QList<qint64>> kidsOf;
  for (const qcata::CataInfo& r : records) kidsOf[r.parentid()].append(r.id());
  QSet<qint64> reached;
  std::vector<qint64> todo{0};
  while (!todo.empty()) {
    const qint64 p = todo.back();
    todo.pop_back();
    for (qint64 id : kidsOf.value(p))
      if (!reached.contains(id)) {
        reached.insert(id);
        todo.push_back(id);
      }
  }

  // Walk the tree on a stack of our own.
  struct At {
    const Node* node;
    int depth;
    qint64 parent;
  };
  std::vector<At> stack;
  for (const Node& n : top) stack.push_back({&n, 1, 0});
  QSet<qint64> placed;
  const Node* deepest = nullptr;
  int maxDepth = 0;
  while (!stack.empty()) {
    const At x = stack.back();
    stack.pop_back();
    bool ok = false;
    const qint64 id = x.node->key.toLongLong(&ok);
    check(ok, "a key that is no id");
    check(!placed.contains(id), "a record placed twice");
    placed.insert(id);
    const auto rec = map.constFind(id);
    check(rec != map.constEnd(), "a node whose record is not in the map");
    check(rec->parentid() == x.parent, "a node under another parent than its record's");
    check(x.node->data.toInt() == x.depth, "a node's level is not its depth");
    const bool kids = !x.node->children.isEmpty();
    check(x.node->parent == kids, "the parent flag does not follow the children");
    check(x.node->icon == cata::nodeIcon(kids, rec->hat()), "the icon does not follow the node");
    if (x.depth > maxDepth) {
      maxDepth = x.depth;
      deepest = x.node;
    }
    for (const Node& c : x.node->children) stack.push_back({&c, x.depth + 1, id});
  }
  check(placed.size() == map.size(), "the map holds records not placed");
  check(placed == reached, "the records placed are not those reached from the top");

  // The same from a list of the records.
  const QList<qcata::CataInfo> list(records.begin(), records.end());
  const QList<Node> again = cata::makeTree(list);
  check(again.size() == top.size(), "the two builders part");
  if (!again.isEmpty()) check(qHash(again.first()) == qHash(top.first()), "the two builders part");

  if (deepest) {
    const TreeViewController ctl(top, deepest->key);
    check(ctl.selectedNode().has_value(), "the deepest node is not found");
    const QList<Node> open = ctl.expandToNode(deepest->key);
    const TreeViewController opened(open);
    check(opened.getNode(deepest->key)->expanded, "the deepest node is not opened");
    check(opened.getParent(deepest->key).has_value(), "the deepest node has no parent");
  }
  return 0;
}
