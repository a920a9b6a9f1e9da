// The editor's other tabs against the dev backend: the reviews (list, delete,
// the reply codes), the application form (load, filter, save, an unreadable
// form) and the tabs' own access checks.
#include "common/components/hd/hd_filter_widget.h"
#include "common/components/shop/star_item_widget.h"
#include "common/i18n/translation.h"
#include "common/style/colors.h"
#include "common/style/swatch.h"
#include "common/style/theme.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/paged_list.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_input_widget.h"
#include "pages/prod/markdown/markdown_preview.h"
#include "pages/prod/markdown/markdown_text_input.h"
#include "pages/prod/awe/controller.h"
#include "pages/prod/awe/view.h"
#include "pages/prod/pub/controller.h"
#include "pages/prod/pub/view.h"
#include "pages/system/main/nav.h"
#include "pages/prod/star/controller.h"
#include "pages/prod/star/view.h"
#include "prod_fixture.h"
#include "support/devhost.h"

#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScopeGuard>

#include <deque>

using namespace qor;
using shelltest::calls;
using shelltest::lastRequest;

namespace {
const QString kGetStars = QStringLiteral("/qshop.Star/GetStars");
const QString kDelStar = QStringLiteral("/qshop.Star/DelStar");
const QString kSetProdStr = QStringLiteral("/qshop.Prod/SetProdStr");
const QString kGetProd = QStringLiteral("/qshop.Prod/GetProd");
}  // namespace

class ItstProdTabs : public QObject {
  Q_OBJECT
  shelltest::BackendShell env;
  shelltest::Shell& shell = env.shell;
  prodtest::Area area{shell};

  ProdInfoPage* openEditor(qint64 id, qint64 tp) {
    if (!area.open("13800000001", 1001, "康宁诊所")) return nullptr;
    (void)Nav::to(3, QStringLiteral("/info/%1/%2").arg(id).arg(tp));
    ProdInfoPage* page = nullptr;
    [&] { QTRY_VERIFY((page = qobject_cast<ProdInfoPage*>(area.top()))); }();
    [&] { QTRY_VERIFY(area.editor() && area.editor()->isLoaded()); }();
    return page;
  }
  QList<StarItemWidget*> rows() const {
    QWidget* t = area.top();
    return t ? t->findChildren<StarItemWidget*>() : QList<StarItemWidget*>();
  }

  // The main window with its rail, the product area chosen, an editor open.
  ProdInfoPage* openInMainWindow(qint64 id, qint64 tp) {
    auto& s = shell.fresh();
    if (!shelltest::enter(s, "13800000001", 1001, "康宁诊所")) return nullptr;
    WindowUtil::setWindow(1600, 900);
    shell.window()->show();
    Nav::offAll("/");
    if (!QTest::qWaitFor([this] { return rail(); }, 5000)) return nullptr;
    QTest::mouseClick(rail()->rail()->destination(kProdArea), Qt::LeftButton);
    if (!area.nav()) return nullptr;
    (void)Nav::to(3, QStringLiteral("/info/%1/%2").arg(id).arg(tp));
    ProdInfoPage* page = nullptr;
    (void)QTest::qWaitFor([&] { return (page = qobject_cast<ProdInfoPage*>(area.top())); }, 5000);
    (void)QTest::qWaitFor([this] { return area.editor() && area.editor()->isLoaded(); }, 5000);
    return page;
  }
  NaviRail* rail() const {
    QWidget* s = shell.screen();
    return s ? s->findChild<NaviRail*>("NaviRail") : nullptr;
  }
  // To another area of the rail and back to the products.
  void awayAndBack() {
    QTest::mouseClick(rail()->rail()->destination(kOtherArea), Qt::LeftButton);
    QCOMPARE(rail()->pages()->currentIndex(), kOtherArea);
    QTest::mouseClick(rail()->rail()->destination(kProdArea), Qt::LeftButton);
    QCOMPARE(rail()->pages()->currentIndex(), kProdArea);
  }
  static void type(QLineEdit* l, const QString& text) {
    l->setFocus();
    l->selectAll();
    QTest::keyClick(l, Qt::Key_Backspace);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QCoreApplication::sendEvent(l, &commit);
  }
  static constexpr int kOtherArea = 0;  // the applications, in an organisation
  static constexpr int kProdArea = 1;

