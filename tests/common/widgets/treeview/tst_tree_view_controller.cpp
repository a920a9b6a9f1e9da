// The tree model: searches by key, updates, toggling, expanding to a node,
// selection, maps; unknown and duplicate keys.
#include "common/widgets/treeview/tree_view_controller.h"
#include "node_chain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using namespace qor;

namespace {

// Builds a node whose label is "n" plus the key and whose data is the level, so a lookup can be
// checked by label (key "112" gives "n112") and its depth read back from data.
Node leaf(const QString& key, int level) {
  return Node{.key = key, .label = "n" + key, .icon = icons::glyph("widgets"), .data = level};
}

// Starts from leaf so label and data follow the same rule, then attaches the children and the
// expanded flag, which is closed unless the caller opens it.
Node branch(const QString& key, int level, QList<Node> kids, bool expanded = false) {
  Node n = leaf(key, level);
  n.children = std::move(kids);
  n.expanded = expanded;
  return n;
}

// 1 [11 [111, 112], 12], 2 [21 [211]], 3, 4 (parent without children)
QList<Node> sample() {
  // Every node in the sample starts closed, and "4" has its parent flag set with no children, so
  // the flag and the child list vary independently.
  Node four = leaf("4", 1);
  four.parent = true;
  return {branch("1", 1, {branch("11", 2, {leaf("111", 3), leaf("112", 3)}), leaf("12", 2)}),
          branch("2", 1, {branch("21", 2, {leaf("211", 3)})}, /*expanded=*/false), leaf("3", 1),
          four};
}

// Pre-order walk that recurses into the children of every node, open or closed, so an expanded
// node under a closed ancestor is still reported.
void collectExpanded(const QList<Node>& list, QStringList& out) {
  for (const Node& n : list) {
    if (n.expanded) out << n.key;
    collectExpanded(n.children, out);
  }
}

// Sorted so the comparison ignores walk order; for example, expanding to "211" with "3" already
// open gives ["2", "21", "211", "3"].
QStringList expandedKeys(const QList<Node>& list) {
  QStringList out;
  collectExpanded(list, out);
  out.sort();
  return out;
}

// Compares trees by their serialized text, so tests can check that a call gave back exactly the
// input, labels and flags included.
QString json(const QList<Node>& list) { return TreeViewController(list).toString(); }

// The deep test expects the keys to run from "c0" at the top down to "c<depth-1>" at the bottom.
QList<Node> chain(int depth) { return nodeChain(depth, "c"); }

// The keys down the first child of every level, and whether all are expanded.
QStringList chainKeys(const QList<Node>& top, bool* allExpanded = nullptr) {
  QStringList out;
  // Starts at true, so an empty list reports every node open.
  if (allExpanded) *allExpanded = true;
  // Walks with a pointer instead of recursing, so a chain of 100,000 levels costs no stack; only
  // the first child of each level is followed, and the walk stops at the first empty child list.
  for (const QList<Node>* list = &top; !list->isEmpty(); list = &list->first().children) {
    out << list->first().key;
    if (allExpanded && !list->first().expanded) *allExpanded = false;
  }
  return out;
}

}  // namespace

class TstTreeViewController : public QObject {
  Q_OBJECT

 private slots:
  void getNode_data();
  void getNode();
  void getParent_data();
  void getParent();
  void expandToNode_data();
  void expandToNode();
  void toggleNode_data();
  void toggleNode();
  void updateNodeReplacesSubtree();
  void duplicateKeys();
  void selection_data();
  void selection();
  void receiverStaysUnchanged();
  void maps();
  void nodeBasics();
  void deepChain_data();
  void deepChain();
};

void TstTreeViewController::getNode_data() {
  QTest::addColumn<QString>("key");
  // A non-empty value names a node that is looked up first and passed as the parent, which limits
  // the search to its subtree.
  QTest::addColumn<QString>("under");  // "" for the whole tree
  QTest::addColumn<QString>("label");  // "" for none

  QTest::newRow("top level") << "2" << "" << "n2";
  QTest::newRow("third level") << "112" << "" << "n112";
  QTest::newRow("unknown") << "999" << "" << "";
  QTest::newRow("below a given parent") << "211" << "2" << "n211";
  // "111" lives under "1", so a search limited to "2" finds nothing.
  QTest::newRow("not below the given parent") << "111" << "2" << "";
  // No node in the sample has an empty key, so nothing matches.
  QTest::newRow("empty key") << "" << "" << "";
}

