// The publish tab against the dev backend: the load and what it shows, the
// deadline pickers in their dialogs, the save and its refusals, the controller
// kept while the tab is hidden and shown again, and the two QR codes as saved files, decoded by zbarimg.
#include "common/build_config.h"
#include "common/frame/registry.h"
#include "common/style/colors.h"
#include "common/utils/file.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/qr_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"
#include "common/utils/time.h"
#include "pages/hall/hall_fixture.h"
#include "pages/prod/pub/controller.h"
#include "pages/prod/pub/view.h"
#include "pages/system/main/nav.h"
#include "support/dialog_clicks.h"
#include "support/key_press.h"

#include <QDir>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimeEdit>

using namespace qor;
using halltest::calls;
using halltest::lastRequest;

namespace {

const QString kTag = QStringLiteral("pubtest");
const QString kGetProd = QStringLiteral("/qshop.Prod/GetProd");
const QString kSetProd = QStringLiteral("/qshop.Prod/SetProd");

// Answers every save dialog with the next path of a list.
class SaveTo : public FileUi {
 public:
  QStringList paths;
  QStringList proposed;  // what each dialog proposed
  Task<std::optional<QString>> openImage() override { co_return std::nullopt; }
  Task<std::optional<QString>> saveAs(QString name) override {
    proposed << name;
    if (paths.isEmpty()) co_return std::nullopt;
    co_return paths.takeFirst();
  }
  Task<std::optional<QString>> chooseFolder() override { co_return std::nullopt; }
};

QString zbar(const QString& file) {
  QProcess p;
  p.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), file});
  if (!p.waitForFinished(20000)) return QStringLiteral("<zbarimg did not finish>");
  return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

}  // namespace

class ItstProdPub : public QObject {
  Q_OBJECT
  halltest::Hall hall;
  ProdPubPage* page = nullptr;

  ProdPubController* c() const { return Registry::tryFind<ProdPubController>(kTag); }
  bool open(const QString& id) { return halltest::openPub(hall, page, kTag, id); }
  QString text(const QString& name) const {
    auto* t = page->findChild<TextWidget*>(name);
    return t ? t->text() : QStringLiteral("<none>");
  }
  QLineEdit* field(const QString& name) const {
    auto* w = page->findChild<TitleInputWidget*>(name);
    return w ? w->field()->lineEdit() : nullptr;
  }
  void type(const QString& name, const QString& text) {
    QLineEdit* l = field(name);
    l->setFocus();
    l->selectAll();
    QTest::keyClick(l, Qt::Key_Backspace);
    // As an input method commits it (key clicks carry Latin-1 only).
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(l, &commit);
  }
  ButtonWidget* saveButton() const { return page->findChild<ButtonWidget*>("PubSave"); }

