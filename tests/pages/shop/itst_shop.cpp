// The organisation area against the dev backend: the grid in the platform
// and in an organisation, the keyword, the editor's save, add, cover upload
// and delete, and the editor reached from the organisation chooser.
#include "common/frame/navigator.h"
#include "common/models/shop_info.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/title_input_widget.h"
#include "pages/shop/index/controller.h"
#include "pages/shop/info/controller.h"
#include "pages/shop/index/view.h"
#include "pages/shop/info/view.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include <QScrollArea>
#include "pages/shop/shop_nav_page.h"
#include "pages/system/shell_fixture.h"
#include "support/devhost.h"

#include <QApplication>
#include <QBuffer>
#include <QMainWindow>
#include <QDialog>
#include <QImage>
#include <QJsonObject>
#include <QLineEdit>

using namespace qor;
using shelltest::calls;
using shelltest::shown;
using shelltest::snap;
using Kind = LoadingState::Kind;

namespace {
const bool kNoStackDump = qputenv("QTEST_DISABLE_STACK_DUMP", "1");
const QString kGetMyShop = QStringLiteral("/qshop.Shop/GetMyShop");

// What the picture uploads of a test answer, and what they were asked to store.
int gUploadResult = 0;
QStringList gUploads;
Task<int> fakeUpload(QString bucket, QString name, QByteArray bytes) {
  gUploads << bucket + "/" + name;
  co_return gUploadResult;
}

QByteArray jpeg() {
  QImage img(40, 40, QImage::Format_RGB32);
  img.fill(Qt::darkCyan);
  QByteArray out;
  QBuffer buf(&out);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "JPG");
  return out;
}

Task<Reply<qshop::BaseResp>> delShopCall(qshop::IDReq r) { co_return co_await QorShop::to().delShop(r); }
Task<Reply<qshop::BaseResp>> setShopCall(qshop::ShopInfo r) { co_return co_await QorShop::to().setShop(r); }
template <class Req>
qint64 direct(Req req, Task<Reply<qshop::BaseResp>> (*fn)(Req)) {
  auto r = test::await(fn(std::move(req)));
  return r.ok() ? r->code() : -1;
}

}  // namespace