void TstTreeViewController::getNode() {
  QFETCH(QString, key);
  QFETCH(QString, under);
  QFETCH(QString, label);
  const TreeViewController c(sample());
  // An empty "under" passes nullopt, meaning the whole tree is searched.
  const std::optional<Node> parent = under.isEmpty() ? std::nullopt : c.getNode(under);
  const std::optional<Node> n = c.getNode(key, parent);
  // An empty expected label stands for "no node found".
  QCOMPARE(n.has_value(), !label.isEmpty());
  if (n) QCOMPARE(n->label, label);
}

void TstTreeViewController::getParent_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QString>("under");
  QTest::addColumn<QString>("parentKey");  // "" for none

  // A top-level node answers itself instead of nullopt.
  QTest::newRow("top level gives itself") << "1" << "" << "1";
  QTest::newRow("top leaf gives itself") << "3" << "" << "3";
  // The answer is the direct parent "11", not the top-level ancestor "1".
  QTest::newRow("two levels down gives the direct parent") << "111" << "" << "11";
  QTest::newRow("second level") << "12" << "" << "1";
  QTest::newRow("unknown") << "999" << "" << "";
  QTest::newRow("with a parent given") << "211" << "21" << "21";
  // "21" sits directly under the given "2", so "2" is its parent.
  QTest::newRow("a child of the given parent") << "21" << "2" << "2";
}

void TstTreeViewController::getParent() {
  QFETCH(QString, key);
  QFETCH(QString, under);
  QFETCH(QString, parentKey);
  const TreeViewController c(sample());
  const std::optional<Node> parent = under.isEmpty() ? std::nullopt : c.getNode(under);
  const std::optional<Node> p = c.getParent(key, parent);
  QCOMPARE(p.has_value(), !parentKey.isEmpty());
  if (p) QCOMPARE(p->key, parentKey);
}

void TstTreeViewController::expandToNode_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QStringList>("expanded");

  QTest::newRow("unknown expands nothing") << "999" << QStringList{};
  QTest::newRow("top level alone") << "2" << QStringList{"2"};
  // The target is opened along with its ancestors: "211" opens "2", "21" and "211".
  QTest::newRow("third level and its ancestors") << "211" << QStringList{"2", "21", "211"};
  QTest::newRow("a leaf under the first branch") << "12" << QStringList{"1", "12"};
}

void TstTreeViewController::expandToNode() {
  QFETCH(QString, key);
  QFETCH(QStringList, expanded);
  QList<Node> base = sample();
  // Opens "3" (index 2) first, so each row also checks that expanding only adds flags and never
  // closes another node.
  base[2].expanded = true;  // another node's flag is kept
  // A selection is given so the test can check that withExpandToNode keeps it.
  const TreeViewController c(base, QStringLiteral("3"));
  // "3" was opened beforehand, so every row expects it on top of the row's own keys.
  QStringList want = expanded << "3";
  want.sort();
  // expandToNode gives back a node list and withExpandToNode gives back a controller; both must
  // set the same flags.
  QCOMPARE(expandedKeys(c.expandToNode(key)), want);
  const TreeViewController w = c.withExpandToNode(key);
  QCOMPARE(expandedKeys(w.children()), want);
  QCOMPARE(w.selectedKey(), std::optional<QString>(QStringLiteral("3")));
  // For an unknown key the whole serialized tree must match the input, not just its flags.
  if (key == "999") QCOMPARE(json(c.expandToNode(key)), json(base));
  // The labels and the structure stay.
  QCOMPARE(w.getNode("211")->label, QStringLiteral("n211"));
  QCOMPARE(w.getNode("1")->children.size(), 2);
}