  // The main window, as a person sees it.
  static QWidget* window() { return shelltest::Shell::window(); }
  template <class W = QWidget>
  static W* shownNamed(const QString& name) {
    return shelltest::shown<W>(window(), name);
  }
  // The rail entry of that area, clicked.
  static bool tapArea(const QString& label) {
    NaviDestination* d = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          for (auto* x : window()->findChildren<NaviDestination*>())
            if (x->isVisible() && x->label() == label) d = x;
          return d != nullptr;
        },
        5000);
    if (!d) return false;
    QTest::mouseClick(d, Qt::LeftButton);
    return true;
  }
  // The publish tab of product `id` in its editor, in the main window, as a
  // person opens it: the area on the rail, the product, the tab.
  ProdPubPage* openInWindow(const QString& id) {
    hall.close();
    Nav::offAll("/");
    window()->show();
    if (!tapArea(QStringLiteral("项目管理"))) return nullptr;
    shelltest::Shell::settle();
    // The tab's load ends with the tags.
    const int tags = calls("/qcata.Cata/GetTags").size();
    (void)Nav::to(3, QStringLiteral("/info/%1/2").arg(id));
    if (!QTest::qWaitFor([] { return shownNamed("ProdTab_发布") != nullptr; }, 10000)) return nullptr;
    QTest::mouseClick(shownNamed("ProdTab_发布"), Qt::LeftButton);
    ProdPubPage* pub = nullptr;
    (void)QTest::qWaitFor(
        [&] {
          for (auto* p : window()->findChildren<ProdPubPage*>())
            if (p->isVisible() && p->controller() && p->findChild<QWidget*>("PubShelf")) pub = p;
          return pub && calls("/qcata.Cata/GetTags").size() > tags;
        },
        10000);
    shelltest::callsLogged();
    if (!pub || !QTest::qWaitFor([&] { return !pub->controller()->tagBusy(); }, 5000)) return nullptr;
    return pub;
  }

 private slots:
  void initTestCase() { QVERIFY(hall.start()); }
  void cleanupTestCase() {
    setFileUi(nullptr);
    hall.stop();
  }
  void init() { hall.reset(); }

  // The product, then the categories, then the tags; what the tab shows.
  void loadsAndShows() {
    const int prods = calls(kGetProd).size();
    QVERIFY(open("2003"));
    QCOMPARE(calls(kGetProd).size(), prods + 1);
    QCOMPARE(lastRequest(kGetProd), (QJsonObject{{"ID", "2003"}}));
    QCOMPARE(lastRequest("/qcata.Cata/GetCata"), QJsonObject());
    QCOMPARE(lastRequest("/qcata.Cata/GetTags"),
             (QJsonObject{{"TP", "0"}, {"OID", "2003"}, {"OTP", "4"}}));
    QCOMPARE(field("PubStock")->text(), QString("200"));
    QCOMPARE(field("PubQuota")->text(), QString("1"));
    QCOMPARE(page->findChild<TitleInputWidget*>("PubStock")->noteText()->text(), QString("已发 86 份"));
    QCOMPARE(text("PubState"), QString("上架"));
    QCOMPARE(page->findChild<ButtonWidget*>("PubShelf")->texts().last(), QString("下架"));
    QVERIFY(c()->hasTerm);
    QCOMPARE(text("PubTermDate"), TimeUtil::getTime(c()->prod.term(), "yyyy年MM月dd日"));
    QVERIFY(!saveButton());
    QVERIFY(hall.shell.toasts().isEmpty());
  }

  // Both codes as 180 x 180 PNG files on white, decoded to exactly their texts.
  void qrCodesDecode() {
    QVERIFY(open("2003"));
    QTemporaryDir dir;
    auto ui = std::make_shared<SaveTo>();
    ui->paths = {dir.filePath("a.png"), dir.filePath("b.png")};
    setFileUi(ui);
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const QString code2 = c()->qrCode2();
    test::await(c()->onSaveQrcode(1));
    test::await(c()->onSaveQrcode(2));
    setFileUi(nullptr);
    for (const QString& f : {dir.filePath("a.png"), dir.filePath("b.png")}) {
      QImage img(f);
      QCOMPARE(img.size(), QSize(180, 180));
      QVERIFY(!img.hasAlphaChannel());
      for (QPoint corner : {QPoint(0, 0), QPoint(179, 0), QPoint(0, 179), QPoint(179, 179)})
        QCOMPARE(img.pixelColor(corner), QColor(Qt::white));
    }
    QCOMPARE(zbar(dir.filePath("a.png")), QString("https://localhost:18443/prod?id=2003"));
    QCOMPARE(zbar(dir.filePath("b.png")), code2);
    const QStringList parts = code2.split(',');
    QCOMPARE(parts.size(), 3);
    QCOMPARE(parts[0], QString::fromLatin1(build::kCheckinMark));
    QVERIFY(QRegularExpression("^[0-9A-F]{32}$").match(parts[0]).hasMatch());
    QCOMPARE(parts[1], QString("id=2003"));
    QVERIFY(parts[2].startsWith("at="));
    QVERIFY(qAbs(parts[2].mid(3).toLongLong() - before) < 60000);
    // Fixed for the controller's life.
    QCOMPARE(c()->qrCode2(), code2);
    QVERIFY(hall.shell.toasts().isEmpty());
    // Each code proposes its own name, and its save says where it went.
    QCOMPARE(ui->proposed, (QStringList{"入职体检套餐-项目码.png", "入职体检套餐-签到码.png"}));
    QTRY_COMPARE(hall.shell.successes(),
                 (QStringList{"已保存: " + QDir::toNativeSeparators(dir.filePath("a.png")),
                              "已保存: " + QDir::toNativeSeparators(dir.filePath("b.png"))}));
  }

  // A cancelled dialog writes and says nothing; a product without a name
  // proposes the code's kind alone.
  void qrCodeSaveCancelledOrUnnamed() {
    QVERIFY(open("2003"));
    auto ui = std::make_shared<SaveTo>();
    setFileUi(ui);
    test::await(c()->onSaveQrcode(2));
    QTest::qWait(100);
    QVERIFY(hall.shell.successes().isEmpty());
    QVERIFY(hall.shell.toasts().isEmpty());
    c()->prod.set_alias("  ");
    test::await(c()->onSaveQrcode(1));
    c()->prod.set_alias("体检/套餐");
    test::await(c()->onSaveQrcode(1));
    setFileUi(nullptr);
    QCOMPARE(ui->proposed, (QStringList{"入职体检套餐-签到码.png", "项目码.png", "体检套餐-项目码.png"}));
  }

  // By keys alone: Tab stops at each code, which then wears the focus ring;
  // Enter saves the first and Space the second, as a double click does.
  void qrCodesSavedByKeys() {
    QVERIFY(open("2003"));
    QWidget* window = page->window();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    QTemporaryDir dir;
    auto ui = std::make_shared<SaveTo>();
    ui->paths = {dir.filePath("a.png"), dir.filePath("b.png")};
    setFileUi(ui);
    auto* qr1 = page->findChild<QrWidget*>("PubQr1");
    auto* qr2 = page->findChild<QrWidget*>("PubQr2");
    QVERIFY(qr1 && qr2);
    // The ring's line at the code's left edge, on the white quiet zone.
    auto edge = [](QrWidget* qr) { return qr->grab().toImage().pixelColor(1, qr->height() / 2); };
    QCOMPARE(edge(qr1), QColor(Qt::white));
    field("PubStock")->setFocus(Qt::TabFocusReason);
    auto tabTo = [](QWidget* target) {
      for (int i = 0; i < 60 && QApplication::focusWidget() != target; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      return QApplication::focusWidget() == target;
    };
    QVERIFY(tabTo(qr1));
    QCOMPARE(edge(qr1), AppColors::primary());
    QTest::keyClick(qr1, Qt::Key_Return);
    QTRY_VERIFY(QFileInfo(dir.filePath("a.png")).size() > 0);
    QVERIFY(tabTo(qr2));
    QCOMPARE(edge(qr1), QColor(Qt::white));
    QTest::keyClick(qr2, Qt::Key_Space);
    QTRY_VERIFY(QFileInfo(dir.filePath("b.png")).size() > 0);
    setFileUi(nullptr);
    QCOMPARE(zbar(dir.filePath("a.png")), c()->qrCode1());
    QCOMPARE(zbar(dir.filePath("b.png")), c()->qrCode2());
    QVERIFY(hall.shell.toasts().isEmpty());
    QCOMPARE(ui->proposed, (QStringList{"入职体检套餐-项目码.png", "入职体检套餐-签到码.png"}));
    QTRY_COMPARE(hall.shell.successes().size(), 2);
  }

  // Hidden and shown again (its area left and entered), the tab keeps its
  // controller, the typed edits and the check-in code, and loads nothing.
  void showingAgainKeeps() {
    QVERIFY(open("2003"));
    ProdPubController* first = c();
    const QString code2 = first->qrCode2();
    type("PubStock", "321");
    QTRY_VERIFY(c()->dirty);
    first->onTerm(true);
    const int loads = calls(kGetProd).size();
    page->hide();
    page->show();
    QTest::qWait(100);
    QCOMPARE(c(), first);
    QCOMPARE(calls(kGetProd).size(), loads);
    QCOMPARE(field("PubStock")->text(), QString("321"));
    QVERIFY(c()->dirty && c()->hasTerm);
    QVERIFY(saveButton());
    QVERIFY(page->findChild<QWidget*>("PubTermDate"));
    QCOMPARE(c()->qrCode2(), code2);
    QCOMPARE(page->findChild<QrWidget*>("PubQr2")->text(), code2);
  }

  // "设置期限" takes the time the tab was opened; a day picked after a time
  // resets the time to 00:00; "不限" sends 0.
  void deadlinePickers() {
    QVERIFY(open("2001"));  // an article without a deadline
    QVERIFY(!c()->hasTerm);
    QVERIFY(!page->findChild<QWidget*>("PubTermDate"));
    const qint64 opened = TimeUtil::getStamp(c()->termDate);
    c()->onTerm(true);
    QCOMPARE(c()->prod.term(), opened);
    QVERIFY(c()->dirty);
    QTRY_VERIFY(page->findChild<QWidget*>("PubTermDate"));
    // The time first, in the real picker: an hour and minute.
    QTest::mouseClick(page->findChild<QWidget*>("PubTermTime"), Qt::LeftButton);
    QDialog* timeDlg = test::shownDialog("PubTimePicker");
    QVERIFY(timeDlg);
    auto* edit = timeDlg->findChild<QTimeEdit*>("PubTimeEdit");
    edit->setTime(QTime(14, 35));
    QTest::mouseClick(timeDlg->findChild<QPushButton*>("DialogOk"), Qt::LeftButton);
    QTRY_COMPARE(c()->termDate.time(), QTime(14, 35, 0));
    // Then a day, with a double click: the time goes back to 00:00.
    QTRY_VERIFY(page->findChild<QWidget*>("PubTermDate"));
    QTest::mouseClick(page->findChild<QWidget*>("PubTermDate"), Qt::LeftButton);
    QDialog* dateDlg = test::shownDialog("PubDatePicker");
    QVERIFY(dateDlg);
    QCOMPARE(dateDlg->findChild<QCalendarWidget*>()->selectedDate(), c()->termDate.date());
    QVERIFY(test::clickDay(dateDlg->findChild<QCalendarWidget*>(), QDate(2031, 5, 6), true));
    QTRY_COMPARE(c()->termDate, QDateTime(QDate(2031, 5, 6), QTime(0, 0)));
    QCOMPARE(c()->prod.term(), QDateTime(QDate(2031, 5, 6), QTime(0, 0)).toSecsSinceEpoch());
    QTRY_COMPARE(text("PubTermDate"), QString("2031年05月06日"));
    QCOMPARE(text("PubTermTime"), QString("00:00:00"));
    QTRY_VERIFY(!test::dialogShown("PubDatePicker"));
    // A cancelled picker changes nothing.
    QTest::mouseClick(page->findChild<QWidget*>("PubTermDate"), Qt::LeftButton);
    dateDlg = test::shownDialog("PubDatePicker");
    QVERIFY(dateDlg);
    QVERIFY(test::clickDay(dateDlg->findChild<QCalendarWidget*>(), QDate(2031, 6, 1)));
    QTest::mouseClick(dateDlg->findChild<QPushButton*>("DialogCancel"), Qt::LeftButton);
    QTRY_VERIFY(!test::dialogShown("PubDatePicker"));
    QTest::qWait(50);
    QCOMPARE(c()->termDate, QDateTime(QDate(2031, 5, 6), QTime(0, 0)));
    c()->onTerm(false);
    QCOMPARE(c()->prod.term(), 0);
    QTRY_VERIFY(saveButton());
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!c()->save.running() && shelltest::Shell::quiet());
    QCOMPARE(lastRequest(kSetProd).value("Term").toString(), QString("0"));
    // "设置期限" again restores the former deadline.
    c()->onTerm(true);
    QCOMPARE(c()->prod.term(), QDateTime(QDate(2031, 5, 6), QTime(0, 0)).toSecsSinceEpoch());
  }

  // The shelf button and the stock go out together with one save; the save
  // button goes until the next change.
  void saveSendsTheRecord() {
    QVERIFY(open("2005"));  // banned
    QCOMPARE(text("PubState"), QString("被禁"));
    QTest::mouseClick(page->findChild<ButtonWidget*>("PubShelf"), Qt::LeftButton);
    QTRY_COMPARE(text("PubState"), QString("下架"));
    type("PubStock", "15");
    QTRY_VERIFY(saveButton());
    QTest::mouseClick(saveButton(), Qt::LeftButton);
    QTRY_VERIFY(!c()->save.running() && shelltest::Shell::quiet());
    const QJsonObject sent = lastRequest(kSetProd);
    QCOMPARE(sent.value("ID").toString(), QString("2005"));
    QCOMPARE(sent.value("Stock").toString(), QString("15"));
    QCOMPARE(sent.value("Alias").toString(), QString("家用血糖仪"));
    QCOMPARE(sent.value("Stat").toString(), QString("0"));
    QVERIFY(!saveButton());
    QCOMPARE(hall.shell.successes().size(), 1);
    QCOMPARE(hall.shell.displays.texts(LoadingState::Kind::progress), QStringList{"保存..."});
  }

  // A save the backend does not answer: the window is the user's again
  // within 10 s of the press (to go on typing, or to another area), with
  // the edits as typed; 保存 stays off and a press on it sends nothing more.
  // The answer, when it comes, is told and taken in.
  void unansweredSaveGivesTheWindowBack_data() {
    QTest::addColumn<bool>("leave");
    QTest::newRow("typing on") << false;
    QTest::newRow("to another area and back") << true;
  }
  void unansweredSaveGivesTheWindowBack() {
    QFETCH(bool, leave);
    ProdPubPage* pub = openInWindow("2002");
    QVERIFY(pub);
    QPointer<ProdPubController> ctl = pub->controller();
    auto stock = [&]() -> QLineEdit* {
      auto* w = shelltest::shown<TitleInputWidget>(pub, "PubStock");
      return w ? w->field()->lineEdit() : nullptr;
    };
    QVERIFY(stock());
    stock()->setFocus();
    stock()->selectAll();
    QTest::keyClicks(stock(), "21");
    QCOMPARE(stock()->text(), QString("21"));
    QTRY_VERIFY(shelltest::shown<ButtonWidget>(pub, "PubSave"));
    shelltest::callsLogged();
    const int sets = calls(kSetProd).size();
    constexpr int kLate = Loading::kHoldMs + 4000;
    QVERIFY(test::DevHost::setFaults({test::delayFault(kSetProd, kLate)}));
    hall.shell.displays.frames.clear();

    QElapsedTimer since;
    since.start();
    QTest::mouseClick(shelltest::shown<ButtonWidget>(pub, "PubSave"), Qt::LeftButton);
    QVERIFY(ctl->save.running());
    QVERIFY(Loading::state().inputBlocked());
    QTRY_VERIFY_WITH_TIMEOUT(!Loading::state().blocking, Loading::kHoldMs + 2000);
    QVERIFY2(since.elapsed() <= Loading::kHoldMs + 500, qPrintable(QString::number(since.elapsed())));
    QVERIFY(ctl->save.running());
    QVERIFY(hall.shell.displays.all().contains(Loading::stillWaitingText()));

    // The write's control is off, and a press on it sends nothing.
    ButtonWidget* save = shelltest::shown<ButtonWidget>(pub, "PubSave");
    QVERIFY(save && !save->isEnabled());
    QTest::mouseClick(save, Qt::LeftButton);
    test::drainEvents();
    if (leave) {
      QVERIFY(tapArea(QStringLiteral("申请管理")));
      QTRY_VERIFY(!pub->isVisible());
    } else {
      // (Keys the overlay would take while it blocks input.)
      QTest::mouseClick(stock(), Qt::LeftButton);
      QTest::keyClick(stock(), Qt::Key_End);
      QTest::keyClicks(stock(), "9");
      QCOMPARE(stock()->text(), QString("219"));
    }

    // The answer comes: told, and taken in by the tab still there.
    QTRY_VERIFY_WITH_TIMEOUT(!ctl->save.running(), kLate + 5000);
    QTRY_COMPARE(hall.shell.successes(), QStringList{"Success"});
    QTRY_VERIFY(shelltest::Shell::quiet());
    shelltest::callsLogged();
    QCOMPARE(calls(kSetProd).size(), sets + 1);
    QCOMPARE(lastRequest(kSetProd).value("Stock").toString(), QString("21"));
    QCOMPARE(ctl->prod.stock(), qint64(21));
    if (leave) {
      QVERIFY(tapArea(QStringLiteral("项目管理")));
      QTRY_VERIFY(pub->isVisible());
      QCOMPARE(stock()->text(), QString("21"));
      QVERIFY(!ctl->dirty);
    } else {
      // What was typed after the press is kept, and still to be saved.
      QCOMPARE(stock()->text(), QString("219"));
      QVERIFY(ctl->dirty);
      QTRY_VERIFY(shelltest::shown<ButtonWidget>(pub, "PubSave") &&
                  shelltest::shown<ButtonWidget>(pub, "PubSave")->isEnabled());
    }
  }

  // What stops a save, with what it says; nothing is sent and the edits stay.
  void refusedSaves_data() {
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("stock");
    QTest::addColumn<bool>("fault");
    QTest::addColumn<QString>("toast");
    QTest::addColumn<QString>("error");
    QTest::addColumn<bool>("sent");
    QTest::newRow("not a whole number") << "2004" << "12.5" << false
                                        << "保存失败:库存和配额须为整数" << "" << false;
    QTest::newRow("empty") << "2004" << "" << false << "保存失败:库存和配额须为整数" << "" << false;
    QTest::newRow("load failed") << "9999" << "3" << false << "保存失败:项目数据未加载, 请重新打开"
                                 << "" << false;
    QTest::newRow("transport") << "2004" << "7" << true << "" << "保存失败:无法连接服务器，请稍后重试（injected failure）" << true;
  }
  void refusedSaves() {
    QFETCH(QString, id);
    QFETCH(QString, stock);
    QFETCH(bool, fault);
    QFETCH(QString, toast);
    QFETCH(QString, error);
    QFETCH(bool, sent);
    QVERIFY(open(id));
    if (id == "9999") QCOMPARE(hall.shell.toasts(), QStringList{"获取数据失败:(4)项目不存在"});
    hall.shell.displays.frames.clear();
    if (fault) halltest::injectFault(kSetProd, {{"ID", id}});
    const int before = calls(kSetProd).size();
    if (id == "9999") {
      // The page offers neither the fields nor 保存 for a product that did
      // not come; the controller refuses a save all the same.
      QTRY_VERIFY(page->findChild<QWidget*>("PubLoadFailed"));
      QVERIFY(!saveButton());
      const QLineEdit* stockField = field("PubStock");
      QVERIFY(!stockField || !stockField->isVisibleTo(page));
      c()->stockCtl.set(stock);
      (void)c()->onSave();
      QTRY_VERIFY(!c()->save.running() && shelltest::Shell::quiet());
      QCOMPARE(calls(kSetProd).size(), before);
      QCOMPARE(hall.shell.toasts(), QStringList{toast});
      return;
    }
    type("PubStock", stock);
    QTRY_VERIFY(saveButton());
    // 保存 by its key: focus leaves the stock field for the button.
    QVERIFY(test::pressByKey(saveButton()));
    QTRY_VERIFY(!c()->save.running() && shelltest::Shell::quiet());
    QCOMPARE(calls(kSetProd).size(), before + (sent ? 1 : 0));
    QCOMPARE(hall.shell.toasts(), toast.isEmpty() ? QStringList{} : QStringList{toast});
    QCOMPARE(hall.shell.errors(), error.isEmpty() ? QStringList{} : QStringList{error});
    QVERIFY(c()->dirty);
    QVERIFY(saveButton());
    QCOMPARE(field("PubStock")->text(), stock);
    // A stock that is no whole number takes focus: the next key lands there.
    if (toast.contains(QStringLiteral("整数"))) {
      QTRY_COMPARE(QApplication::focusWidget(), field("PubStock"));
      QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
      QCOMPARE(field("PubStock")->text(), stock + QStringLiteral("9"));
    }
  }
};

QTEST_MAIN(ItstProdPub)
#include "itst_prod_pub.moc"