 private slots:
  void initTestCase() { QVERIFY(env.start()); }
  void cleanupTestCase() { env.stop(); }
  void cleanup() { ProdStarController::setFetchForTest({}); }

  // TP 4, the empty keyword set, no page size; a delete reloads from page 1;
  // showing the tab again makes a new controller.
  void reviewsListAndDelete() {
    ProdInfoPage* page = openEditor(2002, 2);
    QVERIFY(page);
    const int before = calls(kGetStars).size();
    QVERIFY(area.click("ProdTab_反馈"));
    QTRY_COMPARE(rows().size(), 3);
    QCOMPARE(calls(kGetStars).at(before).value("request").toObject(),
             (QJsonObject{{"ID", "2002"}, {"TP", "4"}, {"Keyword", ""}, {"Page", "1"}}));
    auto* c = Registry::tryFind<ProdStarController>(page->tag());
    QVERIFY(c);
    QCOMPARE(c->page(), 2);
    const qint64 first = c->stars().first().id();
    c->onSelect(first);
    QTRY_VERIFY(rows().size() == 3 && rows().first()->isSelected());
    QVERIFY(!rows().at(1)->isSelected());
    QTest::mouseClick(rows().first()->deleteButton(), Qt::LeftButton);
    QTRY_VERIFY(shell.quiet());
    QCOMPARE(lastRequest(kDelStar), (QJsonObject{{"ID", QString::number(first)}}));
    QTRY_COMPARE(rows().size(), 2);
    QVERIFY(calls(kGetStars).size() > before + 1);
    QCOMPARE(shell.successes().size(), 1);
    // Away and back: a new controller, loading page 1 again.
    QVERIFY(area.click("ProdTab_基本资料"));
    QTRY_VERIFY(!Registry::tryFind<ProdStarController>(page->tag()));
    QVERIFY(area.click("ProdTab_反馈"));
    QTRY_VERIFY(Registry::tryFind<ProdStarController>(page->tag()));
    QTRY_COMPARE(rows().size(), 2);
  }

  // The body editor follows the product's own kind (an article 13 lines and
  // a 368 high preview, others 12 and 333), also when the route names no
  // kind; the intro field shows a whole 17-character intro.
  void editorFollowsTheProduct_data() {
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("lines");
    QTest::addColumn<int>("previewHeight");
    QTest::newRow("article, kind in the route") << "/info/2001/1" << 13 << 368;
    QTest::newRow("article, no kind in the route") << "/info/2001" << 13 << 368;
    QTest::newRow("service, no kind in the route") << "/info/2002" << 12 << 333;
    QTest::newRow("service") << "/info/2002/2" << 12 << 333;
  }
  void editorFollowsTheProduct() {
    QFETCH(QString, route);
    QFETCH(int, lines);
    QFETCH(int, previewHeight);
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    (void)Nav::to(3, route);
    QTRY_VERIFY(qobject_cast<ProdInfoPage*>(area.top()));
    QTRY_VERIFY(area.editor() && area.editor()->isLoaded());
    auto* input = area.top()->findChild<MarkdownTextInput*>();
    auto* preview = area.top()->findChild<MarkdownPreview*>();
    QVERIFY(input && preview);
    QTRY_COMPARE(input->maxLines(), lines);
    QCOMPARE(preview->height(), previewHeight);
    const QFontMetrics fm(input->editor()->font());
    QVERIFY(input->editor()->height() >= fm.lineSpacing() * lines);

    if (route.startsWith("/info/2002")) {
      auto* intro = area.find<TitleInputWidget>("ProdIntro");
      QVERIFY(intro);
      QLineEdit* edit = intro->field()->lineEdit();
      QTRY_COMPARE(edit->text(), QString("资深理疗师一对一推拿，舒缓肩颈腰背"));
      // Once the rebuilt form is laid out, the whole intro fits its field.
      auto fits = [this] {
        auto* field = area.find<TitleInputWidget>("ProdIntro");
        QLineEdit* edit = field ? field->field()->lineEdit() : nullptr;
        if (!edit) return false;
        const QMargins m = edit->textMargins();
        const int room = edit->contentsRect().width() - m.left() - m.right() - 4;
        return edit->fontMetrics().horizontalAdvance(edit->text()) <= room;
      };
      QTRY_VERIFY(fits());
      if (route == "/info/2002/2") shelltest::snap(area.top(), "prod-editor-service", QSize());
    }
  }