void TstTreeViewController::toggleNode_data() {
  QTest::addColumn<QString>("key");
  QTest::addColumn<QStringList>("expanded");
  QTest::newRow("opens a closed top node") << "1" << QStringList{"1"};
  // Only the named node flips; its closed parent "2" stays closed.
  QTest::newRow("opens a nested node alone") << "21" << QStringList{"21"};
  // The flag flips even on a node that has no children.
  QTest::newRow("a leaf flag flips too") << "3" << QStringList{"3"};
  QTest::newRow("unknown changes nothing") << "999" << QStringList{};
}

void TstTreeViewController::toggleNode() {
  QFETCH(QString, key);
  QFETCH(QStringList, expanded);
  const TreeViewController c(sample());
  // toggleNode returns a node list, which copyWith turns into a new controller.
  const TreeViewController once = c.copyWith(c.toggleNode(key));
  QCOMPARE(expandedKeys(once.children()), expanded);
  // Toggling again closes the node, so no key is left open; for an unknown key both passes change
  // nothing.
  const TreeViewController twice = once.copyWith(once.toggleNode(key));
  QCOMPARE(expandedKeys(twice.children()), QStringList{});
}

void TstTreeViewController::updateNodeReplacesSubtree() {
  const TreeViewController c(sample());
  // Putting a leaf in place of "11" drops its children "111" and "112", while its sibling "12"
  // remains.
  const QList<Node> out = c.updateNode("11", leaf("11", 2));
  const TreeViewController after(out);
  QVERIFY(after.getNode("11"));
  QVERIFY(!after.getNode("11")->isParent());
  QVERIFY(!after.getNode("111"));  // the old subtree is gone
  QVERIFY(!after.getNode("112"));
  QVERIFY(after.getNode("12"));
  // Replacing below a given parent answers that parent's new child list.
  const QList<Node> kids = c.updateNode("211", leaf("x", 3), c.getNode("21"));
  QCOMPARE(kids.size(), 1);
  QCOMPARE(kids[0].key, QStringLiteral("x"));
  // An unknown key replaces nothing.
  QCOMPARE(json(c.updateNode("999", leaf("x", 1))), json(sample()));
}

void TstTreeViewController::duplicateKeys() {
  // Two nodes share key "k": one nested under "p" and one at the top level after "p".
  Node first = leaf("k", 2);
  first.label = "first";
  Node second = leaf("k", 1);
  second.label = "second";
  const TreeViewController c({branch("p", 1, {first}), second});
  // Depth first in display order: the nested one comes before the later top one.
  QCOMPARE(c.getNode("k")->label, QStringLiteral("first"));
  // getParent finds the nested match first, so the answer is "p", not the top-level node itself.
  QCOMPARE(c.getParent("k")->key, QStringLiteral("p"));
  Node repl = leaf("k", 9);
  repl.label = "new";
  // updateNode replaces every match, not only the first, so both positions read "new".
  const TreeViewController u(c.updateNode("k", repl));
  QCOMPARE(u.children()[0].children[0].label, QStringLiteral("new"));
  QCOMPARE(u.children()[1].label, QStringLiteral("new"));
  // Expanding to a duplicated key ends; the first match's ancestors open.
  const QList<Node> e = c.expandToNode("k");
  // e[0] is "p", which opens because the first match lies under it.
  QVERIFY(e[0].expanded);
}

void TstTreeViewController::selection_data() {
  QTest::addColumn<std::optional<QString>>("selected");
  QTest::addColumn<QString>("label");
  // Of the four rows, only the known key "112" yields a node; nullopt, an empty key and an unknown
  // key all give none.
  QTest::newRow("none") << std::optional<QString>() << "";
  QTest::newRow("empty key") << std::optional<QString>(QString()) << "";
  QTest::newRow("a leaf") << std::optional<QString>("112") << "n112";
  QTest::newRow("unknown") << std::optional<QString>("999") << "";
}

void TstTreeViewController::selection() {
  QFETCH(std::optional<QString>, selected);
  QFETCH(QString, label);
  const TreeViewController c(sample(), selected);
  const std::optional<Node> n = c.selectedNode();
  QCOMPARE(n.has_value(), !label.isEmpty());
  if (n) QCOMPARE(n->label, label);
  // copyWith keeps what is not given.
  const TreeViewController d = c.copyWith(std::nullopt, QStringLiteral("12"));
  QCOMPARE(d.selectedNode()->key, QStringLiteral("12"));
  QCOMPARE(d.children().size(), 4);
  // An empty list is a value, not an omission, so the children become empty while the selection
  // "12" is kept.
  QCOMPARE(d.copyWith(QList<Node>{}).selectedKey(), std::optional<QString>("12"));
}

