// The publish tab's categories and promotion slots against the dev backend:
// how the tags are sorted into chips and slots, the picker's level rule,
// the slot switches and the category promotion, and refusals that are said.
#include "common/frame/registry.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/treeview/tree_view.h"
#include "pages/hall/hall_fixture.h"
#include "pages/prod/pub/controller.h"
#include "pages/prod/pub/view.h"

#include <QDialog>
#include <QPushButton>

using namespace qor;
using halltest::calls;
using halltest::lastRequest;

namespace {

const QString kTag = QStringLiteral("pubcata");
const QString kAddTag = QStringLiteral("/qcata.Cata/AddTag");
const QString kDelTag = QStringLiteral("/qcata.Cata/DelTag");
const QString kSetTagInt = QStringLiteral("/qcata.Cata/SetTagInt");
const QString kRemove = QStringLiteral("/qcata.Mio/MioRemove");

}  // namespace

class ItstProdPubCata : public QObject {
  Q_OBJECT
  halltest::Hall hall;
  ProdPubPage* page = nullptr;

  ProdPubController* c() const { return Registry::tryFind<ProdPubController>(kTag); }
  bool open(const QString& id) { return halltest::openPub(hall, page, kTag, id); }
  bool idle() const { return c() && !c()->tagBusy(); }
  QStringList chips() const {
    QStringList out;
    for (auto* t : page->findChildren<TextWidget*>("PubChipLabel")) out << t->text();
    return out;
  }
  CheckWidget* box(const QString& name) const { return page->findChild<CheckWidget*>(name); }
  void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

 private slots:
  void initTestCase() { QVERIFY(hall.start()); }
  void cleanupTestCase() { hall.stop(); }
  void init() { hall.reset(); }

