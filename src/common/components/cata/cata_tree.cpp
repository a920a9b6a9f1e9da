#include "common/components/cata/cata_tree.h"

#include <QSet>

#include <vector>

namespace qor::cata {

Glyph nodeIcon(bool hasChildren, qint64 hat) {
  if (hasChildren) return icons::glyph("folder_open");
  if (hat != 0) return icons::glyph("folder_special");
  return icons::glyph("folder");
}

namespace {

template <class Records>
QList<Node> make(const Records& records, qint64 parent, int level, QHash<qint64, qcata::CataInfo>* map) {
  QHash<qint64, QList<int>> byParent;
  for (int i = 0; i < int(records.size()); ++i) byParent[records[i].parentid()].append(i);
  // Depth first in record order, as a walk on the call stack would place
  // them; a node is made once its children are.
  struct Frame {
    const QList<int>* under;  // the records under this frame's node; none: no children
    qsizetype next;
    int level;      // the level of those records
    int record;     // this frame's node; -1 for the list asked for
    QList<Node> out;
  };
  auto under = [&](qint64 id) -> const QList<int>* {
    const auto it = byParent.constFind(id);
    return it == byParent.constEnd() ? nullptr : &*it;
  };
  QSet<qint64> placed;
  std::vector<Frame> stack;
  stack.push_back({under(parent), 0, level, -1, {}});
  while (true) {
    Frame& f = stack.back();
    if (f.under && f.next < f.under->size()) {
      const int index = f.under->at(f.next++);
      const qcata::CataInfo& r = records[index];
      if (placed.contains(r.id())) continue;  // a loop, or the same id twice
      placed.insert(r.id());
      if (map) map->insert(r.id(), r);
      const int next = f.level + 1;
      stack.push_back({under(r.id()), 0, next, index, {}});  // `f` is not used past here
      continue;
    }
    QList<Node> kids = std::move(f.out);
    const int index = f.record;
    stack.pop_back();
    if (stack.empty()) return kids;
    const qcata::CataInfo& r = records[index];
    const bool hasKids = !kids.isEmpty();
    stack.back().out.append(Node{.key = QString::number(r.id()),
                                 .label = QString::fromStdString(r.alias()),
                                 .icon = nodeIcon(hasKids, r.hat()),
                                 .expanded = false,
                                 .data = stack.back().level,
                                 .children = std::move(kids),
                                 .parent = hasKids});
  }
}

}  // namespace

QList<Node> makeTree(const QList<qcata::CataInfo>& records, qint64 parent, int level,
                     QHash<qint64, qcata::CataInfo>* map) {
  return make(records, parent, level, map);
}

QList<Node> makeTree(const google::protobuf::RepeatedPtrField<qcata::CataInfo>& records, qint64 parent,
                     int level, QHash<qint64, qcata::CataInfo>* map) {
  return make(records, parent, level, map);
}

}  // namespace qor::cata
