// The category tree editor against the dev backend: the first load, the
// context menu by level, the selection after add and delete, the editor's
// change flags and the save, a refused save that keeps the kept record, and
// the tree used from the keyboard.
#include "common/extension/ex_focus.h"
#include "common/frame/registry.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/treeview/tree_view.h"
#include "hall_fixture.h"
#include "pages/hall/cata/controller.h"
#include "pages/hall/cata/view.h"

#include <QAction>
#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QScopeGuard>
#include <QWindow>
#include "common/widgets/check_widget.h"

using namespace qor;
using halltest::calls;
using halltest::lastRequest;

namespace {

const QString kGetCata = QStringLiteral("/qcata.Cata/GetCata");
const QString kGetAd = QStringLiteral("/qcata.Cata/GetAd");
const QString kSetCata = QStringLiteral("/qcata.Cata/SetCata");
const QString kAddCata = QStringLiteral("/qcata.Cata/AddCata");

bool anyExpanded(const QList<Node>& nodes) {
  for (const Node& n : nodes)
    if (n.expanded || anyExpanded(n.children)) return true;
  return false;
}

}  // namespace

class ItstHallCata : public QObject {
  Q_OBJECT
  halltest::Hall hall;
  CataPage* page = nullptr;

  CataController* c() const { return Registry::tryFind<CataController>(); }
  QStringList menuItems() {
    std::unique_ptr<QMenu> m(page->makeMenu());
    QStringList out;
    for (QAction* a : m->actions())
      if (!a->isSeparator()) out << a->text();
    return out;
  }
  void trigger(const QString& item) {
    QMenu* m = page->makeMenu(page);
    for (QAction* a : m->actions())
      if (a->text() == item) a->trigger();
    m->deleteLater();
  }
  // The category menu on screen now, none when none shows.
  QMenu* shownMenu() const {
    for (QMenu* m : page->findChildren<QMenu*>("CataMenu"))
      if (m->isVisible()) return m;
    return nullptr;
  }
  static QStringList itemsOf(QMenu* m) {
    QStringList out;
    for (QAction* a : m->actions())
      if (!a->isSeparator()) out << a->text();
    return out;
  }
  // The page shown in a window of its own, active, the tree with focus,
  // `selected` selected and the keyboard's ring on `ring`.
  void ringOn(const QString& ring, const QString& selected) {
    page = hall.host_(new CataPage);
    QVERIFY(QTest::qWaitFor([this] { return idle() && !c()->nodes.isEmpty(); }, 5000));
    QWidget* w = hall.window.get();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    tap(selected);
    TreeView* tree = page->tree();
    tree->setFocus(Qt::TabFocusReason);
    tree->setCurrentKey(ring);
    QVERIFY(tree->currentRow());
    QCOMPARE(tree->currentRow()->node().key, ring);
    QCOMPARE(c()->treeCtl.selectedKey(), selected);
  }
  bool idle() const { return c() && !c()->treeBusy() && !c()->pager.busy(); }
  void tap(const QString& key) {
    c()->onCataTap(key);
    QVERIFY(QTest::qWaitFor([this] { return idle(); }, 5000));
  }
  QLineEdit* nameField() const {
    auto* in = page->findChild<InputWidget*>("CataName");
    return in ? in->field()->lineEdit() : nullptr;
  }
  void type(const QString& text) {
    QLineEdit* l = nameField();
    l->setFocus();
    l->selectAll();
    QTest::keyClick(l, Qt::Key_Backspace);
    // As an input method commits it (key clicks carry Latin-1 only).
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(l, &commit);
  }
  bool saveShown() const {
    auto* b = page->findChild<ButtonWidget*>("CataSave");
    return b && b->isVisibleTo(page);
  }

 private slots:
  void initTestCase() { QVERIFY(hall.start()); }
  void cleanupTestCase() { hall.stop(); }
  void init() { hall.shell.displays.frames.clear(); }

