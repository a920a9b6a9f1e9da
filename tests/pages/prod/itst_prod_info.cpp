// The product editor against the dev backend: the basic data as loaded, the
// save and its order, what another tab stored surviving a save, writes
// refused without a loaded record, failed picture uploads, carousel removal,
// unreadable stored documents, edits during a load, and the illustrations.
#include "common/models/logo.h"
#include "common/utils/file.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/logos_edit_widget.h"
#include "common/widgets/radio_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"
#include "pages/prod/info/base_page.h"
#include "pages/prod/markdown/markdown_text_input.h"
#include "prod_fixture.h"
#include "support/devhost.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <qcoro/qcorotimer.h>

using namespace qor;
using shelltest::calls;
using shelltest::lastRequest;

namespace {
const QString kGetProd = QStringLiteral("/qshop.Prod/GetProd");
const QString kSetProd = QStringLiteral("/qshop.Prod/SetProd");
const QString kDelProd = QStringLiteral("/qshop.Prod/DelProd");
const QString kMioRemove = QStringLiteral("/qcata.Mio/MioRemove");
const QString kGetPrefix = QStringLiteral("/qcata.Mio/GetPrefix");
}  // namespace

class ItstProdInfo : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  prodtest::Area area{shell};
  std::shared_ptr<prodtest::FakeDialogs> dialogs;
  QString picture;

  // Opens the editor of a product from the grid's route and waits for its load.
  ProdInfoController* openEditor(qint64 id, qint64 tp) {
    if (!area.open("13800000001", 1001, "康宁诊所")) return nullptr;
    (void)Nav::to(3, QStringLiteral("/info/%1/%2").arg(id).arg(tp));
    ProdInfoController* c = nullptr;
    [&] { QTRY_VERIFY((c = area.editor()) && !c->isLoading() && c->isReady()); }();
    [&] { QTRY_VERIFY(c && (c->isLoaded() || !shell.toasts().isEmpty())); }();
    QTest::qWait(50);
    return c;
  }

 private slots:
  void initTestCase() {
    QVERIFY(env.start());
    dialogs = std::make_shared<prodtest::FakeDialogs>();
    setFileUi(dialogs);
    picture = QDir::temp().filePath("prod_itst_picture.jpg");
    QFile f(picture);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(prodtest::jpeg());
  }
  void cleanupTestCase() {
    setFileUi(nullptr);
    env.stop();
  }
  void cleanup() { LogoInfo::setUploaderForTest({}); }

  // A service of an organisation: all four tabs, three review radios, only
  // "快递", and the address while the stored Exp is above 0.
  void serviceAsLoaded() {
    ProdInfoController* c = openEditor(2002, 2);
    QVERIFY(c && c->isLoaded());
    auto* page = qobject_cast<ProdInfoPage*>(area.top());
    QCOMPARE(page->tabs(), (QStringList{"基本资料", "申请填报", "发布", "反馈"}));
    QTRY_COMPARE(area.find<TextWidget>("ProdBaseTitle")->text(), QString("服务型，无物流有签收，用户须到指定地址自提"));
    QVERIFY(area.find<QWidget>("ProdAct1") && area.find<QWidget>("ProdAct3") && area.find<QWidget>("ProdAct2"));
    QVERIFY(area.find<RadioWidgetBase>("ProdAct3")->isSelected());
    QVERIFY(area.find<QWidget>("ProdExp0") && !area.find<QWidget>("ProdExp1"));
    QVERIFY(area.find<QWidget>("ProdAddr"));
    QCOMPARE(area.find<TitleInputWidget>("ProdName")->text(), QString("中医推拿理疗"));
    QCOMPARE(c->banners.list.size(), 2);
    QCOMPARE(c->listBodyPic, QStringList{"2002-302.jpg"});
    QVERIFY(c->markdown.startsWith("# 中医推拿理疗"));
    QVERIFY(shell.toasts().isEmpty());
    // "发布" shows the publish tab and is highlighted.
    QVERIFY(area.click("ProdTab_发布"));
    QTRY_COMPARE(page->currentTab()->objectName(), QString("ProdPubPage"));
    QTRY_VERIFY(area.find<QWidget>("ProdTab_发布")->property("selected").toBool());
    QCOMPARE(c->tabIndex, 2);
  }

  // The kind text of the route decides the tabs, not the stored kind.
  void tabsFollowTheRoute() {
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    (void)Nav::to(3, QStringLiteral("/info/2001"));
    QTRY_VERIFY(qobject_cast<ProdInfoPage*>(area.top()));
    QCOMPARE(qobject_cast<ProdInfoPage*>(area.top())->tabs(), (QStringList{"基本资料", "申请填报", "发布", "反馈"}));
  }

  // The save re-reads the record and replaces only this tab's fields: a
  // Stock that the publish tab stored meanwhile survives.
  void saveKeepsWhatAnotherTabStored() {
    ProdInfoController* c = openEditor(2003, 2);
    QVERIFY(c && c->isLoaded());
    qshop::ProdInfo other = prodtest::getProd(2003);
    other.set_stock(777);
    other.set_stat(0);
    QCOMPARE(prodtest::setProd(other), qint64(0));
    c->nameCtl.set("入职体检套餐（新）");
    c->tagsCtl.set(" 体检 ");
    const qsizetype from = shelltest::methods().size();
    QVERIFY(area.click("ProdSave"));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(shell.successes().size(), 1);
    // Read again before the write, within this save.
    const qsizetype reread = shelltest::methods().indexOf(kGetProd, from);
    const qsizetype written = shelltest::methods().indexOf(kSetProd, from);
    QVERIFY(reread >= from && reread < written);
    const QJsonObject sent = lastRequest(kSetProd);
    QCOMPARE(sent.value("Stock").toString(), QString("777"));
    QCOMPARE(sent.value("Alias").toString(), QString("入职体检套餐（新）"));
    QCOMPARE(sent.value("Tags").toString(), QString("体检"));
    const qshop::ProdInfo stored = prodtest::getProd(2003);
    QCOMPARE(stored.stock(), qint64(777));
    QCOMPARE(stored.stat(), qint64(0));
    QCOMPARE(QString::fromStdString(stored.alias()), QString("入职体检套餐（新）"));
    QCOMPARE(area.stack().size(), 2);  // an existing product's editor stays open
  }

  // The re-read answers no record: nothing is sent and the failure is reported.
  void failedReReadSendsNothing() {
    ProdInfoController* c = openEditor(2010, 2);
    QVERIFY(c && c->isLoaded());
    QCOMPARE(prodtest::delProd(2010), qint64(0));
    const int sets = calls(kSetProd).size();
    c->nameCtl.set("老年体检套餐B");
    QVERIFY(area.click("ProdSave"));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(calls(kSetProd).size(), sets);
    QCOMPARE(shell.errors().size(), 1);
    QVERIFY2(shell.errors().first().startsWith("商品保存失败, 重新读取商品失败:(4)"), qPrintable(shell.errors().first()));
    QCOMPARE(c->nameCtl(), QString("老年体检套餐B"));  // what was typed stays
  }

  // A failed load: its toast and, in the tab, the failure with "刷新" and no
  // form, save or delete; save and delete are refused until a load answered.
  void failedLoadRefusesWrites() {
    ProdInfoController* c = openEditor(99999, 2);
    QVERIFY(c && !c->isLoaded());
    QCOMPARE(shell.toasts().size(), 1);
    QVERIFY2(shell.toasts().first().startsWith("获取数据失败:(4)"), qPrintable(shell.toasts().first()));
    QTRY_VERIFY(area.find<TextWidget>("ProdLoadFailed"));
    QCOMPARE(area.find<TextWidget>("ProdLoadFailed")->text(), shell.toasts().first());
    QVERIFY(area.find<QWidget>("ProdLoadRetry"));
    for (const char* offered : {"ProdSave", "ProdDel", "ProdName", "ProdCover"})
      QVERIFY2(!area.find<QWidget>(offered) || !area.find<QWidget>(offered)->isVisible(), offered);
    const int sets = calls(kSetProd).size();
    const int dels = calls(kDelProd).size();
    c->nameCtl.set("有效的名称");
    test::await(c->onSave());
    test::await(c->onDel());
    QTRY_COMPARE(shell.toasts().size(), 3);
    QCOMPARE(shell.toasts().at(1), QString("商品未能加载，不能保存或删除"));
    QTest::qWait(100);
    QCOMPARE(calls(kSetProd).size(), sets);
    QCOMPARE(calls(kDelProd).size(), dels);
  }

  // While the load runs: writes are refused, and what is typed is kept when it ends.
  void editsDuringTheLoadAreKept() {
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    auto& c = Registry::put<ProdInfoController>(std::make_unique<ProdInfoController>("2002", "2"), "loadtest");
    auto load = c.initData();
    QVERIFY(c.isLoading());
    c.nameCtl.set("正在输入");
    c.onSelectExp(0);
    test::await(c.onSave());
    test::await(c.onDel());
    QCOMPARE(shell.toasts(), (QStringList{"商品正在加载，请稍候再试", "商品正在加载，请稍候再试"}));
    test::await(std::move(load));
    QVERIFY(c.isLoaded());
    QCOMPARE(c.nameCtl(), QString("正在输入"));
    QCOMPARE(c.tagsCtl(), QString("理疗,中医"));
    QCOMPARE(c.prod.exp(), qint64(0));  // chosen during the load, kept
    QCOMPARE(c.prod.act(), qint64(3));
    Registry::remove<ProdInfoController>("loadtest");
  }

  // Uploads that fail: reported; a new picture left out of Banner, a replaced
  // one kept under its name; a failed cover reported too.
  void failedUploadsAreReported() {
    ProdInfoController* c = openEditor(2007, 2);
    QVERIFY(c && c->isLoaded());
    const QStringList stored{QString::fromStdString(prodtest::getProd(2007).banner())};
    LogoInfo::setUploaderForTest([](QString, QString, QByteArray) -> Task<int> { co_return kMioFailed; });
    QList<LogoInfo> list = c->banners.list;
    const QString replacedName = list[0].fileName();
    list[0].setPicked("/tmp/a.jpg", prodtest::jpeg());
    LogoInfo fresh(QorOss::ban, 0, QString());
    fresh.setById(false);
    fresh.setPicked("/tmp/b.jpg", prodtest::jpeg());
    list << fresh;
    c->onRefreshBanner(list);
    c->logo.setPicked("/tmp/c.jpg", prodtest::jpeg());
    QVERIFY(area.click("ProdSave"));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(shell.successes().size(), 0);
    QCOMPARE(shell.errors(), QStringList{"商品已保存, 但3张图片上传失败, 请重新保存"});
    const QString banner = lastRequest(kSetProd).value("Banner").toString();
    QVERIFY(banner.contains(replacedName));
    QCOMPARE(LogosInfo::decode(QorOss::ban, banner)->list.size(), 2);
    QVERIFY(fresh.isPicked());  // tried again at the next save
    QCOMPARE(c->banners.list.size(), 3);
  }

  // A stored carousel picture that is removed stays in the store until a save without it succeeded.
  void removedPictureGoesAfterTheSave() {
    ProdInfoController* c = openEditor(2009, 3);
    QVERIFY(c && c->isLoaded());
    QCOMPARE(c->banners.list.size(), 2);
    const QString gone = c->banners.list[0].fileName();
    const QString file = test::DevHost::dataDir() + "/qorban/" + gone;
    QVERIFY(QFile::exists(file));
    c->onRefreshBanner({c->banners.list[1]});
    QTest::qWait(100);
    QVERIFY(QFile::exists(file));
    QCOMPARE(c->removedBanners(), QStringList{gone});
    QVERIFY(area.click("ProdSave"));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(shell.successes().size(), 1);
    QVERIFY(!QFile::exists(file));
    QVERIFY(!QString::fromStdString(prodtest::getProd(2009).banner()).contains(gone));
    QCOMPARE(lastRequest(kMioRemove).value("Objectname").toString(), gone);
  }

  // A Banner that is not a list of pictures: read-only, sent back unchanged.
  void unreadableBannerIsKept() {
    qshop::ProdInfo p = prodtest::getProd(2008);
    p.set_banner("{\"file\": oops");
    QCOMPARE(prodtest::setProd(p), qint64(0));
    ProdInfoController* c = openEditor(2008, 3);
    QVERIFY(c && c->isLoaded());
    QVERIFY(c->bannerUnreadable);
    QTRY_VERIFY(area.find<QWidget>("ProdBannerUnreadable"));
    QVERIFY(!area.find<QWidget>("ProdBanners"));
    c->nameCtl.set("复合维生素片B");
    QVERIFY(area.click("ProdSave"));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(shell.successes().size(), 1);
    QCOMPARE(lastRequest(kSetProd).value("Banner").toString(), QString("{\"file\": oops"));
    QCOMPARE(prodtest::getProd(2008).banner(), std::string("{\"file\": oops"));
  }

  // A body another client wrote, with CR LF line ends, a no-break space and a
  // line separator, saved after a click into it and a name typed, or after
  // an edit elsewhere in it: what the backend gets is the body as read, but
  // for the edit.
  void bodyIsSavedAsRead_data() {
    QTest::addColumn<QString>("typed");  // where and what
    QTest::addColumn<QString>("expected");
    const QString body = QString::fromUtf8("# 饮食\r\n\r\n少盐\u00a0少糖\u2028多蔬菜\r\n");
    QTest::newRow("a click") << "" << body;
    QTest::newRow("typed at the start") << "start 注:" << QString::fromUtf8("注:") + body;
    QTest::newRow("typed at the end") << "end 完" << body + QString::fromUtf8("完");
    QTest::newRow("typed in the middle")
        << "middle 、" << QString::fromUtf8("# 饮食\r\n\r\n少盐\u00a0少糖、\u2028多蔬菜\r\n");
  }
  void bodyIsSavedAsRead() {
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    const QString body = QString::fromUtf8("# 饮食\r\n\r\n少盐\u00a0少糖\u2028多蔬菜\r\n");
    qshop::ProdInfo p = prodtest::getProd(2006);
    p.set_alias("糖尿病饮食指南");
    p.set_body(body.toStdString());
    QCOMPARE(prodtest::setProd(p), qint64(0));
    ProdInfoController* c = openEditor(2006, 1);
    QVERIFY(c && c->isLoaded());
    auto* input = area.find<MarkdownTextInput>("MarkdownTextInput");
    QVERIFY(input);
    QPlainTextEdit* edit = input->editor();
    QTRY_COMPARE(input->text(), body);
    QTest::mouseClick(edit->viewport(), Qt::LeftButton, {}, QPoint(120, 22));  // past the end of the first line
    if (!typed.isEmpty()) {
      const QStringList t = typed.split(' ');
      QTextCursor at = edit->textCursor();
      if (t[0] == "start") at.movePosition(QTextCursor::Start);
      if (t[0] == "end") at.movePosition(QTextCursor::End);
      if (t[0] == "middle") at.setPosition(int(QString::fromUtf8("# 饮食\n\n少盐 少糖").size()));
      edit->setTextCursor(at);
      prodtest::typeText(edit, t[1]);
    }
    QLineEdit* name = area.find<TitleInputWidget>("ProdName")->field()->lineEdit();
    name->setFocus();
    name->end(false);
    prodtest::typeText(name, QString::fromUtf8("版"));
    QVERIFY(area.click("ProdSave"));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(shell.successes().size(), 1);
    const QJsonObject sent = lastRequest(kSetProd);
    QCOMPARE(sent.value("Alias").toString(), QString::fromUtf8("糖尿病饮食指南版"));
    QCOMPARE(sent.value("Body").toString(), expected);
    QCOMPARE(prodtest::getProd(2006).body(), expected.toStdString());
  }

  // Keys in the body that lead back to what it showed as read (an undo, a
  // cut pasted back) save the body as read; a span copied carries its
  // no-break space and separator where it is pasted.
  void bodyKeysGiveBackTheBodyAsRead_data() {
    QTest::addColumn<QString>("keys");  // as in play() below
    QTest::addColumn<QString>("expected");
    // Shown "# 饮食\n\n少盐 少糖\n多蔬菜\n": the CR LFs at 4, 5 and 15, the
    // no-break space at 8, the separator at 11.
    const QString body = QString::fromUtf8("# 饮食\r\n\r\n少盐\u00a0少糖\u2028多蔬菜\r\n");
    QTest::newRow("a CR LF deleted, undone") << "at 4 del undo" << body;
    QTest::newRow("a no-break space deleted, undone") << "at 8 del undo" << body;
    QTest::newRow("everything typed over, undone") << "all type x undo" << body;
    QTest::newRow("undone, redone, undone") << "at 15 del undo redo undo" << body;
    QTest::newRow("cut, pasted back") << "select 4 12 cut paste" << body;
    QTest::newRow("copied, pasted at the start")
        << "select 6 12 copy at 0 paste" << QString::fromUtf8("少盐\u00a0少糖\u2028") + body;
  }
  void bodyKeysGiveBackTheBodyAsRead() {
    QFETCH(QString, keys);
    QFETCH(QString, expected);
    const QString body = QString::fromUtf8("# 饮食\r\n\r\n少盐\u00a0少糖\u2028多蔬菜\r\n");
    qshop::ProdInfo p = prodtest::getProd(2006);
    p.set_alias("糖尿病饮食指南");
    p.set_body(body.toStdString());
    QCOMPARE(prodtest::setProd(p), qint64(0));
    ProdInfoController* c = openEditor(2006, 1);
    QVERIFY(c && c->isLoaded());
    auto* input = area.find<MarkdownTextInput>("MarkdownTextInput");
    QVERIFY(input);
    QPlainTextEdit* edit = input->editor();
    QTRY_COMPARE(input->text(), body);
    edit->setFocus();
    const QStringList k = keys.split(' ');
    auto caretAt = [&](int at, int to = -1) {
      QTextCursor cursor = edit->textCursor();
      cursor.setPosition(at);
      if (to >= 0) cursor.setPosition(to, QTextCursor::KeepAnchor);
      edit->setTextCursor(cursor);
    };
    for (int i = 0; i < k.size(); ++i) {
      const QString& w = k[i];
      if (w == "at") caretAt(k[++i].toInt());
      else if (w == "select") {
        const int from = k[++i].toInt();
        caretAt(from, k[++i].toInt());
      } else if (w == "del") QTest::keyClick(edit, Qt::Key_Delete);
      else if (w == "type") prodtest::typeText(edit, k[++i]);
      else if (w == "undo") QTest::keySequence(edit, QKeySequence::Undo);
      else if (w == "redo") QTest::keySequence(edit, QKeySequence::Redo);
      else if (w == "all") QTest::keySequence(edit, QKeySequence::SelectAll);
      else if (w == "cut") QTest::keySequence(edit, QKeySequence::Cut);
      else if (w == "copy") QTest::keySequence(edit, QKeySequence::Copy);
      else if (w == "paste") QTest::keySequence(edit, QKeySequence::Paste);
      else QFAIL(qPrintable("unknown key word " + w));
    }
    QLineEdit* name = area.find<TitleInputWidget>("ProdName")->field()->lineEdit();
    name->setFocus();
    name->end(false);
    prodtest::typeText(name, QString::fromUtf8("版"));
    QVERIFY(area.click("ProdSave"));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(shell.successes().size(), 1);
    const QJsonObject sent = lastRequest(kSetProd);
    QCOMPARE(sent.value("Alias").toString(), QString::fromUtf8("糖尿病饮食指南版"));
    QCOMPARE(sent.value("Body").toString(), expected);
    QCOMPARE(prodtest::getProd(2006).body(), expected.toStdString());
  }

  // A carousel another client wrote, with keys of its own in each entry and
  // spaces of its own: unchanged it goes back as written; after one picture
  // is removed the other keeps every key, in its order.
  void carouselKeepsWhatTheConsoleDoesNotKnow() {
    const QString stored = QString::fromUtf8(
        R"([ {"w": 640, "file": "k1.jpg", "alt": "正面"}, )"
        R"({"by": {"app": "x", "v": [1, 2]}, "file": "k2.jpg", "h": 2.5} ])");
    qshop::ProdInfo p = prodtest::getProd(2004);
    p.set_banner(stored.toStdString());
    QCOMPARE(prodtest::setProd(p), qint64(0));
    ProdInfoController* c = openEditor(2004, 3);
    QVERIFY(c && c->isLoaded());
    c->nameCtl.set("电子血压计（上臂式）");
    QVERIFY(area.click("ProdSave"));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(shell.successes().size(), 1);
    QCOMPARE(lastRequest(kSetProd).value("Banner").toString(), stored);

    auto* banners = area.find<LogosEditWidget>("ProdBanners");
    QVERIFY(banners);
    QCOMPARE(banners->logos().size(), 2);
    (void)banners->remove(0);
    QTRY_COMPARE(c->banners.list.size(), 1);
    QVERIFY(area.click("ProdSave"));
    QTRY_VERIFY(shell.quiet() && shell.successes().size() == 2);
    const QString kept = R"([{"by":{"app":"x","v":[1,2]},"file":"k2.jpg","h":2.5}])";
    QCOMPARE(lastRequest(kSetProd).value("Banner").toString(), kept);
    QCOMPARE(QString::fromStdString(prodtest::getProd(2004).banner()), kept);
  }

  // A stored carousel of more pictures than the editor holds: five tiles and
  // no add tile, a note of the others, and a save that deletes a shown one
  // writes the rest back in their order.
  void overlongBannerKeepsWhatIsNotShown() {
    LogosInfo stored;
    for (int i = 0; i < 12; ++i) stored.list << LogoInfo(QorOss::ban, 0, QStringLiteral("many-%1.jpg").arg(i));
    qshop::ProdInfo p = prodtest::getProd(2005);
    p.set_banner(stored.encode().toStdString());
    QCOMPARE(prodtest::setProd(p), qint64(0));
    ProdInfoController* c = openEditor(2005, 3);
    QVERIFY(c && c->isLoaded());
    auto* banners = area.find<LogosEditWidget>("ProdBanners");
    QVERIFY(banners);
    QCOMPARE(banners->tiles().size(), 5);
    QVERIFY(!banners->addTile());
    QCOMPARE(area.find<TextWidget>("ProdBannerHidden")->text(), QString("另有 7 张轮播图未显示, 保存时保持原样"));
    // Deleting the first picture brings the sixth into view.
    (void)banners->remove(0);
    QTRY_COMPARE(area.find<TextWidget>("ProdBannerHidden")->text(), QString("另有 6 张轮播图未显示, 保存时保持原样"));
    banners = area.find<LogosEditWidget>("ProdBanners");
    QCOMPARE(banners->logos().size(), 11);
    QCOMPARE(banners->tiles().size(), 5);
    QCOMPARE(banners->tiles()[4]->objectName(), QString("picture4"));
    QVERIFY(area.click("ProdSave"));
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(shell.successes().size(), 1);
    stored.list.removeFirst();
    QCOMPARE(QString::fromStdString(prodtest::getProd(2005).banner()), stored.encode());
  }

  // Illustrations: an upload never reuses a listed name and is selected;
  // inserting appends the image line; a failed upload is reported and not
  // inserted; a failed listing uploads nothing; deleting keeps the edits.
  void illustrations() {
    ProdInfoController* c = openEditor(2002, 2);
    QVERIFY(c && c->isLoaded());
    QCOMPARE(c->listBodyPic, QStringList{"2002-302.jpg"});
    QStringList uploaded;
    LogoInfo::setUploaderForTest([&uploaded](QString bucket, QString name, QByteArray bytes) -> Task<int> {
      uploaded << name;
      co_return co_await byte2Mio(bucket, name, bytes);
    });
    dialogs->path = picture;
    test::await(c->onAddPic());
    QCOMPARE(uploaded.size(), 1);
    QVERIFY(uploaded[0].startsWith("2002-") && uploaded[0] != "2002-302.jpg");
    QCOMPARE(c->selectedBodyPic, uploaded[0]);
    QVERIFY(c->listBodyPic.contains(uploaded[0]));
    const QSet<QString> taken(c->listBodyPic.begin(), c->listBodyPic.end());

    c->nameCtl.set("未保存的名称");
    c->onInsertPic();
    c->onInsertPic();
    const QString line = "\n![图](" + LogoInfo(QorOss::ban, 0, uploaded[0]).url() + ")";
    QVERIFY(c->markdown.endsWith(line + line));
    QCOMPARE(c->bodyCtl(), c->markdown);

    // A failed upload.
    LogoInfo::setUploaderForTest([](QString, QString, QByteArray) -> Task<int> { co_return kMioFailed; });
    const QString before = c->markdown;
    test::await(c->onAddPic());
    QVERIFY(!shell.toasts().isEmpty());
    QCOMPARE(shell.toasts().last(), QString("插图上传失败"));
    c->onInsertPic();
    QCOMPARE(c->markdown, before);

    // A crop ratio that cannot be read: nothing is uploaded, and the toast says why.
    {
      int tries = 0;
      LogoInfo::setUploaderForTest([&tries](QString, QString, QByteArray) -> Task<int> {
        ++tries;
        co_return kMioStored;
      });
      c->onSetCrop(1);
      c->ratioCtl.set("1.2.3");
      test::await(c->onAddPic());
      QCOMPARE(tries, 0);
      QVERIFY(!shell.toasts().isEmpty());
      QCOMPARE(shell.toasts().last(), QString("宽高比不是数字, 比如: 0.2, 0.5, 1, 2, 3"));
      c->onSetCrop(0);
      c->ratioCtl.set("1");
    }

    // One change of the illustrations at a time: while an upload is under
    // way, a second add uploads nothing, a drop removes nothing, and the add
    // control is off until the first has ended.
    {
      int tries = 0;
      LogoInfo::setUploaderForTest([&tries](QString, QString, QByteArray) -> Task<int> {
        ++tries;
        QTimer late;
        late.setSingleShot(true);
        late.start(500);
        co_await late;
        co_return kMioStored;
      });
      auto first = c->onAddPic();
      QTRY_COMPARE(tries, 1);
      QVERIFY(c->pics.running(c->gid));
      auto* add = shelltest::shown<QWidget>(shell.window(), "ProdBodyPicAdd");
      QVERIFY(add && !add->isEnabled());
      const int removes0 = calls(kMioRemove).size();
      test::await(c->onAddPic());
      test::await(c->onDropPic(QStringLiteral("2002-302.jpg")));
      QCOMPARE(tries, 1);
      QCOMPARE(calls(kMioRemove).size(), removes0);
      test::await(std::move(first));
      QVERIFY(!c->pics.running(c->gid));
      QTRY_VERIFY(shelltest::shown<QWidget>(shell.window(), "ProdBodyPicAdd") &&
                  shelltest::shown<QWidget>(shell.window(), "ProdBodyPicAdd")->isEnabled());
    }

    // A failed listing: nothing is uploaded.
    c->listingOk = false;
    int attempts = 0;
    LogoInfo::setUploaderForTest([&attempts](QString, QString, QByteArray) -> Task<int> {
      ++attempts;
      co_return kMioStored;
    });
    const int opened = dialogs->opened;
    test::await(c->onAddPic());
    QCOMPARE(attempts, 0);
    QCOMPARE(dialogs->opened, opened);
    QVERIFY(!shell.toasts().isEmpty());
    QCOMPARE(shell.toasts().last(), QString("插图列表未能读取, 暂不能添加插图"));
    LogoInfo::setUploaderForTest({});

    // Deleting one keeps what was typed.
    const int removes = calls(kMioRemove).size();
    test::await(c->onDropPic(uploaded[0]));
    QCOMPARE(calls(kMioRemove).size(), removes + 1);
    QVERIFY(!c->listBodyPic.contains(uploaded[0]));
    QCOMPARE(c->nameCtl(), QString("未保存的名称"));
    QCOMPARE(c->markdown, before);
    Q_UNUSED(taken);
  }

  // Last: the backend goes away. A save and a delete are reported as failed,
  // the overlay goes and the typed text stays.
  // With the backend gone: the failed writes are reported, what was typed
  // stays, and the cover shown stays shown (no placeholder as if it were lost).
  void writesFailingInTheTransportAreReported() {
    const LogoInfo stored(QorOss::goods, 2012);
    const QString folder = test::DevHost::dataDir() + "/" + stored.bucket();
    QVERIFY(QDir().mkpath(folder));
    QFile cover(folder + "/" + stored.file());
    QVERIFY(cover.open(QIODevice::WriteOnly));
    cover.write(prodtest::jpeg());
    cover.close();
    ProdInfoController* c = openEditor(2012, 3);
    QVERIFY(c && c->isLoaded());
    auto shownCover = [this] {
      auto* a = area.find<AvatarWidget>("ProdCover");
      return a && a->isVisible() ? a : nullptr;
    };
    QTRY_VERIFY(shownCover() && shownCover()->state() == AvatarWidget::State::loaded);
    test::DevHost::stop();
    c->nameCtl.set("断网时的名称");
    QVERIFY(area.click("ProdSave"));
    QTRY_VERIFY_WITH_TIMEOUT(shell.quiet() && !shell.errors().isEmpty(), 20000);
    QVERIFY2(shell.errors().last().startsWith("商品保存失败:"), qPrintable(shell.errors().last()));
    // A cover fetched again would fail now: it is the one shown before.
    QTRY_VERIFY(shownCover() && shownCover()->state() != AvatarWidget::State::loading);
    QCOMPARE(shownCover()->state(), AvatarWidget::State::loaded);
    QVERIFY(shownCover()->shownAsset().isEmpty());
    QVERIFY(area.click("ProdDel"));
    QTRY_VERIFY_WITH_TIMEOUT(shell.quiet() && shell.errors().size() == 2, 20000);
    QVERIFY2(shell.errors().last().startsWith("删除商品失败:"), qPrintable(shell.errors().last()));
    QCOMPARE(c->nameCtl(), QString("断网时的名称"));
    QVERIFY(!c->isDeleted());
  }
};

QTEST_MAIN(ItstProdInfo)
#include "itst_prod_info.moc"