  // A promoted tag in an area is a slot; every other tag a chip.
  void tagsSortIntoChipsAndSlots_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QStringList>("chips");
    QTest::addColumn<bool>("promoted");
    QTest::addColumn<QList<bool>>("areas");
    QTest::newRow("category promoted, headline") << "2003" << QStringList{"入职体检"} << true
                                                 << QList<bool>{true, false, false};
    QTest::newRow("headline and eight-slot") << "2008" << QStringList{"维生素"} << true
                                             << QList<bool>{true, false, true};
    QTest::newRow("no tags") << "2011" << QStringList{} << false << QList<bool>{false, false, false};
  }
  void tagsSortIntoChipsAndSlots() {
    QFETCH(QString, id);
    QFETCH(QStringList, chips);
    QFETCH(bool, promoted);
    QFETCH(QList<bool>, areas);
    QVERIFY(open(id));
    QCOMPARE(this->chips(), chips);
    QCOMPARE(c()->isBanner, areas[0]);
    QCOMPARE(c()->isQuick2, areas[1]);
    QCOMPARE(c()->isQuick8, areas[2]);
    QCOMPARE(box("PubBanner")->value(), areas[0]);
    QCOMPARE(box("PubQuick2")->value(), areas[1]);
    QCOMPARE(box("PubQuick8")->value(), areas[2]);
    QCOMPARE(page->findChild<QWidget*>("PubBannerPic") != nullptr, areas[0]);
    QCOMPARE(page->findChild<TextWidget*>("PubCataHint") != nullptr, chips.isEmpty());
    QCOMPARE(box("PubCataAd") != nullptr, !chips.isEmpty());
    if (!chips.isEmpty()) {
      QCOMPARE(box("PubCataAd")->value(), promoted);
      QCOMPARE(page->findChild<QWidget*>("PubCataAdPic") != nullptr, promoted);
    }
    QVERIFY(page->findChild<QWidget*>("PubCataAdd"));
    QVERIFY(hall.shell.toasts().isEmpty());
    // Each chip's label stands in the chip's middle.
    for (auto* label : page->findChildren<TextWidget*>("PubChipLabel")) {
      QWidget* chip = label->parentWidget();
      QVERIFY(chip && chip->objectName() == "PubChip");
      QVERIFY2(qAbs(label->geometry().center().y() - chip->rect().center().y()) <= 1,
               qPrintable(label->text()));
    }
    if (!chips.isEmpty()) shelltest::snap(page->window(), "prod-pub", QSize());
  }

  // "添加" acts for a level-3 node only; a parent opens instead of being
  // selected. After the add, the added category is selected.
  void pickerAddsLevelThreeOnly() {
    QVERIFY(open("2011"));
    click(page->findChild<QWidget*>("PubCataAdd"));
    QDialog* dlg = nullptr;
    QTRY_VERIFY((dlg = page->window()->findChild<QDialog*>("PubCataPicker")));
    auto* tree = dlg->findChild<TreeView*>("PubCataTree");
    QCOMPARE(tree->rows().size(), 3);  // no root node here
    auto* add = dlg->findChild<QPushButton*>("PubPickerAdd");
    // Nothing selected, then a level-1 node: greyed and inert.
    const int before = calls(kAddTag).size();
    QVERIFY(add->property("greyed").toBool());
    click(add);
    c()->onNodeTap("101");
    QVERIFY(!c()->pickerCanAdd());
    click(add);
    QVERIFY(dlg->isVisible());
    QCOMPARE(calls(kAddTag).size(), before);
    // A tap on a parent row opens it.
    QTest::mouseClick(tree->rowOf("102")->labelPart(), Qt::LeftButton);
    QTRY_VERIFY(c()->treeCtl().getNode("102")->expanded);
    QTRY_VERIFY(tree->rowOf("114"));
    c()->onExpand("114", true);
    QTRY_VERIFY(tree->rowOf("127"));
    QTest::mouseClick(tree->rowOf("127")->labelPart(), Qt::LeftButton);
    QTRY_COMPARE(c()->treeCtl().selectedKey(), QString("127"));
    QVERIFY(!add->property("greyed").toBool());
    click(add);
    QTRY_VERIFY(idle() && chips() == QStringList{"维生素"});
    QCOMPARE(lastRequest(kAddTag),
             (QJsonObject{{"TP", "0"}, {"OID", "2011"}, {"OTP", "4"}, {"CID", "127"}}));
    QCOMPARE(c()->adIndex, 0);
    // Shown again, the picker keeps its selection.
    click(page->findChild<QWidget*>("PubCataAdd"));
    QDialog* again = nullptr;
    QTRY_VERIFY((again = page->window()->findChild<QDialog*>("PubCataPicker")) && again != dlg);
    QCOMPARE(c()->treeCtl().selectedKey(), QString("127"));
    again->reject();
  }

  // A refused add is said (it used to pass in silence); three chips hide the
  // add button.
  void refusedAddIsReported() {
    QVERIFY(open("2011"));
    hall.shell.displays.frames.clear();
    QVERIFY(!test::await(c()->_onAddTag(111, 0)));  // a level-2 category
    QCOMPARE(hall.shell.toasts(), QStringList{"添加标签失败:(5)只能选择三级分类"});
    for (qint64 cid : {124, 125})
      QVERIFY(test::await(c()->_onAddTag(cid, 0)));
    QTRY_COMPARE(chips().size(), 3);
    QVERIFY(!page->findChild<QWidget*>("PubCataAdd"));
    // Deleting one brings the button back and removes its picture.
    const int removes = calls(kRemove).size();
    click(page->findChildren<QWidget*>("PubChipDelete").first());
    QTRY_VERIFY(idle() && chips().size() == 2);
    QCOMPARE(calls(kRemove).size(), removes + 1);
    QVERIFY(page->findChild<QWidget*>("PubCataAdd"));
  }

  // A slot box adds the slot's tag, then removes it; while the call runs the
  // boxes are off, so a second click sends nothing.
  void slotSwitches() {
    QVERIFY(open("2011"));
    const int adds = calls(kAddTag).size();
    click(box("PubQuick2"));
    QVERIFY(c()->tagBusy());
    QTRY_VERIFY(!box("PubQuick2")->isEnabled());
    click(box("PubQuick2"));
    QTRY_VERIFY(idle() && c()->isQuick2);
    QCOMPARE(calls(kAddTag).size(), adds + 1);
    QCOMPARE(lastRequest(kAddTag),
             (QJsonObject{{"TP", "2"}, {"OID", "2011"}, {"OTP", "4"}, {"CID", "20"}}));
    QVERIFY(c()->idQuick2 > 0);
    QTRY_VERIFY(page->findChild<QWidget*>("PubQuick2Pic"));
    const QString tagId = QString::number(c()->idQuick2);
    click(box("PubQuick2"));
    QTRY_VERIFY(idle() && !c()->isQuick2);
    QCOMPARE(lastRequest(kDelTag), (QJsonObject{{"ID", tagId}}));
    QCOMPARE(lastRequest(kRemove),
             (QJsonObject{{"Bucketname", "qortag"}, {"Objectname", tagId + ".jpg"}}));
    QTRY_VERIFY(!page->findChild<QWidget*>("PubQuick2Pic"));
    // A failed delete keeps the slot.
    click(box("PubQuick8"));
    QTRY_VERIFY(idle() && c()->isQuick8);
    QCOMPARE(halltest::delTag(c()->idQuick8), 0);
    hall.shell.displays.frames.clear();
    click(box("PubQuick8"));
    QTRY_VERIFY(idle());
    QVERIFY(c()->isQuick8);
    QCOMPARE(hall.shell.errors(), QStringList{"删除标签失败:标签不存在"});
  }

  // The category promotion is the tag's TP; switched off, its picture goes.
  void categoryPromotion() {
    QVERIFY(open("2003"));
    QVERIFY(c()->isCataAd);
    const QString id = QString::number(c()->cataAd.first().id());
    click(box("PubCataAd"));
    QTRY_VERIFY(idle() && !c()->isCataAd);
    QCOMPARE(lastRequest(kSetTagInt), (QJsonObject{{"ID", id}, {"Key", "TP"}, {"Value", "0"}}));
    QCOMPARE(lastRequest(kRemove).value("Objectname").toString(), id + ".jpg");
    QTRY_VERIFY(!page->findChild<QWidget*>("PubCataAdPic"));
    click(box("PubCataAd"));
    QTRY_VERIFY(idle() && c()->isCataAd);
    QCOMPARE(lastRequest(kSetTagInt), (QJsonObject{{"ID", id}, {"Key", "TP"}, {"Value", "2"}}));
    QCOMPARE(c()->cataAd.first().tp(), 2);
    // Refused: the state stays and the error is said.
    halltest::injectFault(kSetTagInt, {{"ID", id}});
    hall.shell.displays.frames.clear();
    click(box("PubCataAd"));
    QTRY_VERIFY(idle());
    QVERIFY(c()->isCataAd);
    QCOMPARE(hall.shell.toasts(), QStringList{"保存分类标签失败:无法连接服务器，请稍后重试（injected failure）"});
  }

  // A promotion picture that does not reach the store is reported, and the
  // stored one shows again.
  void failedPictureUploadIsReported() {
    QVERIFY(open("2003"));
    QVERIFY(c()->isBanner);
    auto pick = std::make_shared<halltest::PickPicture>();
    setFileUi(pick);
    halltest::FailingUploads failing;
    hall.shell.displays.frames.clear();
    Task<> task = c()->onSetBannerPic();
    QVERIFY(halltest::saveCropPage());
    test::await(std::move(task));
    setFileUi(nullptr);
    QCOMPARE(failing.tried, 1);
    QCOMPARE(hall.shell.toasts(), QStringList{"广告图上传失败, 仍为原图"});
    QVERIFY(!c()->bannerLogo.isPicked());
    QCOMPARE(c()->bannerLogo.id(), c()->idBanner);
    QVERIFY(idle());
  }

  // A chain of categories as deep as a reply of megabytes holds: the tab
  // makes its picker's tree while the window goes on answering, and the
  // picker shows it, opened by keys and, by the model, down to the deepest
  // level the tree makes.
  void deepChainInThePicker_data() {
    QTest::addColumn<int>("depth");
    QTest::newRow("30,000 levels") << 30000;
    QTest::newRow("100,000 levels") << 100000;
  }
  void deepChainInThePicker() {
    QFETCH(int, depth);
    const auto key = [](int level) { return QString::number(1'000'000'000 + level - 1); };
    test::DevHost::setFaults({test::chainFault("/qcata.Cata/GetCata", depth)});
    halltest::LoopWatch watch;
    QVERIFY(open("2011"));
    QVERIFY(QTest::qWaitFor([&] { return c()->treeCtl().children().size() == 1; }, 60000));
    QVERIFY2(watch.turns > 0 && watch.longest < 1000, qPrintable(QString::number(watch.longest)));
    QCOMPARE(c()->treeCtl().getNode(key(depth))->data.toInt(), depth);
    QVERIFY(hall.shell.toasts().isEmpty());

    click(page->findChild<QWidget*>("PubCataAdd"));
    QDialog* dlg = nullptr;
    QTRY_VERIFY((dlg = page->window()->findChild<QDialog*>("PubCataPicker")));
    auto* tree = dlg->findChild<TreeView*>("PubCataTree");
    QCOMPARE(tree->rows().size(), 1);
    tree->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 9; ++i) QTest::keyClick(tree, Qt::Key_Right);
    QCOMPARE(tree->currentRow()->node().key, key(5));
    QTRY_VERIFY(c()->treeCtl().getNode(key(4))->expanded);
    // Opened to the deepest category by the model.
    c()->treeCtl.set(c()->treeCtl().withExpandToNode(key(depth)));
    QTRY_VERIFY(tree->rowOf(key(TreeView::kMaxDepth)));
    QVERIFY(!tree->rowOf(key(TreeView::kMaxDepth + 1)));
    QTest::keyClick(tree, Qt::Key_End);
    QCOMPARE(tree->currentRow()->node().key, key(TreeView::kMaxDepth));
    QTest::keyClick(tree, Qt::Key_Return);  // a leaf here: selected
    QTRY_COMPARE(c()->treeCtl().selectedKey(), key(TreeView::kMaxDepth));
    QVERIFY(!c()->pickerCanAdd());
    dlg->reject();
    QTRY_VERIFY(!page->window()->findChild<QDialog*>("PubCataPicker") ||
                !page->window()->findChild<QDialog*>("PubCataPicker")->isVisible());
  }
};

QTEST_MAIN(ItstProdPubCata)
#include "itst_prod_pub_cata.moc"