  // Only a left click on a row selects its review; the header's labels stand
  // over the rows' cells.
  void reviewRowsAndHeader() {
    ProdInfoPage* page = openEditor(2002, 2);
    QVERIFY(page);
    QVERIFY(area.click("ProdTab_反馈"));
    QTRY_VERIFY(rows().size() >= 2);  // the first test deleted one of three
    const int count = int(rows().size());
    auto* c = Registry::tryFind<ProdStarController>(page->tag());
    QVERIFY(c);
    StarItemWidget* row = rows().at(1);
    const qint64 id = c->stars().at(1).id();
    QWidget* body = row->findChild<QWidget*>("body");
    QVERIFY(body);
    QTest::mouseClick(body, Qt::RightButton);
    QTest::mouseClick(body, Qt::MiddleButton);
    QTest::qWait(20);
    QVERIFY(!c->selected.has_value());
    QTest::mouseClick(body, Qt::LeftButton);
    QTRY_COMPARE(c->selected.value_or(0), id);
    QTRY_VERIFY(rows().size() == count && rows().at(1)->isSelected());
    shelltest::snap(area.top(), "prod-reviews", QSize());

    auto* head = area.top()->findChild<QWidget*>("ProdStarHeader");
    QVERIFY(head);
    auto label = [&](const QString& text) -> QWidget* {
      for (auto* t : head->findChildren<TextWidget*>())
        if (t->text() == text) return t;
      return nullptr;
    };
    StarItemWidget* first = rows().first();
    auto xOf = [&](QWidget* w) { return w->mapTo(area.top(), QPoint(0, 0)).x(); };
    // Each label starts where its cell's content starts.
    const struct {
      const char* header;
      const char* cell;
    } cols[] = {{"用户", "avatar"}, {"评论类型", "kind"}, {"打分", "score"},
                {"评论", "body"},   {"附图", "pictures"}, {"时间", "time"}};
    for (const auto& col : cols) {
      auto* h = qobject_cast<TextWidget*>(label(QString::fromUtf8(col.header)));
      QWidget* cell = first->findChild<QWidget*>(col.cell);
      QVERIFY2(h && cell, col.header);
      const int textX = xOf(h) + h->contentsRect().left();
      auto* cellText = qobject_cast<TextWidget*>(cell);
      const int cellX = xOf(cell) + (cellText ? cellText->contentsRect().left() : 0);
      QVERIFY2(textX == cellX, qPrintable(QString("%1: header at %2, cell at %3")
                                              .arg(col.header).arg(textX).arg(cellX)));
    }
    // Nothing touches the page's left edge, and the time stands clear of the pictures.
    QVERIFY2(xOf(label("用户")) >= 10, qPrintable(QString::number(xOf(label("用户")))));
    QWidget* avatar = first->findChild<QWidget*>("avatar");
    QVERIFY2(xOf(avatar) >= 10, qPrintable(QString::number(xOf(avatar))));
    QWidget* pictures = first->findChild<QWidget*>("pictures");
    const int gap = xOf(first->time()) - (xOf(pictures) + pictures->width());
    QVERIFY2(gap >= 10, qPrintable(QString("time %1 px after the pictures").arg(gap)));
  }