  // First visit: the tree, then the entries of "所有对象"; the root comes last.
  void firstVisitLoadsTreeThenEntries() {
    const int from = int(shelltest::callLog().size());
    page = hall.host_(new CataPage);
    QTRY_VERIFY(idle() && !c()->nodes.isEmpty());
    QTRY_COMPARE(shelltest::methods(from), (QStringList{kGetCata, kGetAd}));
    QCOMPARE(lastRequest(kGetCata), (QJsonObject{{"Pub", "1"}}));
    QStringList top;
    for (const Node& n : c()->nodes) top << n.label;
    QCOMPARE(top, (QStringList{"健康服务", "健康商品", "健康知识", "所有对象"}));
    const Node& root = c()->nodes.last();
    QCOMPARE(root.key, QString("0"));
    QCOMPARE(root.icon, icons::glyph("folder_zip"));
    QCOMPARE(c()->nodes.first().icon, icons::glyph("folder_open"));
    QCOMPARE(c()->treeCtl.getNode("121")->icon, icons::glyph("folder"));
    QCOMPARE(c()->treeCtl.getNode("121")->data.toInt(), 3);
    // Closed nodes have no rows yet.
    QVERIFY(page->tree()->rowOf("101"));
    QVERIFY(!page->tree()->rowOf("121"));
    QVERIFY(!page->editor()->findChild<InputWidget*>("CataName")->isVisibleTo(page));
  }