class ItstShop : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;

  ShopNavPage* area() const { return qobject_cast<ShopNavPage*>(shell.screen()); }
  QWidget* top() const {
    if (shell.screen() && shell.screen()->objectName() == "ShopInfoPage") return shell.screen();
    return shelltest::areaTop(area());
  }
  QStringList stack() const { return Nav::nested(5) ? Nav::nested(5)->stack() : QStringList(); }
  template <class W = QWidget>
  W* onTop(const QString& name) const {
    return shown<W>(top(), name);
  }
  void click(QWidget* w) {
    QVERIFY(w);
    QTest::mouseClick(w, Qt::LeftButton);
  }
  // Types `text` as one key press (QTest's key clicks know ASCII only).
  static void keys(QWidget* w, const QString& text) {
    QTest::sendKeyEvent(QTest::Press, w, Qt::Key_unknown, text, Qt::NoModifier);
    QTest::sendKeyEvent(QTest::Release, w, Qt::Key_unknown, text, Qt::NoModifier);
  }

  QStringList cards() const {
    QStringList out;
    if (QWidget* t = top())
      for (auto* w : t->findChildren<ShopLogoWidget*>())
        if (w->isVisibleTo(t)) out << QString::fromStdString(w->shop().alias());
    return out;
  }
  ShopLogoWidget* card(const QString& alias) const {
    if (QWidget* t = top())
      for (auto* w : t->findChildren<ShopLogoWidget*>())
        if (w->isVisibleTo(t) && QString::fromStdString(w->shop().alias()) == alias) return w;
    return nullptr;
  }
  ShopInfoController* editor() const {
    auto* p = qobject_cast<ShopInfoPage*>(top());
    return p ? p->controller() : nullptr;
  }
  void type(const QString& field, const QString& text) {
    // A rebuilt form shows from the event loop.
    QTRY_VERIFY(onTop<TitleInputWidget>(field));
    QLineEdit* edit = onTop<TitleInputWidget>(field)->field()->lineEdit();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    keys(edit, text);
  }
  QString fieldText(const QString& field) const {
    auto* w = onTop<TitleInputWidget>(field);
    return w ? w->text() : QStringLiteral("<none>");
  }

  // Logs in, chooses the organisation and opens the organisation area.
  bool open(qint64 sid, const QString& alias, int expected) {
    if (!shelltest::enterAt(shell, "13366472024", sid, alias, "/shop")) return false;
    if (!area() || !area()->granted()) return false;
    if (QTest::qWaitFor([&] { return cards().size() == expected; }, 5000)) return true;
    qWarning() << "cards" << cards() << shell.toasts();
    return false;
  }
  // Opens the editor of the card and waits for its fields.
  bool edit(const QString& alias) {
    ShopLogoWidget* c = card(alias);
    if (!c) return false;
    QTest::mouseClick(c->card(), Qt::LeftButton);
    return QTest::qWaitFor([&] { return fieldText("ShopInfoName") == alias; }, 5000);
  }

 private slots:
  void initTestCase() {
    QVERIFY(env.start());
    LogoInfo::setUploaderForTest(&fakeUpload);
  }
  void cleanupTestCase() {
    LogoInfo::setUploaderForTest({});
    env.stop();
  }
  void init() {
    gUploadResult = 0;
    gUploads.clear();
  }

  // The platform pages through the organisations by keyword, 20 a page; the
  // end of the data is learnt from the failing next page.
  void platformGridPages() {
    QVERIFY(open(0, "平台", 3));
    QCOMPARE(cards(), (QStringList{"康宁诊所", "益生药房", "安心体检中心"}));
    QVERIFY(onTop("ShopAdd"));
    const auto first = calls(kGetMyShop).first()["request"].toObject();
    QCOMPARE(first["Page"].toString(), QString("1"));
    QCOMPARE(first["PageSize"].toString(), QString("20"));
    QVERIFY(!first.contains("TP"));
    // Asking for the next page, as a person does at the end of the grid.
    auto* page = qobject_cast<ShopIndexPage*>(top());
    QVERIFY(page);
    QTRY_COMPARE(page->list()->footer()->text(), QString("加载更多"));
    click(page->list()->footer());
    QTRY_VERIFY_WITH_TIMEOUT(calls(kGetMyShop).size() >= 2, 3000);
    QCOMPARE(calls(kGetMyShop).at(1)["request"].toObject()["Page"].toString(), QString("2"));
    QTRY_COMPARE(shell.toasts(), QStringList{"获取数据失败:(4)没有数据"});
    QCOMPARE(cards().size(), 3);
    snap(shell.window(), "shop-list");
  }

  // The keyword loads once typing pauses; a trailing blank is no change.
  void keywordLoadsOnce() {
    QVERIFY(open(0, "平台", 3));
    QTest::qWait(100);
    const int before = calls(kGetMyShop).size();
    auto* key = onTop<InputWidget>("ShopKeyword");
    QVERIFY(key);
    keys(key->field()->lineEdit(), "益生");
    QTRY_COMPARE(cards(), QStringList{"益生药房"});
    const auto all = calls(kGetMyShop);
    QCOMPARE(all.at(before)["request"].toObject()["Keyword"].toString(), QString("益生"));
    const int after = all.size();
    QTest::keyClick(key->field()->lineEdit(), Qt::Key_Space);
    QTest::qWait(800);
    QCOMPARE(calls(kGetMyShop).size(), after);
    // "会员" reloads from page 1.
    click(onTop<CheckWidget>("ShopMember"));
    QTRY_VERIFY(calls(kGetMyShop).size() > after);
    QCOMPARE(calls(kGetMyShop).at(after)["request"].toObject()["Page"].toString(), QString("1"));
    QTRY_VERIFY(onTop<CheckWidget>("ShopMember")->value());
  }

  // Any other organisation: its own card alone, however often it loads.
  void organisationShowsItself() {
    QVERIFY(open(1001, "康宁诊所", 1));
    QVERIFY(!onTop("ShopAdd"));
    QCOMPARE(calls("/qshop.Shop/GetShop").last()["request"].toObject()["ID"].toString(),
             QString("1001"));
    const int loads = calls("/qshop.Shop/GetShop").size();
    click(onTop<ButtonWidget>("ShopRefresh"));
    QTRY_VERIFY(calls("/qshop.Shop/GetShop").size() > loads);
    QTest::qWait(200);
    QCOMPARE(cards(), QStringList{"康宁诊所"});
    QVERIFY(calls("/qshop.Shop/GetShop").size() <= loads + 2);
  }

  // By keys alone: Tab reaches the card and Enter opens the editor with the
  // focus in it; an address typed, "保存" reached by Tab and pressed by Enter
  // is what the backend receives; Enter on "删除" opens the warning with the
  // focus in it, and Enter on "取消" closes it, deleting nothing.
  void keyboardOnly() {
    QVERIFY(open(1001, "康宁诊所", 1));
    QMainWindow* w = shell.window();
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    auto on = [](QWidget* target) {
      QWidget* f = QApplication::focusWidget();
      return target && f && (f == target || target->isAncestorOf(f));
    };
    auto tabTo = [&](QWidget* target) {
      for (int i = 0; i < 40 && !on(target); ++i) {
        QWidget* f = QApplication::focusWidget();
        QTest::keyClick(f ? f : w, Qt::Key_Tab);
      }
      return on(target);
    };
    QVERIFY(tabTo(card("康宁诊所")->card()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(stack(), (QStringList{"/index", "/info"}));
    QTRY_COMPARE(fieldText("ShopInfoName"), QString("康宁诊所"));
    QTRY_VERIFY(on(top()));
    QLineEdit* addr = onTop<TitleInputWidget>("ShopInfoAddr")->field()->lineEdit();
    QVERIFY(tabTo(addr));
    addr->selectAll();
    QTest::keyClick(addr, Qt::Key_Delete);
    keys(addr, "北京市键盘路");
    QVERIFY(tabTo(onTop<ButtonWidget>("ShopInfoSave")));
    const int sets = calls("/qshop.Shop/SetShop").size();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(calls("/qshop.Shop/SetShop").size(), sets + 1);
    const auto set = calls("/qshop.Shop/SetShop").last()["request"].toObject();
    QCOMPARE(set["ID"].toString(), QString("1001"));
    QVERIFY2(set["Info"].toString().contains("\"addr\":\"北京市键盘路\""), qPrintable(set["Info"].toString()));
    QTRY_COMPARE(stack(), QStringList{"/index"});
    QTRY_VERIFY(card("康宁诊所"));
    // Saved and back on the grid: the keyboard is on the card that was
    // opened, and Tab moves on from it.
    QVERIFY(QTest::qWaitFor([] { return shelltest::Shell::quiet(); }, 10000));
    QTRY_VERIFY2(on(card("康宁诊所")->card()), qPrintable(QApplication::focusWidget()
                                                             ? QApplication::focusWidget()->objectName()
                                                             : QString("nothing")));
    {
      QWidget* before = QApplication::focusWidget();
      QTest::keyClick(before, Qt::Key_Tab);
      QVERIFY(QApplication::focusWidget() && QApplication::focusWidget() != before);
    }

    // The warning, from a grid opened afresh.
    QVERIFY(open(1001, "康宁诊所", 1));
    w = shell.window();
    w->show();
    QApplication::setActiveWindow(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    QVERIFY(tabTo(card("康宁诊所")->card()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(fieldText("ShopInfoName"), QString("康宁诊所"));
    QVERIFY(tabTo(onTop<ButtonWidget>("ShopInfoDelete")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QDialog* dlg = nullptr;
    QTRY_VERIFY((dlg = w->findChild<QDialog*>("ShopDeleteDialog")) && dlg->isVisible());
    QTRY_VERIFY(on(dlg));
    auto* cancel = dlg->findChild<ButtonWidget*>("ShopDeleteCancel");
    for (int i = 0; i < 4 && !on(cancel); ++i) QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QVERIFY(on(cancel));
    const int dels = calls("/qshop.Shop/DelShop").size();
    QPointer<QDialog> guard(dlg);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!guard);
    QCOMPARE(calls("/qshop.Shop/DelShop").size(), dels);
    QCOMPARE(stack(), (QStringList{"/index", "/info"}));
    // Back in the editor, on "删除", which opened the warning.
    QTRY_VERIFY2(on(onTop<ButtonWidget>("ShopInfoDelete")),
                 qPrintable(QApplication::focusWidget() ? QApplication::focusWidget()->objectName()
                                                        : QString("nothing")));
  }

  // Saving sends the record as it came with only the name and the owner
  // details changed, then returns to the grid, which reloads.
  void saveSendsTheRecordAsReceived() {
    QVERIFY(open(0, "平台", 3));
    QVERIFY(edit("康宁诊所"));
    QCOMPARE(stack(), (QStringList{"/index", "/info"}));
    QVERIFY(onTop("ShopInfoDelete"));
    QVERIFY(!onTop("ShopInfoClose"));
    QCOMPARE(fieldText("ShopInfoFull"), QString("北京康宁诊所有限公司"));
    snap(shell.window(), "shop-editor");
    type("ShopInfoName", "康宁诊所二");
    type("ShopInfoAddr", "  北京市新地址  ");
    const int loads = calls(kGetMyShop).size();
    click(onTop<ButtonWidget>("ShopInfoSave"));
    QTRY_COMPARE(stack(), QStringList{"/index"});
    // The success toast follows the overlay's toast delay.
    QTRY_COMPARE(shell.successes(), QStringList{"Success"});
    const auto set = calls("/qshop.Shop/SetShop").last()["request"].toObject();
    QCOMPARE(set["ID"].toString(), QString("1001"));
    QCOMPARE(set["Alias"].toString(), QString("康宁诊所二"));
    for (const char* key : {"TP", "Waiter", "City", "Owner", "Stat", "CreateAt"})
      QVERIFY2(set.contains(key), key);
    const QString info = set["Info"].toString();
    QVERIFY(info.startsWith("{\"name\":\"北京康宁诊所有限公司\",\"owner\":"));
    QVERIFY(info.contains("\"addr\":\"北京市新地址\",\"idno\":"));
    QVERIFY(info.contains("\"idpic\":\"\",\"phone\":"));
    QVERIFY(gUploads.isEmpty());
    QTRY_VERIFY(calls(kGetMyShop).size() > loads);
    // The grid asks for page 1 again (a next page it asked for meanwhile is dropped).
    auto reloaded = [&] {
      const auto all = calls(kGetMyShop);
      for (int i = loads; i < all.size(); ++i)
        if (all[i]["request"].toObject()["Page"].toString() == "1") return true;
      return false;
    };
    QTRY_VERIFY(reloaded());
    QTRY_VERIFY(cards().contains("康宁诊所二"));
  }

  // A refused save keeps the editor and what was typed.
  void refusedSaveStays() {
    QVERIFY(open(0, "平台", 3));
    QVERIFY(edit("益生药房"));
    qshop::IDReq gone;
    gone.set_id(1002);
    QCOMPARE(direct(gone, &delShopCall), qint64(0));
    type("ShopInfoName", "益生药房新");
    click(onTop<ButtonWidget>("ShopInfoSave"));
    QTRY_COMPARE(shell.errors(), QStringList{"保存失败"});
    QTRY_VERIFY(shelltest::Shell::quiet());
    QCOMPARE(stack(), (QStringList{"/index", "/info"}));
    QCOMPARE(fieldText("ShopInfoName"), QString("益生药房新"));
  }

  // The name is required, 2 to 20 characters; nothing is sent otherwise.
  void nameIsChecked() {
    QVERIFY(open(0, "平台", 2));
    click(onTop<ButtonWidget>("ShopAdd"));
    QTRY_VERIFY(onTop("ShopInfoClose") && editor()->isReady());
    QVERIFY(!onTop("ShopInfoDelete"));
    const int adds = calls("/qshop.Shop/AddShop").size();
    type("ShopInfoName", "新");
    click(onTop<ButtonWidget>("ShopInfoSave"));
    QTRY_COMPARE(onTop<TitleInputWidget>("ShopInfoName")->errorText(), QString("最少2位"));
    type("ShopInfoName", QString(21, QChar('a')));
    QCOMPARE(fieldText("ShopInfoName"), QString(20, QChar('a')));
    QTest::qWait(100);
    QCOMPARE(calls("/qshop.Shop/AddShop").size(), adds);
    click(onTop<ButtonWidget>("ShopInfoClose"));
    QTRY_COMPARE(stack(), QStringList{"/index"});
  }

  // A new organisation is added with its owner; without a picked cover
  // nothing is uploaded.
  void addNewOrganisation() {
    QVERIFY(open(0, "平台", 2));
    click(onTop<ButtonWidget>("ShopAdd"));
    QTRY_VERIFY(onTop("ShopInfoClose") && editor()->isReady());
    type("ShopInfoName", "新开诊所");
    click(onTop<ButtonWidget>("ShopInfoSave"));
    QTRY_COMPARE(stack(), QStringList{"/index"});
    const auto add = calls("/qshop.Shop/AddShop").last()["request"].toObject();
    QCOMPARE(add["ID"].toString(), QString("-1"));
    QCOMPARE(add["Owner"].toString(), QString("1"));
    QCOMPARE(add["Info"].toString(),
             QString("{\"name\":\"\",\"owner\":\"\",\"addr\":\"\",\"idno\":\"\",\"idpic\":\"\","
                     "\"phone\":\"\"}"));
    QVERIFY(gUploads.isEmpty());
    QTRY_VERIFY(cards().contains("新开诊所"));
  }

  // A failed cover upload after an add is reported and keeps the editor with
  // the picture picked; the record is no longer new, so the next save is a
  // save in place that uploads the picture again.
  void failedUploadIsRetriedInPlace() {
    QVERIFY(open(0, "平台", 3));
    click(onTop<ButtonWidget>("ShopAdd"));
    QTRY_VERIFY(editor() && editor()->isReady());
    editor()->logo.setPicked("/tmp/cover.jpg", jpeg());
    type("ShopInfoName", "封面诊所");
    gUploadResult = -3;
    const int adds = calls("/qshop.Shop/AddShop").size();
    click(onTop<ButtonWidget>("ShopInfoSave"));
    QTRY_VERIFY(!shell.errors().isEmpty());
    QCOMPARE(shell.errors(), QStringList{"已新建, 封面上传失败, 请重新保存"});
    QVERIFY(shell.successes().isEmpty());
    QCOMPARE(calls("/qshop.Shop/AddShop").size(), adds + 1);
    QCOMPARE(stack(), (QStringList{"/index", "/info"}));
    ShopInfoController* c = editor();
    QVERIFY(!c->isNew());
    const qint64 id = c->record().id();
    QVERIFY(id > 1003);
    QCOMPARE(gUploads, QStringList{"qorshop/" + QString::number(id) + ".jpg"});
    QVERIFY(c->logo.isPicked());
    QTRY_VERIFY(onTop("ShopInfoDelete"));

    QTRY_VERIFY(shelltest::Shell::quiet());
    gUploadResult = 0;
    shell.displays.frames.clear();
    click(onTop<ButtonWidget>("ShopInfoSave"));
    QTRY_COMPARE(stack(), QStringList{"/index"});
    QCOMPARE(calls("/qshop.Shop/AddShop").size(), adds + 1);
    QCOMPARE(calls("/qshop.Shop/SetShop").last()["request"].toObject()["ID"].toString(),
             QString::number(id));
    QCOMPARE(gUploads.size(), 2);
    QCOMPARE(gUploads.last(), "qorshop/" + QString::number(id) + ".jpg");
  }

  // The delete warning: "确定" deletes and returns to the grid; a refused
  // delete closes the dialog and keeps the editor.
  void deleteThroughTheWarning() {
    QVERIFY(open(0, "平台", 4));
    QVERIFY(edit("封面诊所"));
    click(onTop<ButtonWidget>("ShopInfoDelete"));
    auto* dlg = shell.window()->findChild<QDialog*>("ShopDeleteDialog");
    QVERIFY(dlg);
    QTRY_VERIFY(dlg->isVisible());
    snap(dlg, "shop-delete", QSize());
    click(dlg->findChild<ButtonWidget*>("ShopDeleteOk"));
    QTRY_COMPARE(stack(), QStringList{"/index"});
    // The success toast follows the overlay's toast delay.
    QTRY_COMPARE(shell.successes(), QStringList{"Success"});
    QTRY_VERIFY(!shell.window()->findChild<QDialog*>("ShopDeleteDialog"));
    QTRY_VERIFY(!cards().contains("封面诊所"));

    QTRY_VERIFY(shelltest::Shell::quiet());
    shell.displays.frames.clear();
    QVERIFY(edit("新开诊所"));
    qshop::IDReq gone;
    gone.set_id(editor()->record().id());
    QCOMPARE(direct(gone, &delShopCall), qint64(0));
    click(onTop<ButtonWidget>("ShopInfoDelete"));
    dlg = shell.window()->findChild<QDialog*>("ShopDeleteDialog");
    QVERIFY(dlg);
    click(dlg->findChild<ButtonWidget*>("ShopDeleteOk"));
    QTRY_COMPARE(shell.errors(), QStringList{"删除商家失败:机构不存在"});
    QTRY_VERIFY(!shell.window()->findChild<QDialog*>("ShopDeleteDialog"));
    QCOMPARE(stack(), (QStringList{"/index", "/info"}));
  }

  // The delete warning stands over a dimmed backdrop that covers the window,
  // centred on the editor; "取消" takes both away and deletes nothing.
  void deleteWarningOverADimmedBackdrop() {
    QVERIFY(shelltest::enterAt(shell, "13366472024", 0, "平台", "/shop"));
    QTRY_VERIFY(!cards().isEmpty());
    QVERIFY(edit(cards().first()));
    QWidget* editorPage = top();
    QVERIFY(editorPage);
    const int deletes = calls("/qshop.Shop/DelShop").size();
    // The mean lightness of the window as drawn.
    auto lightness = [this] {
      const QImage img = shell.window()->grab().toImage();
      return QColor(img.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0))
          .lightness();
    };
    const int plain = lightness();
    click(onTop<ButtonWidget>("ShopInfoDelete"));
    auto* dlg = shell.window()->findChild<QDialog*>("ShopDeleteDialog");
    QVERIFY(dlg);
    QTRY_VERIFY(dlg->isVisible());
    auto* backdrop = shell.window()->findChild<QWidget*>("DialogBackdrop");
    QVERIFY2(backdrop && backdrop->isVisible(), "no backdrop");
    QCOMPARE(backdrop->geometry(), shell.window()->rect());
    // Dimmed: the backdrop darkens what lies under it.
    const int dimmed = lightness();
    QVERIFY2(dimmed < plain - 30, qPrintable(QString("lightness %1, %2 without").arg(dimmed).arg(plain)));
    const QRect editorRect(editorPage->mapToGlobal(QPoint(0, 0)), editorPage->size());
    const QPoint centre = dlg->frameGeometry().center();
    // Within the rounding of two centres.
    QVERIFY2(qAbs(centre.x() - editorRect.center().x()) <= 2 &&
                 qAbs(centre.y() - editorRect.center().y()) <= 2,
             qPrintable(QString("dialog centred at %1,%2, editor at %3,%4")
                            .arg(centre.x()).arg(centre.y())
                            .arg(editorRect.center().x()).arg(editorRect.center().y())));
    click(dlg->findChild<ButtonWidget*>("ShopDeleteCancel"));
    QTRY_VERIFY(!shell.window()->findChild<QDialog*>("ShopDeleteDialog"));
    QTRY_VERIFY(!shell.window()->findChild<QWidget*>("DialogBackdrop"));
    QCOMPARE(calls("/qshop.Shop/DelShop").size(), deletes);
    QCOMPARE(stack(), (QStringList{"/index", "/info"}));
  }

  // Owner details are read key by key: what a stored text lacks stays empty.
  void ownerDetailsKeyByKey() {
    QVERIFY(open(0, "平台", 2));
    qshop::ShopInfo partial;
    partial.set_id(1003);
    partial.set_info("{\"name\":\"只有全称\",\"addr\":\"某地\",\"phone\":5}");
    QCOMPARE(direct(partial, &setShopCall), qint64(0));
    click(onTop<ButtonWidget>("ShopRefresh"));
    QTRY_VERIFY(card("安心体检中心"));
    QVERIFY(edit("安心体检中心"));
    QCOMPARE(fieldText("ShopInfoFull"), QString("只有全称"));
    QCOMPARE(fieldText("ShopInfoAddr"), QString("某地"));
    QCOMPARE(fieldText("ShopInfoOwner"), QString());
    QCOMPARE(fieldText("ShopInfoPhone"), QString());
    QCOMPARE(ShopInfoModel::readInfo("").name, QString());
    QCOMPARE(ShopInfoModel::readInfo("[1]").name, QString());
  }

  // From the chooser: the editor at 1600 x 900 as a route of its own; "关闭"
  // returns to the chooser; a save adds the organisation it then lists.
  void fromTheChooser() {
    shelltest::ChooserSteps steps{shell};
    QVERIFY(steps.open("13366472024"));
    QTRY_VERIFY(steps.shown().size() >= 2);
    QVERIFY(steps.click("DomainAdd"));
    QCOMPARE(Nav::stack(), (QStringList{"/domain", "/shop_info"}));
    QCOMPARE(shell.screen()->objectName(), QString("ShopInfoPage"));
    QCOMPARE(shell.window()->size(), QSize(1600, 900));
    QVERIFY(onTop("ShopInfoClose"));
    QVERIFY(onTop("ShopInfoBack"));
    click(onTop<ButtonWidget>("ShopInfoClose"));
    QTRY_COMPARE(Nav::stack(), QStringList{"/domain"});
    QTRY_COMPARE(shell.window()->size(), QSize(1000, 300));

    QVERIFY(steps.click("DomainAdd"));
    QTRY_VERIFY(editor() && editor()->isReady());
    type("ShopInfoName", "选择页新机构");
    click(onTop<ButtonWidget>("ShopInfoSave"));
    QTRY_COMPARE(Nav::stack(), QStringList{"/domain"});
    QTRY_VERIFY(steps.shown().contains("选择页新机构"));
  }
};

QTEST_MAIN(ItstShop)
#include "itst_shop.moc"