  // The reply codes: 0 with no rows still advances; 4 is silent; another
  // code shows the server error; a failed call ends quietly.
  void reviewReplyCodes() {
    QVERIFY(area.open("13800000001", 1001, "康宁诊所"));
    std::deque<Reply<qshop::GetStarsResp>> replies;
    auto reply = [](qint64 code) {
      qshop::GetStarsResp r;
      r.set_code(code);
      r.set_msg("m");
      return Reply<qshop::GetStarsResp>(r);
    };
    QList<qint64> pages;
    ProdStarController::setFetchForTest(
        [&replies, &pages](qshop::KeyPageReq req) -> Task<Reply<qshop::GetStarsResp>> {
          pages << req.page();
          auto r = replies.front();
          replies.pop_front();
          co_return r;
        });
    auto& c = Registry::put<ProdStarController>(std::make_unique<ProdStarController>("2002"), "codes");
    replies.push_back(reply(0));
    QVERIFY(test::await(c.getData()));
    QCOMPARE(c.page(), 2);
    replies.push_back(reply(0));
    QVERIFY(test::await(c.onLoading()));
    QCOMPARE(c.page(), 3);
    replies.push_back(reply(4));
    QVERIFY(!test::await(c.onLoading()));
    QVERIFY(c.pager.atEnd());
    QTest::qWait(Loading::kToastDelayMs * shelltest::Shell::kTimeScale + 50);
    QVERIFY(shell.errors().isEmpty());
    replies.push_back(reply(5));
    QVERIFY(!test::await(c.getData()));
    QTRY_COMPARE(shell.errors(), QStringList{trKey("err_server") + "(5)"});
    replies.push_back(Reply<qshop::GetStarsResp>(grpc::Status(grpc::StatusCode::UNAVAILABLE, "down")));
    QVERIFY(!test::await(c.getData()));
    QCOMPARE(shell.errors().size(), 1);
    QCOMPARE(pages, (QList<qint64>{1, 2, 3, 1, 1}));
    Registry::remove<ProdStarController>("codes");
  }

  // The same replies through the list: a code-0 page without rows advances
  // the page and leaves "加载更多"; nothing is asked without the user, so an
  // empty page cannot start a loop; code 4 ends the data.
  void reviewEmptyPagesThroughTheList() {
    test::DevHost::addFault(test::shapeFault(kGetStars, test::Reply::empty, 2));
    ProdInfoPage* page = openEditor(2002, 2);
    QVERIFY(page);
    const int before = calls(kGetStars).size();
    QVERIFY(area.click("ProdTab_反馈"));
    ProdStarController* c = nullptr;
    QTRY_VERIFY((c = Registry::tryFind<ProdStarController>(page->tag())));
    QTRY_VERIFY(!c->pager.busy() && !rows().isEmpty());
    const int shownRows = int(rows().size());
    auto* list = area.top()->findChild<PagedList*>("ProdStarList");
    QVERIFY(list);
    auto sentPages = [&] {
      QStringList out;
      for (const auto& s : calls(kGetStars).mid(before))
        out << s.value("request").toObject().value("Page").toString();
      return out;
    };
    QTest::qWait(300);
    QCOMPARE(sentPages(), QStringList{"1"});
    QCOMPARE(list->footer()->text(), QString::fromUtf8(PagedList::kMoreText));
    QTest::mouseClick(list->footer(), Qt::LeftButton);
    QTRY_COMPARE(c->page(), 3);  // the empty page counted
    QTRY_COMPARE(list->footer()->text(), QString::fromUtf8(PagedList::kMoreText));
    QTest::qWait(300);
    QCOMPARE(sentPages(), (QStringList{"1", "2"}));
    QTest::mouseClick(list->footer(), Qt::LeftButton);
    QTRY_COMPARE(list->footer()->text(), QString::fromUtf8(PagedList::kEndText));
    QCOMPARE(sentPages(), (QStringList{"1", "2", "3"}));
    QCOMPARE(rows().size(), shownRows);
    QVERIFY(shell.errors().isEmpty());
    test::DevHost::setFaults({});
  }