void TstTreeViewController::receiverStaysUnchanged() {
  const TreeViewController c(sample(), QStringLiteral("1"));
  // Snapshot taken before calling every method that builds a changed tree; each must return new
  // data and leave the receiver's text unchanged.
  const QString before = c.toString();
  (void)c.toggleNode("1");
  (void)c.expandToNode("211");
  (void)c.updateNode("11", leaf("11", 2));
  (void)c.withExpandToNode("112");
  QCOMPARE(c.toString(), before);
}

void TstTreeViewController::maps() {
  // One open branch with one child, so each field of a single object can be checked.
  const TreeViewController c({branch("1", 1, {leaf("11", 2)}, true)});
  // toString is a JSON array with one object per top-level node.
  const QJsonArray arr = QJsonDocument::fromJson(c.toString().toUtf8()).array();
  QCOMPARE(arr.size(), 1);
  const QJsonObject top = arr[0].toObject();
  QCOMPARE(top["key"].toString(), QStringLiteral("1"));
  QCOMPARE(top["label"].toString(), QStringLiteral("n1"));
  // The icon is written as the glyph's numeric code.
  QCOMPARE(top["icon"].toInteger(), qint64(icons::glyph("widgets").code));
  // Unset colours are written as JSON null instead of being left out.
  QVERIFY(top["iconColor"].isNull());
  QVERIFY(top["selectedIconColor"].isNull());
  QCOMPARE(top["expanded"].toBool(), true);
  // "parent" holds the flag, not whether children exist, so it is false here despite the child.
  QCOMPARE(top["parent"].toBool(), false);
  QCOMPARE(top["data"].toInt(), 1);
  QCOMPARE(top["children"].toArray().size(), 1);
  QCOMPARE(top["children"].toArray()[0].toObject()["key"].toString(), QStringLiteral("11"));
  QCOMPARE(c.asMap().size(), 1);
  // Written as the maps are, field for field.
  const TreeViewController s(sample());
  // toString must equal the compact JSON of asMap, for the whole tree and for a single node, so
  // the two forms cannot drift apart.
  QCOMPARE(s.toString(),
           QString::fromUtf8(QJsonDocument(QJsonArray::fromVariantList(s.asMap())).toJson(QJsonDocument::Compact)));
  QCOMPARE(s.children().first().toString(),
           QString::fromUtf8(QJsonDocument(QJsonObject::fromVariantMap(s.children().first().asMap()))
                                 .toJson(QJsonDocument::Compact)));
}

void TstTreeViewController::nodeBasics() {
  Node p = leaf("4", 1);
  // Without children or the flag, isParent is false; setting the flag alone makes it true.
  QVERIFY(!p.isParent());
  p.parent = true;
  QVERIFY(p.isParent());
  // The first argument (children) is left out and the second sets expanded; p itself stays closed.
  const Node opened = p.copyWith(std::nullopt, true);
  QVERIFY(opened.expanded);
  QVERIFY(!p.expanded);
  QCOMPARE(opened.key, p.key);
  QVERIFY(opened.parent);
  const Node withKids = p.copyWith(QList<Node>{leaf("41", 2)});
  QCOMPARE(withKids.children.size(), 1);
  // A different child list makes two nodes unequal.
  QVERIFY(!(withKids == p));
  // copyWith with no arguments gives an equal node with the same hash.
  QVERIFY(p == p.copyWith());
  QCOMPARE(qHash(p), qHash(p.copyWith()));
  QVERIFY(!(opened == p));
}

// A chain as deep as a hostile reply holds: every walk answers, and the
// trees (the chain, its copies, the maps) go without a fault.
void TstTreeViewController::deepChain_data() {
  QTest::addColumn<int>("depth");
  QTest::newRow("30,000 levels") << 30000;
  QTest::newRow("100,000 levels") << 100000;
}

