// The application detail against the dev backend: the load order, the
// actions by status and organisation, the dialogs, the failure texts, the
// applicant's data and health cards, and the archive download.
#include "common/components/hd/hd_card_widget.h"
#include "common/extension/ex_focus.h"
#include "common/utils/url.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/input_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/title_widget.h"
#include "common/widgets/text_widget.h"
#include "pages/requ/info/controller.h"
#include "pages/requ/info/view.h"
#include "requ_fixture.h"

#include <QDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace qor;
using Kind = LoadingState::Kind;

namespace {

const QString kRoot = QStringLiteral("13366472024");

qcart::RequInfo fetch(qint64 id) {
  qcart::IDReq req;
  req.set_id(id);
  auto r = test::await([](qcart::IDReq req) -> Task<Reply<qcart::GetRequResp>> {
    co_return co_await QorRequ::to().getRequ(req);
  }(req));
  return r.ok() ? r->data() : qcart::RequInfo();
}

}  // namespace

class ItstRequInfo : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  requtest::Area area{shell};
  std::shared_ptr<requtest::AutoUi> ui;

  RequInfoPage* page() const {
    shelltest::Shell::settle();
    return shell.find<RequInfoPage>("RequInfoPage");
  }
  RequInfoController* c() const { return page() ? page()->controller() : nullptr; }
  template <class W = QWidget>
  W* find(const QString& name) const {
    return page() ? page()->findChild<W*>(name) : nullptr;
  }
  QDialog* dialog(const QString& name) const {
    shelltest::Shell::settle();
    return page() ? page()->findChild<QDialog*>(name) : nullptr;
  }
  bool click(const QString& name) const {
    QWidget* w = find(name);
    if (!w || !w->isEnabled()) return false;
    QTest::mouseClick(w, Qt::LeftButton);
    return true;
  }
  QStringList buttons() const {
    QStringList out;
    for (const char* n : {"RequApprove", "RequReject", "RequShip", "RequArchive"})
      if (find(n)) out << n;
    return out;
  }
  // Opens the area in the application's organisation (or the platform), then
  // the detail, and waits for the loads that follow.
  bool openDetail(qint64 id, bool platform, int loads) {
    QString alias = QStringLiteral("平台");
    qint64 sid = 0;
    if (!platform) {
      // The organisation that reviews it.
      auto& s = shell.fresh();
      if (!shelltest::enter(s, kRoot, 0, alias)) return false;
      const auto q = fetch(id);
      sid = q.sid();
      alias = QString::fromStdString(q.shop());
    }
    if (!area.open(kRoot, sid, alias)) return false;
    shell.displays.frames.clear();
    from = requtest::callCount();
    (void)Nav::to(8, QStringLiteral("/info"), QVariantMap{{"id", id}});
    return QTest::qWaitFor([&] { return c() && requtest::methods(from).size() >= loads; }, 5000) &&
           QTest::qWaitFor([] { return true; }, 50);
  }
  bool typeInto(const QString& text) {
    auto* input = find<InputWidget>("RequDialogInput");
    if (!input) return false;
    // What typing gives: the page's text (the field follows it).
    c()->infoCtl.set(text);
    return input->text() == text;
  }
  QJsonObject lastAct() const { return requtest::lastRequest("/qcart.Requ/ActRequ"); }

  int from = 0;

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() {
    setFileUi(nullptr);
    env.stop();
  }
  void init() {
    test::DevHost::setFaults({});
    ui = std::make_shared<requtest::AutoUi>();
    setFileUi(ui);
  }

  // The next status of "同意" by status, flow and delivery.
  void nextOnApprove_data() {
    QTest::addColumn<qint64>("stat");
    QTest::addColumn<qint64>("act");
    QTest::addColumn<qint64>("exp");
    QTest::addColumn<qint64>("next");  // -1: none
    QTest::newRow("platform, post-review") << qint64(1) << qint64(2) << qint64(0) << qint64(2);
    QTest::newRow("platform, pre-review, express") << qint64(1) << qint64(3) << qint64(0) << qint64(10);
    QTest::newRow("platform, pre-review, pickup") << qint64(1) << qint64(3) << qint64(1) << qint64(20);
    QTest::newRow("platform, pre-review, any") << qint64(1) << qint64(3) << qint64(2) << qint64(20);
    QTest::newRow("platform, free") << qint64(1) << qint64(0) << qint64(0) << qint64(10);
    QTest::newRow("platform, platform only") << qint64(1) << qint64(1) << qint64(1) << qint64(20);
    QTest::newRow("platform, merchant only") << qint64(1) << qint64(4) << qint64(0) << qint64(-1);
    QTest::newRow("merchant, pre-review") << qint64(2) << qint64(3) << qint64(0) << qint64(1);
    QTest::newRow("merchant, post-review") << qint64(2) << qint64(2) << qint64(0) << qint64(10);
    QTest::newRow("merchant, post-review, pickup") << qint64(2) << qint64(2) << qint64(1) << qint64(20);
    QTest::newRow("merchant, free") << qint64(2) << qint64(0) << qint64(0) << qint64(-1);
    QTest::newRow("merchant, merchant only") << qint64(2) << qint64(4) << qint64(0) << qint64(-1);
  }
  void nextOnApprove() {
    QFETCH(qint64, stat);
    QFETCH(qint64, act);
    QFETCH(qint64, exp);
    QFETCH(qint64, next);
    qcart::RequInfo q;
    q.set_stat(stat);
    q.set_act(act);
    q.set_exp(exp);
    QCOMPARE(RequInfoController::nextOnApprove(q).value_or(-1), next);
  }

  // The Sn is percent-encoded as one path segment.
  void archiveUrl() {
    QCOMPARE(RequInfoController::archiveUrl("SN 1/2?#"), backendUrl("/file/SN%201%2F2%3F%23.pdf"));
  }

  // GetRequ, then GetActLog, then GetCards of the applicant; the three cards.
  void loadOrderAndCards() {
    QVERIFY(openDetail(5002, true, 3));
    QCOMPARE(requtest::methods(from).mid(0, 3), (QStringList{"GetRequ", "GetActLog", "GetCards"}));
    const auto q = *c()->requ;
    QCOMPARE(requtest::lastRequest("/qcart.Dash/GetActLog"),
             (QJsonObject{{"TP", "1"}, {"OID", "5002"}}));
    QCOMPARE(requtest::lastRequest("/quser.Card/GetCards"),
             (QJsonObject{{"ID", QString::number(*c()->due.user->uid)}, {"TP", "0"}, {"Page", "1"},
                          {"PageSize", "100"}}));
    QCOMPARE(find<TitleTextWidget>("RequInfo_申请单号")->valueText()->text(), QString::fromStdString(q.sn()));
    QVERIFY(find<TitleTextWidget>("RequInfo_类型")->valueText()->text().endsWith("]"));
    QVERIFY(find("RequBaseCard"));
    QVERIFY(find("RequUserCard"));
    QVERIFY(!c()->actlogs.isEmpty());
    QVERIFY(shell.toasts().isEmpty());
    // The health cards open "/card" with the card's id, not awaited.
    QVERIFY(!c()->userHD.isEmpty());
    auto* card = find<HDCardWidget>("HDCardWidget") ? find<HDCardWidget>("HDCardWidget")
                                                     : page()->findChildren<HDCardWidget*>().value(0);
    QVERIFY(card);
    const qint64 cardId = card->cardId();
    c()->onCardTap(cardId);
    QTRY_COMPARE(Nav::nested(8)->current(), QString("/card"));
    QCOMPARE(Nav::nested(8)->arguments().value("id").toLongLong(), cardId);
    Nav::back(8);
    QTRY_COMPARE(Nav::nested(8)->current(), QString("/info"));
    // A card left at once asks for nothing: no overlay blocks the detail.
    QTRY_VERIFY_WITH_TIMEOUT(!Loading::state().visible() && !Loading::state().blocking, 10000);
    // The back button closes the detail, tapped at once.
    QVERIFY(click("RequInfoBack"));
    QTRY_COMPARE(Nav::nested(8)->current(), QString("/index"));
  }

  // The buttons by status and organisation.
  void buttonsByStatus_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("platform");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("draft") << qint64(5001) << true << QStringList{};
    QTest::newRow("awaiting platform, platform") << qint64(5002) << true
                                                 << QStringList{"RequApprove", "RequReject"};
    QTest::newRow("awaiting platform, merchant") << qint64(5002) << false << QStringList{};
    QTest::newRow("awaiting merchant, platform") << qint64(5005) << true << QStringList{};
    QTest::newRow("awaiting merchant, merchant") << qint64(5005) << false
                                                 << QStringList{"RequApprove", "RequReject"};
    QTest::newRow("to ship") << qint64(5008) << false << QStringList{"RequShip"};
    QTest::newRow("to sign") << qint64(5010) << true << QStringList{};
    QTest::newRow("done") << qint64(5012) << true << QStringList{"RequArchive"};
    QTest::newRow("closed") << qint64(5014) << false << QStringList{};
  }
  void buttonsByStatus() {
    QFETCH(qint64, id);
    QFETCH(bool, platform);
    QFETCH(QStringList, shown);
    QVERIFY(openDetail(id, platform, 2));
    QCOMPARE(buttons(), shown);
    if (shown.contains("RequApprove"))
      QCOMPARE(find("RequApprove")->isEnabled(), RequInfoController::nextOnApprove(*c()->requ).has_value());
  }

  // "同意": one ActRequ however often it is clicked, with the session's
  // organisation and user; then only the application reloads.
  void approve() {
    QVERIFY(openDetail(5002, true, 3));
    const auto q = *c()->requ;
    const qint64 next = *RequInfoController::nextOnApprove(q);
    const int at = requtest::callCount();
    RequInfoController* ctl = c();
    QWidget* window = shell.window();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    find("RequApprove")->setFocus(Qt::TabFocusReason);
    QVERIFY(click("RequApprove"));
    // While the call runs: the button is off, a second send refused.
    QVERIFY(ctl->act.running());
    auto* shown = shelltest::shown<ButtonWidget>(shell.find<RequInfoPage>("RequInfoPage"), "RequApprove");
    QVERIFY(shown);
    QVERIFY(!shown->isEnabled());
    QVERIFY(!test::await(ctl->onAct(2, "审核", "通过")));
    QTRY_COMPARE(c()->requ->stat(), next);
    QTest::qWait(50);
    QCOMPARE(requtest::methods(at), (QStringList{"ActRequ", "GetRequ"}));
    QCOMPARE(lastAct(), (QJsonObject{{"TP", "1"}, {"OID", "5002"}, {"Shop", "平台"}, {"AID", "1"},
                                     {"Actor", "超级管理员"}, {"Next", QString::number(next)},
                                     {"Action", "审核"}, {"Info", "通过"}}));
    QCOMPARE(shell.toasts(), QStringList{"审核 通过 操作成功"});
    // The keyboard goes on from the action that follows, not from the
    // answers' picture.
    QTRY_VERIFY2(QApplication::focusWidget() && QApplication::focusWidget()->objectName() == "RequShip",
                 qPrintable(shelltest::describe(QApplication::focusWidget())));
    QVERIFY(ex::isTabStop(QApplication::focusWidget()));
  }

  // The platform's reject trims its reason and closes at once.
  void platformReject() {
    QVERIFY(openDetail(5003, true, 3));
    QVERIFY(click("RequReject"));
    QDialog* d = dialog("RequRejectDialog");
    QVERIFY(d);
    QCOMPARE(d->findChild<TextWidget*>("RequDialogTitle")->text(), QString("拒绝原因"));
    QCOMPARE(find<InputWidget>("RequDialogInput")->hint(), QString("拒绝具体内容"));
    QVERIFY(typeInto("  地址太远  "));
    QTest::mouseClick(d->findChild<QPushButton*>("RequDialogOk"), Qt::LeftButton);
    QVERIFY(!dialog("RequRejectDialog") || dialog("RequRejectDialog")->isHidden());
    QTRY_COMPARE(c()->requ->stat(), qint64(0));
    QCOMPARE(lastAct().value("Info").toString(), QString("地址太远"));
    QCOMPARE(lastAct().value("Next").toString(), QString("0"));
    QCOMPARE(lastAct().value("Action").toString(), QString("审核拒绝"));
    QCOMPARE(shell.toasts(), QStringList{"审核拒绝 地址太远 操作成功"});
  }

  // The merchant's reject and the ship send the text as typed; the text
  // stays between dialogs; an empty text is sent too.
  void merchantRejectAndShip() {
    QVERIFY(openDetail(5006, false, 3));
    QVERIFY(click("RequReject"));
    QVERIFY(typeInto(" 资料不全 "));
    QTest::mouseClick(dialog("RequRejectDialog")->findChild<QPushButton*>("RequDialogCancel"), Qt::LeftButton);
    QTRY_VERIFY(!dialog("RequRejectDialog"));
    QVERIFY(click("RequReject"));
    QCOMPARE(find<InputWidget>("RequDialogInput")->text(), QString(" 资料不全 "));
    QTest::mouseClick(dialog("RequRejectDialog")->findChild<QPushButton*>("RequDialogOk"), Qt::LeftButton);
    QTRY_VERIFY(!dialog("RequRejectDialog"));
    QCOMPARE(lastAct().value("Info").toString(), QString(" 资料不全 "));
    QTRY_COMPARE(c()->requ->stat(), qint64(0));

    QVERIFY(openDetail(5009, false, 3));
    QVERIFY(click("RequShip"));
    QDialog* d = dialog("RequShipDialog");
    QVERIFY(d);
    QCOMPARE(d->findChild<TextWidget*>("RequDialogTitle")->text(), QString("快递信息"));
    QCOMPARE(find<InputWidget>("RequDialogInput")->hint(), QString("快递公司及单号，如：顺丰239384893"));
    QCOMPARE(find<InputWidget>("RequDialogInput")->text(), QString());
    QTest::mouseClick(d->findChild<QPushButton*>("RequDialogOk"), Qt::LeftButton);
    QTRY_VERIFY(!dialog("RequShipDialog"));
    QCOMPARE(lastAct().value("Info").toString(), QString());
    QCOMPARE(lastAct().value("Next").toString(), QString("20"));
    QCOMPARE(lastAct().value("Action").toString(), QString("发货"));
    QTRY_COMPARE(shell.toasts(), QStringList{"发货  操作成功"});
  }

  // A double press on the button opens its dialog once, and what is typed at
  // once lands in the dialog's field.
  void doublePressThenType_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("platform");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");
    QTest::newRow("拒绝") << qint64(5004) << true << "RequReject" << "RequRejectDialog";
    QTest::newRow("发货") << qint64(5008) << false << "RequShip" << "RequShipDialog";
  }
  void doublePressThenType() {
    QFETCH(qint64, id);
    QFETCH(bool, platform);
    QFETCH(QString, button);
    QFETCH(QString, dialog);
    QVERIFY(openDetail(id, platform, 3));
    QWidget* b = find(button);
    QVERIFY(b && b->isEnabled());
    QTest::mouseClick(b, Qt::LeftButton);
    QTest::mouseDClick(b, Qt::LeftButton);
    QTRY_VERIFY(this->dialog(dialog) && this->dialog(dialog)->isVisible());
    QCOMPARE(page()->findChildren<QDialog*>(dialog).size(), 1);
    // The later presses land on the window under the dialog, which the
    // window manager makes the active one.
    b->window()->activateWindow();
    test::drainEvents();
    // Keys go where the keyboard is, as a person's do.
    QTest::keyClicks(nullptr, QStringLiteral("SF 12345"));
    auto* input = find<InputWidget>("RequDialogInput");
    QVERIFY(input);
    QCOMPARE(input->text(), QString("SF 12345"));
    QTest::mouseClick(this->dialog(dialog)->findChild<QPushButton*>("RequDialogCancel"), Qt::LeftButton);
    QTRY_VERIFY(!this->dialog(dialog));
  }

  // Reply codes of the loads and the action, and a failed action call.
  void failures_data() {
    QTest::addColumn<QJsonObject>("rule");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("toast");
    QTest::newRow("application refused")
        << test::replyFault("/qcart.Requ/GetRequ", 5, "忙") << QStringList{"GetRequ"} << "获取数据失败:(5)忙";
    QTest::newRow("application missing")
        << test::replyFault("/qcart.Requ/GetRequ", 4, "无") << QStringList{"GetRequ"} << "获取数据失败:(4)无";
    QTest::newRow("log refused") << test::replyFault("/qcart.Dash/GetActLog", 5, "忙")
                                 << QStringList{"GetRequ", "GetActLog", "GetCards"} << "获取操作流水失败:(5)忙";
    QTest::newRow("log empty") << test::replyFault("/qcart.Dash/GetActLog", 4, "忙")
                               << QStringList{"GetRequ", "GetActLog", "GetCards"} << "";
    QTest::newRow("cards refused") << test::replyFault("/quser.Card/GetCards", 5, "忙")
                                   << QStringList{"GetRequ", "GetActLog", "GetCards"}
                                   << "获取申请人健康档案失败:(5)忙";
    QTest::newRow("unreadable due") << QJsonObject{{"requ", 5002}, {"due", "{broken"}}
                                    << QStringList{"GetRequ", "GetActLog"} << "";
  }
  void failures() {
    QFETCH(QJsonObject, rule);
    QFETCH(QStringList, calls);
    QFETCH(QString, toast);
    test::DevHost::setFaults({rule});
    QVERIFY(openDetail(5002, true, int(calls.size())));
    QTest::qWait(100);
    QCOMPARE(requtest::methods(from).join(','), calls.join(','));
    QCOMPARE(shell.toasts(), toast.isEmpty() ? QStringList{} : QStringList{toast});
    QTRY_VERIFY(shelltest::Shell::quiet());
    if (rule.contains("requ")) {
      // The rest of the detail, and the page says why the applicant is missing.
      QVERIFY(find("RequBaseCard"));
      QVERIFY(!find("RequUserCard"));
      auto* note = find<TextWidget>("RequDueUnreadableText");
      QVERIFY(note && note->isVisible());
      QCOMPARE(note->text(), QString("申请人资料无法读取"));
    }
    if (toast.startsWith("获取数据失败")) {
      // No blank page: the page says it too, and "刷新" loads it again.
      auto* state = find<TextWidget>("RequInfoState");
      QVERIFY(state && state->isVisible());
      QCOMPARE(state->text(), toast);
      test::DevHost::setFaults({});
      QVERIFY(click("RequInfoRetry"));
      QTRY_VERIFY(find("RequBaseCard"));
      QVERIFY(!find("RequInfoState"));
      QTRY_COMPARE(requtest::methods(from).mid(calls.size()),
                   (QStringList{"GetRequ", "GetActLog", "GetCards"}));
    }
  }

  // An empty Due: no applicant card, no health cards asked for.
  void emptyDue() {
    QVERIFY(openDetail(5016, true, 2));
    QTest::qWait(100);
    QCOMPARE(requtest::methods(from).join(','), QString("GetRequ,GetActLog"));
    QVERIFY(find("RequBaseCard"));
    QVERIFY(!find("RequUserCard"));
    QVERIFY(!find("RequHealthCards"));
  }

  void actionFailures() {
    // Refused: its code, nothing reloaded.
    QVERIFY(openDetail(5004, true, 3));
    test::DevHost::setFaults({test::replyFault("/qcart.Requ/ActRequ", 5, "忙")});
    int at = requtest::callCount();
    QVERIFY(click("RequApprove"));
    QTRY_COMPARE(shell.toasts(), QStringList{"操作数据失败:(5)忙"});
    QTest::qWait(50);
    QCOMPARE(requtest::methods(at), QStringList{"ActRequ"});
    QVERIFY(find("RequApprove")->isEnabled());
    // A failed call of an awaited dialog: a toast, the dialog stays open.
    QVERIFY(openDetail(5008, false, 3));
    test::DevHost::setFaults({test::callFault("/qcart.Requ/ActRequ", "断开")});
    QVERIFY(click("RequShip"));
    QVERIFY(typeInto("顺丰1"));
    const auto sent = requtest::requests("/qcart.Requ/ActRequ").size();
    auto* ok = dialog("RequShipDialog")->findChild<QPushButton*>("RequDialogOk");
    QTest::mouseClick(ok, Qt::LeftButton);
    QTest::mouseClick(ok, Qt::LeftButton);
    QTRY_COMPARE(shell.toasts(), QStringList{"操作数据失败:无法连接服务器，请稍后重试（断开）"});
    QVERIFY(dialog("RequShipDialog"));
    QVERIFY(ok->isEnabled());
    QCOMPARE(requtest::requests("/qcart.Requ/ActRequ").size(), sent + 1);  // sent once
    QCOMPARE(c()->requ->stat(), qint64(10));
  }

  // "归档下载": the document into the chosen folder; a cancelled choice is
  // silent; a failed download says so and leaves nothing.
  void archive() {
    QVERIFY(openDetail(5012, true, 3));
    const QString name = QString::fromStdString(c()->requ->sn()) + ".pdf";
    QTemporaryDir dir;
    ui->folder = dir.path();
    QVERIFY(click("RequArchive"));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(dir.filePath(name)) && shelltest::Shell::quiet(), 10000);
    QFile served(test::DevHost::dataDir() + "/file/" + name);
    QVERIFY(served.open(QIODevice::ReadOnly));
    QFile got(dir.filePath(name));
    QVERIFY(got.open(QIODevice::ReadOnly));
    QCOMPARE(got.readAll(), served.readAll());
    QVERIFY(shell.toasts().isEmpty());

    ui->folder.reset();
    QVERIFY(click("RequArchive"));
    QTRY_COMPARE(ui->folders, 2);
    QTest::qWait(100);
    QVERIFY(shell.toasts().isEmpty());

    QTemporaryDir empty;
    ui->folder = empty.path();
    QVERIFY(QFile::remove(test::DevHost::dataDir() + "/file/" + name));
    QVERIFY(click("RequArchive"));
    QTRY_VERIFY_WITH_TIMEOUT(shell.toasts() == QStringList{"归档下载失败: " + name + "，文件不存在（HTTP 404）"}, 10000);
    QCOMPARE(QDir(empty.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
  }

  // By keys: after an action that leaves no action on the screen the
  // keyboard goes on from its first control, "←" (after "同意" with "发货"
  // to follow, see approve); never from a picture of the answers or from no
  // control at all. (Runs last: it moves the applications on.)
  void focusAfterAnAction_data() {
    QTest::addColumn<qint64>("id");
    QTest::addColumn<bool>("platform");
    QTest::addColumn<QString>("press");
    QTest::addColumn<QString>("dialog");
    QTest::addColumn<QString>("then");
    QTest::newRow("platform's 拒绝") << qint64(5004) << true << "RequReject" << "RequRejectDialog"
                                    << "RequInfoBack";
    QTest::newRow("merchant's 同意, the platform next")
        << qint64(5005) << false << "RequApprove" << "" << "RequInfoBack";
    QTest::newRow("merchant's 拒绝") << qint64(5007) << false << "RequReject" << "RequRejectDialog"
                                    << "RequInfoBack";
    QTest::newRow("发货") << qint64(5008) << true << "RequShip" << "RequShipDialog" << "RequInfoBack";
  }
  void focusAfterAnAction() {
    QFETCH(qint64, id);
    QFETCH(bool, platform);
    QFETCH(QString, press);
    QFETCH(QString, dialog);
    QFETCH(QString, then);
    QVERIFY(openDetail(id, platform, 3));
    QWidget* window = shell.window();
    QApplication::setActiveWindow(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    const qint64 stat = c()->requ->stat();
    QWidget* button = find(press);
    QVERIFY(button);
    button->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Return);
    if (!dialog.isEmpty()) {
      QTRY_VERIFY(this->dialog(dialog) && this->dialog(dialog)->isVisible());
      QVERIFY(typeInto(QStringLiteral("键盘")));
      auto* ok = this->dialog(dialog)->findChild<QPushButton*>("RequDialogOk");
      ok->setFocus(Qt::TabFocusReason);
      QTest::keyClick(ok, Qt::Key_Return);
    }
    QTRY_VERIFY(c()->requ->stat() != stat && !c()->act.running());
    QWidget* to = nullptr;
    QTRY_VERIFY2((to = QApplication::focusWidget()) && to->objectName() == then,
                 qPrintable(shelltest::describe(QApplication::focusWidget())));
    // A control the keyboard can press, shown, with the ring.
    QVERIFY(ex::isTabStop(to));
    QVERIFY(page()->isAncestorOf(to));
    // It stays there: nothing that follows takes it away.
    QTest::qWait(100);
    QCOMPARE(QApplication::focusWidget(), to);
  }
};

QTEST_MAIN(ItstRequInfo)
#include "itst_requ_info.moc"