  // The form of a service: its topics, the filter block, a filter saved with
  // the form through SetProdStr and read back.
  void applicationForm() {
    ProdInfoPage* page = openEditor(2002, 2);
    QVERIFY(page);
    QVERIFY(area.click("ProdTab_申请填报"));
    ProdAweController* c = nullptr;
    QTRY_VERIFY((c = Registry::tryFind<ProdAweController>(page->tag())) && c->isLoaded());
    QVERIFY(!c->tops.isEmpty());
    QTRY_COMPARE(area.find<TextWidget>("ProdAweFilterCaption")->text(), QString("分支#1 过滤条件"));
    auto* filter = area.find<HDFilterWidget>("ProdAweFilter");
    QVERIFY(filter);
    filter->setGender = true;
    filter->isMale = false;
    filter->setAge = true;
    filter->ageController.set(" 7-18 ");
    filter->confirm();
    const int reads = calls(kGetProd).size();
    QVERIFY(area.click("ProdAweSave"));
    QTRY_VERIFY(shell.quiet());
    const QJsonObject req = lastRequest(kSetProdStr);
    QCOMPARE(req.value("ID").toString(), QString("2002"));
    QCOMPARE(req.value("Key").toString(), QString("Spec"));
    const auto saved = TopicsModel::decode(req.value("Value").toString());
    QVERIFY(saved && !saved->list.isEmpty());
    QCOMPARE(saved->list.first().filter->age, std::optional<QString>("7-18"));
    QCOMPARE(saved->list.first().filter->gender, std::optional<bool>(false));
    QVERIFY(!saved->list.first().filter->first);
    QCOMPARE(calls(kGetProd).size(), reads + 1);  // read back
    QCOMPARE(shell.successes().size(), 1);
    QCOMPARE(c->topIndex, 0);
  }

  // The publish and form tabs keep their controller and unsaved edits across
  // a switch of the rail to another area and a tap on the tab shown;
  // choosing another tab drops them.
  void editsSurviveRailSwitchAndTabTap() {
    ProdInfoPage* page = openInMainWindow(2002, 2);
    QVERIFY(page);
    QVERIFY(area.click("ProdTab_发布"));
    ProdPubController* pub = nullptr;
    QTRY_VERIFY((pub = Registry::tryFind<ProdPubController>(page->tag())) && pub->loaded());
    auto* tab = qobject_cast<ProdPubPage*>(page->currentTab());
    QVERIFY(tab && tab->granted());
    auto stock = [&] {
      auto* w = page->findChild<TitleInputWidget*>("PubStock");
      return w ? w->field()->lineEdit() : nullptr;
    };
    type(stock(), "77");
    pub->onTerm(true);
    QTRY_VERIFY(pub->dirty);
    const int loads = calls(kGetProd).size();
    const QString code2 = pub->qrCode2();

    awayAndBack();
    QCOMPARE(Registry::tryFind<ProdPubController>(page->tag()), pub);
    QCOMPARE(stock()->text(), QString("77"));
    QVERIFY(pub->dirty && pub->hasTerm);
    QVERIFY(page->findChild<QWidget*>("PubSave"));
    QCOMPARE(pub->qrCode2(), code2);

    QVERIFY(area.click("ProdTab_发布"));  // the tab shown
    QCOMPARE(page->currentTab(), tab);
    QCOMPARE(Registry::tryFind<ProdPubController>(page->tag()), pub);
    QCOMPARE(stock()->text(), QString("77"));
    QTest::qWait(100);
    QCOMPARE(calls(kGetProd).size(), loads);  // nothing loaded again

    // The form tab the same way.
    QVERIFY(area.click("ProdTab_申请填报"));
    QTRY_VERIFY(!Registry::tryFind<ProdPubController>(page->tag()));
    ProdAweController* awe = nullptr;
    QTRY_VERIFY((awe = Registry::tryFind<ProdAweController>(page->tag())) && awe->isLoaded());
    TopicModel added;  // an edit not saved
    added.id = QStringLiteral("99");
    awe->tops.append(added);
    QVERIFY(area.click("ProdTab_申请填报"));
    awayAndBack();
    QCOMPARE(Registry::tryFind<ProdAweController>(page->tag()), awe);
    QCOMPARE(awe->tops.last().id, QString("99"));

    // Another tab and back: a new publish controller, loaded afresh.
    QVERIFY(area.click("ProdTab_发布"));
    QTRY_VERIFY((pub = Registry::tryFind<ProdPubController>(page->tag())) && pub->loaded());
    QVERIFY(!Registry::tryFind<ProdAweController>(page->tag()));
    QTRY_VERIFY(stock() && stock()->text() != "77");
    QVERIFY(!pub->dirty);
  }