void TstTreeViewController::deepChain() {
  QFETCH(int, depth);
  // Keys count from "c0" at the top, so the deepest is "c<depth-1>" and its parent is
  // "c<depth-2>".
  const QString last = QStringLiteral("c%1").arg(depth - 1);
  const QString before = QStringLiteral("c%1").arg(depth - 2);
  const TreeViewController c(chain(depth), last);

  // The deepest node's data equals depth, for example 30000 for "c29999".
  QCOMPARE(c.getNode(last)->data.toInt(), depth);
  QCOMPARE(c.selectedNode()->key, last);
  QVERIFY(!c.getNode("missing"));
  QCOMPARE(c.getParent(last)->key, before);
  // "c0" is at the top level, so it answers itself.
  QCOMPARE(c.getParent("c0")->key, QStringLiteral("c0"));
  QVERIFY(!c.getParent("missing"));
  // Below a parent given.
  QCOMPARE(c.getNode(last, c.getNode("c1"))->key, last);

  Node repl = leaf(last, depth);
  repl.label = "new";
  const QList<Node> updated = c.updateNode(last, repl);
  const QStringList keys = chainKeys(updated);
  // The update keeps the whole chain: depth keys, ending in the replaced node.
  QCOMPARE(keys.size(), depth);
  QCOMPARE(keys.last(), last);
  QCOMPARE(TreeViewController(updated).getNode(last)->label, QStringLiteral("new"));
  QCOMPARE(c.getNode(last)->label, "n" + last);  // the receiver as it was

  bool allOpen = false;
  // Toggling returns the full chain and opens the deepest node.
  QCOMPARE(chainKeys(c.toggleNode(last)).size(), depth);
  QVERIFY(TreeViewController(c.toggleNode(last)).getNode(last)->expanded);
  // Expanding to the last node opens every level, the target included.
  QCOMPARE(chainKeys(c.expandToNode(last), &allOpen).size(), depth);
  QVERIFY(allOpen);
  QCOMPARE(chainKeys(c.withExpandToNode(before).children(), &allOpen).size(), depth);
  QVERIFY(!allOpen);  // the last one stays closed
  // An unknown key opens nothing, so even the top stays closed.
  QCOMPARE(c.expandToNode("missing").first().expanded, false);

  // The maps nest as deep as the tree.
  QVariantList maps = c.asMap();
  QCOMPARE(maps.size(), 1);
  int levels = 0;
  QString deepest;
  // Walks the nested maps in a loop; levels counts the steps down, so a chain of depth N gives
  // N-1.
  for (QVariantMap m = maps.first().toMap();; ++levels) {
    deepest = m.value("key").toString();
    const QVariantList kids = m.value("children").toList();
    if (kids.isEmpty()) break;
    QCOMPARE(kids.size(), 1);
    m = kids.first().toMap();
  }
  QCOMPARE(levels + 1, depth);
  QCOMPARE(deepest, last);
  // Wraps the list in a variant and clears the local copy before releasing; afterwards the variant
  // must be invalid, and a single released map must be empty.
  QVariant v(maps);
  maps.clear();
  Node::releaseMap(v);
  QVERIFY(!v.isValid());
  QVariantMap one = c.children().first().asMap();
  Node::releaseMap(one);
  QVERIFY(one.isEmpty());

  const QString text = c.toString();
  // QJsonObject writes keys in sorted order, so "children" comes first and the text opens with the
  // nesting; the top node's remaining fields, from "key" to "selectedIconColor", close it.
  QVERIFY(text.startsWith(QStringLiteral("[{\"children\":[{\"children\":[")));
  // One "key" per level.
  QCOMPARE(text.count(QStringLiteral("\"key\":")), depth);
  QVERIFY(text.endsWith(QStringLiteral("\"key\":\"c0\",\"label\":\"nc0\",\"parent\":false,\"selectedIconColor\":null}]")));
  // A freshly built chain hashes the same, so the hash depends only on content and finishes at
  // full depth.
  QCOMPARE(qHash(c.children().first()), qHash(chain(depth).first()));
}

QTEST_MAIN(TstTreeViewController)
#include "tst_tree_view_controller.moc"