  // The menu offers what the selected node's level allows; the editor shows
  // icon, quick entry and state for a leaf of level 3 only.
  void menuAndEditorByLevel_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<bool>("details");
    QTest::newRow("root") << "0" << QStringList{"加根分类", "刷新"} << false;
    QTest::newRow("level 1") << "101" << QStringList{"加根分类", "加子分类", "删除", "刷新"} << false;
    QTest::newRow("level 2") << "111" << QStringList{"加根分类", "加子分类", "删除", "刷新"} << false;
    QTest::newRow("level 3") << "121" << QStringList{"加根分类", "删除", "刷新"} << true;
  }
  void menuAndEditorByLevel() {
    QFETCH(QString, key);
    QFETCH(QStringList, items);
    QFETCH(bool, details);
    tap(key);
    QCOMPARE(menuItems(), items);
    auto* d = page->findChild<QWidget*>("CataDetails");
    QCOMPARE(d->isVisibleTo(page), details);
    if (details) {
      QVERIFY(page->findChild<QWidget*>("CataQuick"));
      QVERIFY(page->findChild<QWidget*>("CataIcon"));
    }
    QCOMPARE(lastRequest(kGetAd).value("CID").toString(), key);
  }

  // After an add the new category is selected and shown; after a delete its
  // parent, with the tree collapsed.
  void addAndDeleteMoveTheSelection() {
    tap("111");
    trigger("加子分类");
    QTRY_VERIFY(idle() && c()->cataId > 128);
    const QString added = QString::number(c()->cataId);
    QCOMPARE(c()->treeCtl.selectedKey(), added);
    const auto node = c()->treeCtl.getNode(added);
    QVERIFY(node);
    QCOMPARE(node->label, QString("新增节点"));
    QCOMPARE(node->data.toInt(), 3);
    QVERIFY(c()->treeCtl.getNode("111")->expanded);
    QVERIFY(c()->treeCtl.getNode("101")->expanded);
    QTRY_VERIFY(page->tree()->rowOf(added));
    QCOMPARE(nameField()->text(), QString("新增节点"));

    trigger("删除");
    QTRY_VERIFY(idle() && c()->cataId == 111);
    QCOMPARE(c()->treeCtl.selectedKey(), QString("111"));
    QVERIFY(!c()->treeCtl.getNode(added));
    QVERIFY(!anyExpanded(c()->treeCtl.children()));

    // A root category: before "所有对象"; deleted, the root is selected.
    trigger("加根分类");
    QTRY_VERIFY(idle() && c()->cataId > 128);
    QCOMPARE(c()->nodes.last().key, QString("0"));
    QCOMPARE(c()->nodes.at(c()->nodes.size() - 2).key, QString::number(c()->cataId));
    trigger("删除");
    QTRY_VERIFY(idle() && c()->cataId == 0);
    QVERIFY(hall.shell.toasts().isEmpty());
  }

  void refusedTreeChangesAreReported_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("toast");
    QTest::newRow("delete a parent") << "101" << "删除" << "删除分类失败:(5)请先删除下级分类";
  }
  void refusedTreeChangesAreReported() {
    QFETCH(QString, key);
    QFETCH(QString, item);
    QFETCH(QString, toast);
    tap(key);
    trigger(item);
    QTRY_VERIFY(idle());
    QTRY_COMPARE(hall.shell.toasts(), QStringList{toast});
    QCOMPARE(c()->cataId, key.toLongLong());
  }

  // The save button follows the differences from the kept record; the save
  // stores the trimmed name and the marking time, and redraws the tree.
  void editorFlagsAndSave() {
    tap("121");
    QVERIFY(!saveShown());
    type("入职体检X");
    QVERIFY(saveShown());
    type("入职体检");
    QVERIFY(!saveShown());
    type(" 入职体检 ");  // only spaces differ: still a change
    QVERIFY(saveShown());
    type("入职体检");
    auto* quick = page->findChild<QWidget*>("CataQuick");
    QTest::mouseClick(quick, Qt::LeftButton);
    QVERIFY(saveShown());
    QTest::mouseClick(page->findChild<QWidget*>("CataQuick"), Qt::LeftButton);
    QVERIFY(!saveShown());

    type("  入职体检套餐 ");
    QTest::mouseClick(page->findChild<QWidget*>("CataQuick"), Qt::LeftButton);
    const qint64 before = QDateTime::currentSecsSinceEpoch();
    QTest::mouseClick(page->findChild<ButtonWidget*>("CataSave"), Qt::LeftButton);
    QTRY_VERIFY(idle() && shelltest::Shell::quiet());
    const QJsonObject sent = lastRequest(kSetCata);
    QCOMPARE(sent.value("ID").toString(), QString("121"));
    QCOMPARE(sent.value("ParentID").toString(), QString("111"));
    QCOMPARE(sent.value("Alias").toString(), QString("入职体检套餐"));
    QCOMPARE(sent.value("Stat").toString(), QString("1"));
    QVERIFY(sent.value("Hat").toString().toLongLong() >= before);
    QCOMPARE(hall.shell.displays.texts(LoadingState::Kind::progress), QStringList{"保存分类..."});
    QCOMPARE(hall.shell.successes().size(), 1);
    QVERIFY(!saveShown());
    QCOMPARE(c()->treeCtl.getNode("121")->icon, icons::glyph("folder_special"));
    QCOMPARE(c()->treeCtl.getNode("121")->label, QString("入职体检套餐"));
    QCOMPARE(nameField()->text(), QString("入职体检套餐"));
    // Renaming a quick entry keeps the time of its first marking.
    const QString marked = sent.value("Hat").toString();
    QTest::qWait(1100);
    type("入职体检");
    QTest::mouseClick(page->findChild<ButtonWidget*>("CataSave"), Qt::LeftButton);
    QTRY_VERIFY(idle() && shelltest::Shell::quiet());
    QCOMPARE(lastRequest(kSetCata).value("Hat").toString(), marked);
    QCOMPARE(lastRequest(kSetCata).value("Alias").toString(), QString("入职体检"));
  }

  // The editor has room for "保存" from the start: when it appears nothing
  // moves, so a second click where the first one was lands on "首页快捷" again.
  void quickEntryStaysPutWhenSaveAppears() {
    tap("121");
    QVERIFY(!saveShown());
    auto boxRect = [this] {
      for (auto* q : page->findChildren<CheckWidget*>("CataQuick"))
        if (q->isVisibleTo(page)) return QRect(q->box()->mapTo(page, QPoint(0, 0)), q->box()->size());
      return QRect();
    };
    auto clickAt = [this](QPoint p) {
      QWidget* w = page->childAt(p);
      QVERIFY2(w, "nothing under the click");
      QTest::mouseClick(w, Qt::LeftButton, {}, w->mapFrom(page, p));
    };
    shelltest::Shell::settle();
    const QRect before = boxRect();
    QVERIFY(before.isValid());
    const bool was = c()->isQuick;
    clickAt(before.center());
    QTRY_COMPARE(c()->isQuick, !was);
    QVERIFY(saveShown());
    shelltest::Shell::settle();
    QCOMPARE(boxRect(), before);
    // "保存" lies inside the editor, clear of the rows above it.
    auto* save = page->findChild<ButtonWidget*>("CataSave");
    const QRect saveRect(save->mapTo(page->editor(), QPoint(0, 0)), save->size());
    auto* stat = page->findChild<QWidget*>("CataOnline");
    QVERIFY(stat);
    const int statBottom = stat->mapTo(page->editor(), QPoint(0, stat->height())).y();
    const QString where = QString("保存 at %1..%2, the state row ends at %3, the editor is %4 high")
                              .arg(saveRect.top()).arg(saveRect.bottom()).arg(statBottom)
                              .arg(page->editor()->height());
    QVERIFY2(page->editor()->rect().contains(saveRect), qPrintable(where));
    QVERIFY2(statBottom <= saveRect.top(), qPrintable(where));
    clickAt(before.center());
    QTRY_COMPARE(c()->isQuick, was);
    QVERIFY(!saveShown());
  }

  // A refused save: the error names the code, the kept record is unchanged
  // and the flags stay set, so the edit can be sent again.
  void refusedSaveKeepsTheRecord() {
    tap("122");
    const std::string kept = c()->cataMap.value(122).alias();
    type("   ");
    QVERIFY(saveShown());
    QTest::mouseClick(page->findChild<ButtonWidget*>("CataSave"), Qt::LeftButton);
    QTRY_VERIFY(idle() && shelltest::Shell::quiet());
    QCOMPARE(hall.shell.errors(), QStringList{"保存分类失败:(5)分类名称不能为空"});
    QCOMPARE(c()->cataMap.value(122).alias(), kept);
    QVERIFY(saveShown());
    QVERIFY(c()->nameChanged);
    // In the transport: the same, with the reason.
    hall.shell.displays.frames.clear();
    halltest::injectFault(kSetCata, {{"ID", "122"}});
    type("老年体检B");
    QTest::mouseClick(page->findChild<ButtonWidget*>("CataSave"), Qt::LeftButton);
    QTRY_VERIFY(idle() && shelltest::Shell::quiet());
    halltest::clearFaults();
    QCOMPARE(hall.shell.errors(), QStringList{"保存失败:无法连接服务器，请稍后重试（injected failure）"});
    QCOMPARE(c()->cataMap.value(122).alias(), kept);
    QVERIFY(saveShown());
  }

  // An icon that does not reach the store is reported; the stored one shows again.
  void failedIconUploadIsReported() {
    tap("124");
    auto pick = std::make_shared<halltest::PickPicture>();
    setFileUi(pick);
    halltest::FailingUploads failing;
    hall.shell.displays.frames.clear();
    Task<> task = c()->onChangLogo();
    QVERIFY(halltest::saveCropPage());
    test::await(std::move(task));
    setFileUi(nullptr);
    QCOMPARE(failing.tried, 1);
    QCOMPARE(hall.shell.toasts(), QStringList{"分类图标上传失败"});
    QVERIFY(!c()->logo.isPicked());
    QCOMPARE(c()->logo.id(), 124);
  }

  // A 1 MB category name: the tree shows all its rows, the row shows the
  // start of the name while the record keeps it whole, and the window goes
  // on answering input: a tap on another row selects it, a tap on the long
  // one fills the editor without a change to save.
  void hugeNameKeepsTheTreeUsable() {
    constexpr qint64 kBytes = 1 << 20;
    test::DevHost::setFaults({test::longTextFault(kGetCata, "Alias", kBytes)});
    const auto restore = qScopeGuard([this] {
      halltest::clearFaults();
      trigger("刷新");
      QVERIFY(QTest::qWaitFor([this] { return idle(); }, 5000));
    });
    trigger("刷新");
    qint64 longId = 0;
    QTRY_VERIFY(idle() && [&] {
      for (auto it = c()->cataMap.cbegin(); it != c()->cataMap.cend(); ++it)
        if (qint64(it.value().alias().size()) == kBytes) longId = it.key();
      return longId != 0;
    }());
    const QString longKey = QString::number(longId);
    QVERIFY2(c()->treeCtl.getNode(longKey) && c()->treeCtl.getNode(longKey)->data.toInt() == 1,
             "the first record is a top-level category");
    QStringList top;
    for (TreeNode* r : page->tree()->rows()) top << r->node().key;
    QCOMPARE(top.size(), 4);
    QCOMPARE(top.last(), QString("0"));
    TreeNode* longRow = page->tree()->rowOf(longKey);
    QVERIFY(longRow);
    QCOMPARE(longRow->labelText()->text().toUtf8().size(), kBytes);
    QVERIFY(longRow->labelText()->shownText().size() <= TextWidget::kMaxShownChars + 1);
    QVERIFY(longRow->labelText()->shownText().endsWith(QChar(0x2026)));
    // Another row answers a tap, as a person gives it.
    const QString other = top.at(top.indexOf(longKey) == 0 ? 1 : 0);
    QWidget* label = page->tree()->rowOf(other)->labelPart();
    QTest::mouseClick(label, Qt::LeftButton, {}, label->rect().center());
    QTRY_COMPARE(c()->cataId, other.toLongLong());
    QTRY_VERIFY(idle());
    // The long row too: the editor holds the whole name, and nothing to save.
    QWidget* longLabel = page->tree()->rowOf(longKey)->labelPart();
    QTest::mouseClick(longLabel, Qt::LeftButton, {}, QPoint(20, 10));
    QTRY_COMPARE(c()->cataId, longId);
    QTRY_VERIFY(idle());
    QVERIFY(!c()->nameChanged);
    QVERIFY(!saveShown());
    QVERIFY(hall.shell.toasts().isEmpty());
  }

  // Keyboard only: Tab reaches the tree; Right opens a category and goes to
  // its first child, Enter selects it as a tap does (the editor and the
  // entries follow), Left goes up and closes, Space selects.
  void keyboardWalksTheTree() {
    page = hall.host_(new CataPage);
    QTRY_VERIFY(idle() && !c()->nodes.isEmpty());
    QWidget* w = hall.window.get();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    TreeView* tree = page->tree();
    const QList<QWidget*> stops = ex::tabStops(page);
    QVERIFY(stops.contains(tree));
    QVERIFY(stops.first() != tree);
    stops.first()->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 30 && !tree->hasFocus(); ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(tree->hasFocus());
    auto current = [tree] { return tree->currentRow() ? tree->currentRow()->node().key : QString(); };
    auto opened = [this](const QString& key) { return c()->treeCtl.getNode(key)->expanded; };

    QTest::keyClick(tree, Qt::Key_Home);
    QCOMPARE(current(), QString("101"));
    if (opened("101")) {
      QTest::keyClick(tree, Qt::Key_Left);
      QTRY_VERIFY(!opened("101"));
    }
    QTest::keyClick(tree, Qt::Key_Right);
    QTRY_VERIFY(opened("101"));
    QTRY_VERIFY(!tree->rowOf("101")->childRows().isEmpty());
    QTest::keyClick(tree, Qt::Key_Right);
    const Node child = tree->rowOf("101")->childRows().first()->node();
    QCOMPARE(current(), child.key);
    QTest::keyClick(tree, Qt::Key_Return);
    QTRY_VERIFY(idle() && c()->cataId == child.key.toLongLong());
    QCOMPARE(c()->treeCtl.selectedKey(), child.key);
    QCOMPARE(lastRequest(kGetAd).value("CID").toString(), child.key);
    QTRY_COMPARE(nameField()->text(), child.label);
    QVERIFY(tree->hasFocus());
    QVERIFY(tree->rowOf(child.key)->isSelected());

    if (tree->rowOf(child.key)->isOpen()) {  // an open child closes first
      QTest::keyClick(tree, Qt::Key_Left);
      QTRY_VERIFY(!opened(child.key));
      QCOMPARE(current(), child.key);
    }
    QTest::keyClick(tree, Qt::Key_Left);
    QCOMPARE(current(), QString("101"));
    QTest::keyClick(tree, Qt::Key_Left);
    QTRY_VERIFY(!opened("101"));
    QTest::keyClick(tree, Qt::Key_Down);
    const QString next = current();
    QCOMPARE(next, c()->nodes.at(1).key);
    QTest::keyClick(tree, Qt::Key_Space);
    QTRY_VERIFY(idle() && c()->cataId == next.toLongLong());
    QCOMPARE(lastRequest(kGetAd).value("CID").toString(), next);
  }

  // The Menu key and Shift+F10 open the menu of the row with the keyboard's
  // ring, not of the row selected elsewhere: that row is selected first (the
  // editor and the entries follow), the menu lists its items in their order,
  // and "加子分类" adds under it.
  void menuByKeyIsTheRingRowsMenu_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("ring");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("items");
    const QStringList full{"加根分类", "加子分类", "删除", "刷新"};
    QTest::newRow("Shift+F10, ring on a top category") << int(Qt::Key_F10) << "101" << "0" << full;
    QTest::newRow("Menu key, ring on a top category") << int(Qt::Key_Menu) << "101" << "0" << full;
    QTest::newRow("Shift+F10, ring on the root") << int(Qt::Key_F10) << "0" << "102" << QStringList{"加根分类", "刷新"};
    QTest::newRow("Menu key, ring on the row selected") << int(Qt::Key_Menu) << "102" << "102" << full;
  }
  void menuByKeyIsTheRingRowsMenu() {
    QFETCH(int, key);
    QFETCH(QString, ring);
    QFETCH(QString, selected);
    QFETCH(QStringList, items);
    ringOn(ring, selected);
    if (QTest::currentTestFailed()) return;
    QWindow* win = hall.window->windowHandle();
    QTest::keyClick(win, Qt::Key(key), key == Qt::Key_F10 ? Qt::ShiftModifier : Qt::NoModifier);
    QTRY_VERIFY(shownMenu());
    QMenu* menu = shownMenu();
    QCOMPARE(itemsOf(menu), items);
    QCOMPARE(c()->treeCtl.selectedKey(), ring);
    QCOMPARE(c()->cataId, ring.toLongLong());
    QVERIFY(page->tree()->rowOf(ring)->isSelected());
    QTRY_VERIFY(idle());
    QCOMPARE(lastRequest(kGetAd).value("CID").toString(), ring);
    if (!items.contains("加子分类")) {
      menu->close();
      return;
    }
    const int added = int(calls(kAddCata).size());
    QAction* child = menu->findChild<QAction*>("CataAddChild");
    QVERIFY(child);
    child->trigger();
    QVERIFY(!menu->isVisible());
    QTRY_COMPARE(int(calls(kAddCata).size()), added + 1);
    QTRY_VERIFY(idle() && c()->cataId > 128);
    QCOMPARE(lastRequest(kAddCata).value("ParentID").toString(), ring);
    QCOMPARE(c()->treeCtl.getParent(QString::number(c()->cataId))->key, ring);
    trigger("删除");  // the tree as it was
    QTRY_VERIFY(idle() && c()->cataId == ring.toLongLong());
    QVERIFY(hall.shell.toasts().isEmpty());
  }

  // A right click keeps to the row selected: the menu is that row's, and the
  // row clicked is neither selected nor given the ring.
  void rightClickKeepsTheSelectedRowsMenu() {
    ringOn("101", "0");
    if (QTest::currentTestFailed()) return;
    TreeView* tree = page->tree();
    QWidget* label = tree->rowOf("102")->labelPart();
    QWindow* win = hall.window->windowHandle();
    QTest::mouseClick(win, Qt::RightButton, {}, label->mapTo(hall.window.get(), label->rect().center()));
    QTRY_VERIFY(shownMenu());
    QMenu* menu = shownMenu();
    QCOMPARE(itemsOf(menu), (QStringList{"加根分类", "刷新"}));
    QCOMPARE(c()->treeCtl.selectedKey(), QString("0"));
    QCOMPARE(c()->cataId, 0);
    QCOMPARE(tree->currentRow()->node().key, QString("101"));
    menu->close();
  }

  // A chain of categories as deep as a reply of megabytes holds: the tree is
  // made and shown while the window goes on answering; the keyboard opens and
  // selects deep in it, and a reload opened to its deepest category shows
  // the rows down to the deepest level the tree makes.
  void deepChainIsShownAndWalked_data() {
    QTest::addColumn<int>("depth");
    QTest::newRow("30,000 levels") << 30000;
    QTest::newRow("100,000 levels") << 100000;
  }
  void deepChainIsShownAndWalked() {
    QFETCH(int, depth);
    const auto key = [](int level) { return QString::number(1'000'000'000 + level - 1); };
    test::DevHost::setFaults({test::chainFault(kGetCata, depth)});
    const auto restore = qScopeGuard([this] {
      halltest::clearFaults();
      trigger("刷新");
      QVERIFY(QTest::qWaitFor([this] { return idle(); }, 20000));
      tap("0");
    });
    auto watch = std::make_unique<halltest::LoopWatch>();
    trigger("刷新");
    QVERIFY(QTest::qWaitFor([&] { return idle() && c()->cataMap.contains(key(depth).toLongLong()); }, 60000));
    QVERIFY2(watch->turns > 0 && watch->longest < 1000, qPrintable(QString::number(watch->longest)));
    QCOMPARE(c()->treeCtl.getNode(key(depth))->data.toInt(), depth);
    QCOMPARE(c()->treeCtl.getParent(key(depth))->key, key(depth - 1));
    QCOMPARE(page->tree()->rows().size(), 2);  // the chain's top, then the root

    // Right opens, Right again goes down: ten levels, then Enter selects.
    TreeView* tree = page->tree();
    tree->setFocus(Qt::TabFocusReason);
    tree->setCurrentKey(key(1));
    for (int i = 0; i < 19; ++i) QTest::keyClick(tree, Qt::Key_Right);
    QCOMPARE(tree->currentRow()->node().key, key(10));
    QTest::keyClick(tree, Qt::Key_Return);
    QTRY_COMPARE(c()->cataId, key(10).toLongLong());
    QVERIFY(QTest::qWaitFor([this] { return idle(); }, 20000));
    QCOMPARE(nameField()->text(), QString::fromStdString(c()->cataMap.value(c()->cataId).alias()));

    // The deepest selected, then reloaded: opened all the way down.
    tap(key(depth));
    watch = std::make_unique<halltest::LoopWatch>();
    trigger("刷新");
    QVERIFY(QTest::qWaitFor([this] { return idle(); }, 60000));
    QVERIFY(QTest::qWaitFor([&] { return tree->rowOf(key(TreeView::kMaxDepth)) != nullptr; }, 20000));
    QVERIFY2(watch->longest < 1000, qPrintable(QString::number(watch->longest)));
    QVERIFY(c()->treeCtl.getNode(key(depth - 1))->expanded);
    QVERIFY(!tree->rowOf(key(TreeView::kMaxDepth + 1)));
    QVERIFY(!tree->rowOf(key(TreeView::kMaxDepth))->expander());
    tree->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tree, Qt::Key_End);
    QCOMPARE(tree->currentRow()->node().key, QString("0"));
    QTest::keyClick(tree, Qt::Key_Up);  // the last row shown above the root
    QCOMPARE(tree->currentRow()->node().key, key(TreeView::kMaxDepth));
    QTest::keyClick(tree, Qt::Key_Left);
    QCOMPARE(tree->currentRow()->node().key, key(TreeView::kMaxDepth - 1));
    QVERIFY(hall.shell.toasts().isEmpty());
  }
};

QTEST_MAIN(ItstHallCata)
#include "itst_hall_cata.moc"