  // A stored form that cannot be read: shown empty, no save offered, never overwritten.
  void unreadableFormOffersNoSave() {
    QCOMPARE(prodtest::setSpec(2003, "{not a form"), qint64(0));
    ProdInfoPage* page = openEditor(2003, 2);
    QVERIFY(page);
    QVERIFY(area.click("ProdTab_申请填报"));
    ProdAweController* c = nullptr;
    QTRY_VERIFY((c = Registry::tryFind<ProdAweController>(page->tag())) && c->isUnreadable());
    QTRY_VERIFY(area.find<QWidget>("ProdAweUnreadable"));
    QVERIFY(!area.find<QWidget>("ProdAweSave"));
    const int sets = calls(kSetProdStr).size();
    test::await(c->onSave());
    QCOMPARE(calls(kSetProdStr).size(), sets);
    QCOMPARE(prodtest::getProd(2003).spec(), std::string("{not a form"));
  }

  // In the dark theme the accents on the editor's fixed light bars take each
  // bar's readable colour: "主线"/"分支" on the form's amber header,
  // "上架"/"下架" on the publish bar and "刷新" on the reviews' bar.
  void accentsReadOnTheLightBarsWhenDark() {
    AppTheme::apply(true);
    auto light = qScopeGuard([] { AppTheme::apply(false); });
    ProdInfoPage* page = openEditor(2002, 2);
    QVERIFY(page);
    auto check = [this](const QString& button, const QStringList& texts, const QColor& bar) {
      ButtonWidget* b = nullptr;
      QTRY_VERIFY((b = area.find<ButtonWidget>(button)));
      auto* label = b->findChild<TextWidget*>(QStringLiteral("label"));
      QVERIFY(label);
      QVERIFY2(texts.contains(label->text()), qPrintable(label->text()));
      QVERIFY2(AppColors::contrast(label->color(), bar) >= 4.5,
               qPrintable(label->color().name() + " on " + bar.name()));
      auto* icon = b->findChild<IconWidget*>(QStringLiteral("icon"));
      QVERIFY(icon);
      QCOMPARE(icon->color(), label->color());
    };
    QVERIFY(area.click("ProdTab_申请填报"));
    check("addTopic", {"主线", "分支"}, QColor::fromRgba(AweEditorView::kTopicsColor));
    QVERIFY(area.click("ProdTab_发布"));
    check("PubShelf", {"上架", "下架"}, QColor(swatch::paleGreen));
    QVERIFY(area.click("ProdTab_反馈"));
    check("ProdStarRefresh", {"刷新"}, QColor(swatch::paleGreen));
  }

  // Each tab asks for its own right: refused, it is an empty page; the others work.
  void tabsCheckTheirRights() {
    ProdInfoPage* page = openEditor(2002, 2);
    QVERIFY(page);
    QStringList flags(17, "0");
    flags[11] = "1";  // goodsBase only
    Session::to().setAcl(flags.join(':'));
    shell.displays.frames.clear();
    QVERIFY(area.click("ProdTab_申请填报"));
    QTRY_COMPARE(shell.toasts(), QStringList{"没有访问权限, 请与管理员联系"});
    auto* awe = qobject_cast<ProdAwePage*>(page->currentTab());
    QVERIFY(awe && !awe->granted());
    QVERIFY(!Registry::tryFind<ProdAweController>(page->tag()));
    QVERIFY(area.click("ProdTab_反馈"));  // no check of its own
    QTRY_VERIFY(Registry::tryFind<ProdStarController>(page->tag()));
    QVERIFY(area.click("ProdTab_基本资料"));
    QTRY_VERIFY(area.find<QWidget>("ProdSave"));
    QCOMPARE(shell.toasts().size(), 1);
  }
};

QTEST_MAIN(ItstProdTabs)
#include "itst_prod_tabs.moc"
