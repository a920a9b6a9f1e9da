// The category tree of a GetCata reply, as the hall's category editor and the
// publish tab's category picker show it: one node per record under its
// parent, in record order, each with its level (1 for the top) as data.
//
//   QFuture<QList<Node>> work = QtConcurrent::run(workers(), [reply] {
//     return cata::makeTree(reply->data());
//   });
//
// A reply of many records takes a while: both screens make it on a worker.
// The records are grouped by parent once; a record that would repeat a node
// already placed (a loop in the parents, an id twice) is left out, and a
// chain as deep as a reply can hold is made on a stack of its own.
#pragma once

#include "common/widgets/icons.h"
#include "common/widgets/treeview/node.h"
#include "qorcata.pb.h"

#include <QHash>
#include <QList>

namespace qor::cata {

// The icon of a node: open folder with children, starred folder for a quick
// entry, else a plain folder.
Glyph nodeIcon(bool hasChildren, qint64 hat);

// Nodes of the records under `parent` at `level`, each with its subtree.
// With `map`, every record placed is stored there under its id.
QList<Node> makeTree(const QList<qcata::CataInfo>& records, qint64 parent = 0, int level = 1,
                     QHash<qint64, qcata::CataInfo>* map = nullptr);
QList<Node> makeTree(const google::protobuf::RepeatedPtrField<qcata::CataInfo>& records,
                     qint64 parent = 0, int level = 1, QHash<qint64, qcata::CataInfo>* map = nullptr);

}  // namespace qor::cata
