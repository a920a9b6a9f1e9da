// A chain of nodes for the tree tests: "<prefix>0" over "<prefix>1" over ...
// "<prefix><depth - 1>", each labelled "n" and its key, with its level (1 for
// the top) as data. Made from the bottom up, without the call stack.
#pragma once

#include "common/widgets/treeview/node.h"

inline QList<qor::Node> nodeChain(int depth, const QString& prefix) {
  using qor::Node;
  const qor::Glyph g = qor::icons::glyph("widgets");
  auto make = [&](int i) {
    const QString key = prefix + QString::number(i);
    return Node{.key = key, .label = "n" + key, .icon = g, .data = i + 1};
  };
  Node below = make(depth - 1);
  for (int i = depth - 2; i >= 0; --i) {
    Node n = make(i);
    n.children = {std::move(below)};
    below = std::move(n);
  }
  return {below};
}
