// The rows that show one backend record each: what every row shows for its
// record, the picture addresses it builds, and the taps it hands back.
#include "common/components/shop/pub_item_widget.h"
#include "common/components/shop/shop_logo_widget.h"
#include "common/components/shop/star_item_widget.h"
#include "common/components/user/actlog_widget.h"
#include "common/components/user/gender_icon.h"
#include "common/components/user/user_address_widget.h"
#include "common/consts/user.h"
#include "common/models/logo.h"
#include "common/style/colors.h"
#include "common/utils/url.h"
#include "common/widgets/avatar_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/gallery_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/image_widget.h"
#include "common/widgets/list_tile_widget.h"
#include "common/widgets/text_widget.h"
#include "common/widgets/title_widget.h"

#include <QDir>
#include <QLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

using namespace qor;

namespace {

// Builds a log entry from the two status codes, the action and the info, and fixes the shop, the
// actor and the time. Every expected action line in actlogLines_data therefore reads "一号店 小王
// <action> <info>".
qcart::ActInfo act(qint64 prev, qint64 next, const char* action, const char* info) {
  qcart::ActInfo a;
  a.set_prev(prev);
  a.set_next(next);
  a.set_action(action);
  a.set_info(info);
  a.set_shop("一号店");
  a.set_actor("小王");
  a.set_createat(1700000000);
  return a;
}

// Fixes the ad id at 31 and oid at 25 so that later checks can tell the two pictures apart: the
// promotion picture is keyed by id 31 as a tag, and the cover is keyed by oid 25 as goods.
qcata::AdItem ad(qint64 tp, qint64 stat, const char* cata = "体检") {
  qcata::AdItem a;
  a.set_id(31);
  a.set_tp(tp);
  a.set_oid(25);
  a.set_cata(cata);
  a.set_alias("年度体检");
  a.set_stat(stat);
  return a;
}

// Percent-encodes the whole name as a single path segment, so '/' is escaped as well as spaces.
// For example, "sign 7/a.png" becomes "sign%207%2Fa.png". The expected picture URLs are built from
// this.
QString encoded(const QString& name) { return QString::fromLatin1(QUrl::toPercentEncoding(name)); }

}  // namespace

// Every test function gets a fresh shown host window from init. Widgets parented to it are freed
// in cleanup, so the tests do not leak into each other.
class TstDomainRows : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  void actlogLines_data();
  void actlogLines();

  void starShowsReview_data();
  void starShowsReview();
  void starPictures_data();
  void starPictures();
  void starDeleteAndPictureTap();
  void starManyPicturesMadeAsSeen();

  void pubLines_data();
  void pubLines();
  void pubMoveButtonsAndPadding_data();
  void pubMoveButtonsAndPadding();
  void pubCallbacksAndHighlight();

  void shopLogoTapAnywhere();

  void userAddress_data();
  void userAddress();

  void genderIcons_data();
  void genderIcons();

 private:
  // Created and shown by init and deleted by cleanup. Widgets parented to it die with it, and a
  // gallery opened by a tap is found among its children.
  QWidget* _host = nullptr;
};

void TstDomainRows::initTestCase() {
  // Runs from the parent of the assets directory so that relative icon paths such as
  // "assets/svgs/id_male.svg" resolve.
  QVERIFY(QDir::setCurrent(QStringLiteral(QOR_ASSETS_DIR "/..")));
}

void TstDomainRows::init() {
  // The host is shown so that children shown later get real geometry and their lazily made
  // pictures can appear.
  _host = new QWidget;
  _host->resize(1200, 700);
  _host->show();
}

void TstDomainRows::cleanup() {
  delete _host;
  _host = nullptr;
}

// The status line is "prev->next" as labels. An unknown code stays a number, as in "5->已关闭". A
// picture appears only for action "在线签收" with non-empty info, and then the action line shows
// "手写签名" in place of the info. Any other action keeps its info as text and gets no picture, even
// when the info looks like a file name.
void TstDomainRows::actlogLines_data() {
  QTest::addColumn<qcart::ActInfo>("log");
  QTest::addColumn<QString>("status");
  QTest::addColumn<QString>("action");
  QTest::addColumn<QString>("signature");  // file name; empty: no picture

  QTest::newRow("approval") << act(1, 2, "审核通过", "资料齐全") << "待平台审->待商家审"
                            << "一号店 小王 审核通过 资料齐全" << "";
  QTest::newRow("online sign-off") << act(20, 30, "在线签收", "sign 7/a.png")
                                   << "待签收->已完成" << "一号店 小王 在线签收 手写签名"
                                   << "sign 7/a.png";
  QTest::newRow("sign-off without a signature is none")
      << act(20, 30, "在线签收", "") << "待签收->已完成" << "一号店 小王 在线签收 " << "";
  QTest::newRow("another action to status 30") << act(20, 30, "签收", "x.png")
                                               << "待签收->已完成" << "一号店 小王 签收 x.png" << "";
  QTest::newRow("unknown status") << act(5, 31, "关闭", "") << "5->已关闭"
                                  << "一号店 小王 关闭 " << "";
}

void TstDomainRows::actlogLines() {
  QFETCH(qcart::ActInfo, log);
  QFETCH(QString, status);
  QFETCH(QString, action);
  QFETCH(QString, signature);

  ActlogWidget w(log);
  QCOMPARE(w.timeRow()->titleText()->text(), QStringLiteral("时间"));
  QVERIFY(!w.timeRow()->valueText()->text().isEmpty());
  QCOMPARE(w.statusRow()->titleText()->text(), QStringLiteral("状态"));
  QCOMPARE(w.statusRow()->valueText()->text(), status);
  QCOMPARE(w.actionRow()->titleText()->text(), QStringLiteral("操作"));
  QCOMPARE(w.actionRow()->valueText()->text(), action);
  // The signature picture exists exactly when the row names a file.
  QCOMPARE(w.signature() != nullptr, !signature.isEmpty());
  if (!signature.isEmpty()) {
    // The name is one percent-encoded path segment under "/qorcard/".
    QCOMPARE(w.signature()->path(), backendUrl("/qorcard/" + encoded(signature)));
    // A worked example: the space becomes %20 and the slash becomes %2F, so the slash never opens
    // a sub-path under "/qorcard/".
    QVERIFY(w.signature()->path().endsWith("/qorcard/sign%207%2Fa.png"));
    QCOMPARE(w.signature()->size(), QSize(200, 200));
    QCOMPARE(w.signature()->type(), ImageWidgetType::network);
  }
}

// Only tp 4 shows private feedback; tp 0 and tp 1 both show a public review. The row counts as
// selected only when selectedId equals the star's id 9, so selectedId 8 is not selected.
void TstDomainRows::starShowsReview_data() {
  QTest::addColumn<qint64>("tp");
  QTest::addColumn<qint64>("selectedId");
  QTest::addColumn<QString>("kind");
  QTest::addColumn<bool>("selected");
  QTest::newRow("private feedback") << qint64(4) << qint64(0) << "私下反馈" << false;
  QTest::newRow("public review, selected") << qint64(0) << qint64(9) << "公开评论" << true;
  QTest::newRow("other kind") << qint64(1) << qint64(8) << "公开评论" << false;
}

void TstDomainRows::starShowsReview() {
  QFETCH(qint64, tp);
  QFETCH(qint64, selectedId);
  QFETCH(QString, kind);
  QFETCH(bool, selected);

  qshop::StarInfo star;
  star.set_id(9);
  star.set_tp(tp);
  star.set_hat(5);
  star.set_body("很好");
  star.set_aid(77);
  star.set_author("李四");
  star.set_createat(1700000000);
  // An empty delete callback is enough here because nothing is tapped.
  StarItemWidget w(star, selectedId, {});
  QCOMPARE(w.kind()->text(), kind);
  QCOMPARE(w.author()->text(), QStringLiteral("李四"));
  QCOMPARE(w.score()->text(), QStringLiteral("5"));
  QCOMPARE(w.body()->text(), QStringLiteral("很好"));
  QVERIFY(!w.time()->text().isEmpty());
  // The avatar is the author's picture: aid 77 is used as a user logo and shown at 60x60.
  QVERIFY(w.avatar()->logo().kind() == QorOss::user);
  QCOMPARE(w.avatar()->logo().id(), qint64(77));
  QCOMPARE(w.avatar()->size(), QSize(60, 60));
  QCOMPARE(w.isSelected(), selected);
  // A background is set only for the selected row. Its colour is the scheme's inversePrimary when
  // that is valid, and onPrimary otherwise.
  QCOMPARE(w.background().isValid(), selected);
  if (selected) {
    const ColorScheme& s = AppColors::scheme();
    QCOMPARE(w.background(), s.inversePrimary.isValid() ? s.inversePrimary : s.onPrimary);
  }
}

// Only a JSON array of objects whose "file" is a non-empty string yields URLs. Plain text, an
// object, numbers, a non-text file or an empty array all give none. An empty name is dropped while
// its neighbours are kept.
void TstDomainRows::starPictures_data() {
  QTest::addColumn<QString>("banner");
  QTest::addColumn<QStringList>("files");
  QTest::newRow("empty") << "" << QStringList{};
  QTest::newRow("not JSON") << "a.jpg,b.jpg" << QStringList{};
  QTest::newRow("an object") << R"({"file":"a.jpg"})" << QStringList{};
  QTest::newRow("array of numbers") << "[1,2]" << QStringList{};
  QTest::newRow("file not a text") << R"([{"file":3}])" << QStringList{};
  QTest::newRow("empty array") << "[]" << QStringList{};
  QTest::newRow("two pictures") << R"([{"file":"a b.jpg"},{"file":"c/d.jpg"}])"
                                << QStringList{"a b.jpg", "c/d.jpg"};
  QTest::newRow("empty name skipped") << R"([{"file":""},{"file":"e.jpg"}])"
                                      << QStringList{"e.jpg"};
}

void TstDomainRows::starPictures() {
  QFETCH(QString, banner);
  QFETCH(QStringList, files);

  QStringList urls;
  // Expected URLs follow the same one-segment encoding as signatures, but under "/qorstar/".
  for (const QString& f : files) urls << backendUrl("/qorstar/" + encoded(f));
  // The static parser is checked on its own before any widget exists.
  QCOMPARE(StarItemWidget::pictureUrls(banner.toStdString()), urls);
  if (files.contains("a b.jpg")) {
    QVERIFY(urls[0].endsWith("/qorstar/a%20b.jpg"));
    QVERIFY(urls[1].endsWith("/qorstar/c%2Fd.jpg"));
  }

  qshop::StarInfo star;
  star.set_banner(banner.toStdString());
  // Parented to the host so that cleanup frees it.
  auto* w = new StarItemWidget(star, 0, {}, _host);
  QCOMPARE(w->urls(), urls);
  w->show();
  // Pictures appear only after the widget is shown, so the count is polled rather than read once.
  QTRY_COMPARE(w->pictures().size(), files.size());
  for (int i = 0; i < files.size(); ++i) {
    QCOMPARE(w->pictures()[i]->path(), urls[i]);
    // Pictures stack at 200x120 each, so picture i starts at y = 120*i. For example, the second
    // one is at y 120.
    QCOMPARE(w->pictures()[i]->geometry(), QRect(0, 120 * i, 200, 120));
  }
}

void TstDomainRows::starDeleteAndPictureTap() {
  qshop::StarInfo star;
  star.set_id(42);
  star.set_banner(R"([{"file":"a.jpg"},{"file":"b.jpg"}])");
  QList<qint64> deleted;
  // The delete callback is handed the star's id, here 42.
  auto* w = new StarItemWidget(star, 0, [&](qint64 id) { deleted << id; }, _host);
  w->show();
  QTest::mouseClick(w->deleteButton(), Qt::LeftButton);
  QCOMPARE(deleted, QList<qint64>{42});
  QCOMPARE(w->deleteButton()->size(), QSize(30, 30));

  QTRY_COMPARE(w->pictures().size(), 2);
  // Tapping the second picture opens a gallery under the host that holds just that picture's URL.
  // That is why its current index is 0.
  QTest::mouseClick(w->pictures()[1], Qt::LeftButton);
  GalleryWidget* gallery = nullptr;
  // The extra parentheses let the assignment stand as a condition inside the macro.
  QTRY_VERIFY((gallery = _host->findChild<GalleryWidget*>()));
  QCOMPARE(gallery->urls(), QStringList{w->pictures()[1]->path()});
  QCOMPARE(gallery->currentIndex(), 0);
}

// A review naming thousands of pictures makes those of about a screen around
// what is in view and follows the scroll; each is reached and tapped in its
// place, as far as a layout's height takes them.
void TstDomainRows::starManyPicturesMadeAsSeen() {
  // The loop writes '[{"file":"p0.jpg"},{"file":"p1.jpg"},...]', with a comma before every entry
  // but the first.
  constexpr int kCount = 20000;
  QString banner = QStringLiteral("[");
  for (int i = 0; i < kCount; ++i)
    banner += QStringLiteral("%1{\"file\":\"p%2.jpg\"}").arg(i ? "," : "").arg(i);
  banner += QLatin1Char(']');
  qshop::StarInfo star;
  star.set_banner(banner.toStdString());
  auto* scroll = new QScrollArea(_host);
  scroll->resize(1100, 600);
  scroll->setWidgetResizable(true);
  // Left without a parent: setWidget gives it to the scroll area, and it is deleted along with the
  // scroll area at the end.
  auto* w = new StarItemWidget(star, 0, {});
  scroll->setWidget(w);
  scroll->show();
  QCOMPARE(w->urls().size(), kCount);
  // The pictures container is capped at QLAYOUTSIZE_MAX, which is 524287, so only 524287/120 =
  // 4369 whole rows fit and the container is 524280 high. Pictures past index 4368 cannot be
  // reached.
  const int shown = QLAYOUTSIZE_MAX / 120;
  QCOMPARE(w->findChild<QWidget*>(QStringLiteral("pictures"))->height(), shown * 120);
  // A screen of 600 with one more either way: at most 1800 px of pictures.
  const int most = 1800 / 120 + 2;
  QTRY_VERIFY(!w->pictures().isEmpty());
  QVERIFY2(w->pictures().size() <= most, qPrintable(QString::number(w->pictures().size())));
  // The view starts at the top, so the first picture made is picture0.
  QCOMPARE(w->pictures().first()->objectName(), QStringLiteral("picture0"));

  // Visits the middle reachable row and then the last reachable row.
  for (const int at : {shown / 2, shown - 1}) {
    // Clamped because the top of the last row can lie beyond the scroll bar's maximum.
    scroll->verticalScrollBar()->setValue(std::min(at * 120, scroll->verticalScrollBar()->maximum()));
    ImageWidget* pic = nullptr;
    QTRY_VERIFY((pic = w->findChild<ImageWidget*>(QStringLiteral("picture%1").arg(at))));
    QCOMPARE(pic->path(), w->urls()[at]);
    QCOMPARE(pic->geometry(), QRect(0, 120 * at, 200, 120));
    // After a long scroll the made pictures stay under 3*17 = 51, so they follow the view and do
    // not pile up.
    QVERIFY2(w->pictures().size() <= 3 * most, qPrintable(QString::number(w->pictures().size())));
    // Picture0 is far out of view by now and must have been removed.
    QVERIFY(!w->findChild<ImageWidget*>(QStringLiteral("picture0")));
    QTest::mouseClick(pic, Qt::LeftButton);
    GalleryWidget* gallery = nullptr;
    QTRY_VERIFY((gallery = _host->findChild<GalleryWidget*>()));
    QCOMPARE(gallery->urls(), QStringList{w->urls()[at]});
    // Deleted so that the next pass finds the newly opened gallery and not this one.
    delete gallery;
  }
  // Deleting the scroll area also deletes the row it holds.
  delete scroll;
}

// tp 0 is shown as a category and tp 1 as a ranking; both append the category in brackets. tp 2 is
// a promotion, shows no category and is the only kind with a promotion picture and caption. The
// state colour is blue for stat 1, green for stat 0 and orange for stat -1. The toggle offers "下线"
// only when online and "上线" otherwise, banned included.
void TstDomainRows::pubLines_data() {
  QTest::addColumn<qint64>("tp");
  QTest::addColumn<qint64>("stat");
  QTest::addColumn<QString>("kindLine");
  QTest::addColumn<QString>("stateLine");
  QTest::addColumn<QColor>("stateColor");
  QTest::addColumn<QString>("toggle");
  QTest::addColumn<QColor>("toggleColor");
  QTest::addColumn<bool>("promotion");

  const QColor blue(0x21, 0x96, 0xF3), green(0x4C, 0xAF, 0x50), orange(0xFF, 0x98, 0x00);
  QTest::newRow("category tag, online") << qint64(0) << qint64(1) << "类型: 分类 [体检]"
                                        << "状态: 上线" << blue << "下线" << green << false;
  QTest::newRow("ranking, offline") << qint64(1) << qint64(0) << "类型: 排行 [体检]"
                                    << "状态: 下线" << green << "上线" << blue << false;
  QTest::newRow("promotion, banned") << qint64(2) << qint64(-1) << "类型: 广告 " << "状态: 被禁"
                                     << orange << "上线" << blue << true;
}

void TstDomainRows::pubLines() {
  QFETCH(qint64, tp);
  QFETCH(qint64, stat);
  QFETCH(QString, kindLine);
  QFETCH(QString, stateLine);
  QFETCH(QColor, stateColor);
  QFETCH(QString, toggle);
  QFETCH(QColor, toggleColor);
  QFETCH(bool, promotion);

  // Ratio 3 makes the promotion picture three times as wide as its height of 100, so it is
  // 300x100.
  PubItemWidget w(ad(tp, stat), {.ratio = 3});
  QCOMPARE(qobject_cast<TextWidget*>(w.tile()->title())->text(), QStringLiteral("年度体检"));
  QCOMPARE(qobject_cast<TextWidget*>(w.tile()->subtitle())->text(), kindLine);
  QCOMPARE(w.stateText()->text(), stateLine);
  QCOMPARE(w.stateText()->color(), stateColor);
  QCOMPARE(w.toggleButton()->texts(), QStringList{toggle});
  QCOMPARE(w.toggleButton()->type(), ButtonWidgetType::iconText);
  QCOMPARE(w.toggleButton()->findChild<TextWidget*>()->color(), toggleColor);

  QVERIFY(w.cover()->logo().kind() == QorOss::goods);
  QCOMPARE(w.cover()->logo().id(), qint64(25));
  QCOMPARE(w.cover()->size(), QSize(100, 100));
  QCOMPARE(w.promotion() != nullptr, promotion);
  // The caption comes and goes together with the promotion picture.
  QCOMPARE(w.caption() != nullptr, promotion);
  if (promotion) {
    QVERIFY(w.promotion()->logo().kind() == QorOss::tag);
    QCOMPARE(w.promotion()->logo().id(), qint64(31));
    QCOMPARE(w.promotion()->size(), QSize(300, 100));  // ratio 3
    QCOMPARE(w.caption()->property("text").toString(), QStringLiteral("广告图"));
  }
}

void TstDomainRows::pubMoveButtonsAndPadding_data() {
  QTest::addColumn<bool>("showMove");
  QTest::addColumn<QMargins>("padding");
  // Moving adds the up and down buttons and 5 px of padding on every side of the tile.
  QTest::newRow("without moving") << false << QMargins();
  QTest::newRow("with moving") << true << QMargins(5, 5, 5, 5);
}

void TstDomainRows::pubMoveButtonsAndPadding() {
  QFETCH(bool, showMove);
  QFETCH(QMargins, padding);
  PubItemWidget w(ad(0, 1), {.showMove = showMove});
  QCOMPARE(w.upButton() != nullptr, showMove);
  QCOMPARE(w.downButton() != nullptr, showMove);
  QCOMPARE(w.tile()->layout()->contentsMargins(), padding);
  // The delete button is present whether or not moving is shown.
  QVERIFY(w.deleteButton());
  QCOMPARE(w.deleteButton()->size(), QSize(30, 30));
}

// The buttons are clicked in an order different from the declaration order, so the recorded list
// proves that each button fires its own callback.
void TstDomainRows::pubCallbacksAndHighlight() {
  QStringList calls;
  // Designated initializers must follow the member order of the options type. The lambdas record
  // into calls by reference.
  auto* w = new PubItemWidget(ad(2, 0), {.highlighted = true,
                                         .showMove = true,
                                         .onToggle = [&] { calls << "toggle"; },
                                         .onDelete = [&] { calls << "delete"; },
                                         .onUp = [&] { calls << "up"; },
                                         .onDown = [&] { calls << "down"; }},
                              _host);
  w->show();
  QTest::mouseClick(w->toggleButton(), Qt::LeftButton);
  QTest::mouseClick(w->downButton(), Qt::LeftButton);
  QTest::mouseClick(w->upButton(), Qt::LeftButton);
  QTest::mouseClick(w->deleteButton(), Qt::LeftButton);
  QCOMPARE(calls, (QStringList{"toggle", "down", "up", "delete"}));
  QVERIFY(w->isHighlighted());
}

// Taps on the logo and on the name both hand back the whole shop record. The logo is a 200x200
// square with no rounded corners.
void TstDomainRows::shopLogoTapAnywhere() {
  qshop::ShopInfo shop;
  shop.set_id(6);
  shop.set_alias("康和门诊");
  QList<qshop::ShopInfo> tapped;
  auto* w = new ShopLogoWidget(shop, [&](const qshop::ShopInfo& s) { tapped << s; }, _host);
  w->show();
  QVERIFY(w->logo()->logo().kind() == QorOss::shop);
  QCOMPARE(w->logo()->logo().id(), qint64(6));
  QCOMPARE(w->logo()->size(), QSize(200, 200));
  QCOMPARE(w->logo()->radius(), 0.0);
  QCOMPARE(w->alias()->text(), QStringLiteral("康和门诊"));

  // The first click lands at the logo's centre, and the second lands near the corner of the name.
  QTest::mouseClick(w->logo(), Qt::LeftButton, {}, QPoint(100, 100));
  QTest::mouseClick(w->alias(), Qt::LeftButton, {}, QPoint(2, 2));
  QCOMPARE(tapped.size(), 2);
  QCOMPARE(tapped[0].id(), qint64(6));
  QCOMPARE(QString::fromStdString(tapped[1].alias()), QStringLiteral("康和门诊"));
}

// When the text is not a JSON object, is broken, or has an empty "user", nothing is shown. Missing
// fields become empty strings joined by a space. For example, "张三 " has no mobile, and " 长安街1号"
// has no city.
void TstDomainRows::userAddress_data() {
  QTest::addColumn<QString>("json");
  QTest::addColumn<QString>("first");  // empty: nothing shown
  QTest::addColumn<QString>("second");
  QTest::newRow("empty text") << "" << "" << "";
  QTest::newRow("not JSON") << "北京市海淀区" << "" << "";
  QTest::newRow("broken JSON") << R"({"user":)" << "" << "";
  QTest::newRow("empty recipient") << R"({"user":"","city":"北京"})" << "" << "";
  QTest::newRow("full") << R"({"user":"张三","mobile":"13800000000","city":"北京","road":"长安街1号"})"
                        << "张三 13800000000" << "北京 长安街1号";
  QTest::newRow("parts missing") << R"({"user":"张三","road":"长安街1号"})" << "张三 "
                                 << " 长安街1号";
}

void TstDomainRows::userAddress() {
  QFETCH(QString, json);
  QFETCH(QString, first);
  QFETCH(QString, second);
  UserAddressWidget w(AddrInfo::decode(json));
  QCOMPARE(w.isEmpty(), first.isEmpty());
  if (first.isEmpty()) {
    // An empty address takes no space and creates no text children.
    QCOMPARE(w.size(), QSize(0, 0));
    QVERIFY(!w.findChild<TextWidget*>());
    return;
  }
  QCOMPARE(w.firstLine()->text(), first);
  QCOMPARE(w.secondLine()->text(), second);
  // The location glyph is found by its object name and must be blue.
  auto* glyph = w.findChild<IconWidget*>("location");
  QVERIFY(glyph);
  QCOMPARE(glyph->color(), QColor(0x21, 0x96, 0xF3));
}

// Only code 1 (male) and code 2 (female) have icons. 0, 3 and -1 all give none.
void TstDomainRows::genderIcons_data() {
  QTest::addColumn<qint64>("code");
  QTest::addColumn<QString>("path");  // empty: no icon
  QTest::addColumn<QColor>("color");
  QTest::newRow("unknown (0)") << qint64(0) << "" << QColor();
  QTest::newRow("male") << qint64(1) << "assets/svgs/id_male.svg" << QColor(0x21, 0x96, 0xF3);
  QTest::newRow("female") << qint64(2) << "assets/svgs/id_female.svg" << QColor(0xE9, 0x1E, 0x63);
  QTest::newRow("other") << qint64(3) << "" << QColor();
  QTest::newRow("negative") << qint64(-1) << "" << QColor();
}

void TstDomainRows::genderIcons() {
  QFETCH(qint64, code);
  QFETCH(QString, path);
  QFETCH(QColor, color);
  // The description and the widget must agree. The widget is owned here through unique_ptr and is
  // null when there is no icon.
  const auto icon = genderIcon(code);
  QCOMPARE(icon.has_value(), !path.isEmpty());
  std::unique_ptr<IconWidget> w(genderIconWidget(code));
  QCOMPARE(w != nullptr, !path.isEmpty());
  if (path.isEmpty()) return;
  QCOMPARE(icon->path, path);
  QCOMPARE(icon->color, color);
  QCOMPARE(icon->size, 20);
  QCOMPARE(w->type(), IconWidgetType::svg);
  QCOMPARE(w->iconSize(), 20);
  // The drawn icon exists and has ink in its colour.
  const QImage drawn = w->rendered().toImage();
  QVERIFY(!drawn.isNull());
  // The scan stops at the first nearly opaque pixel (alpha over 200) whose RGB equals the expected
  // colour. QColor built from a pixel takes full alpha, so only RGB is compared.
  bool inked = false;
  for (int y = 0; y < drawn.height() && !inked; ++y)
    for (int x = 0; x < drawn.width() && !inked; ++x)
      inked = qAlpha(drawn.pixel(x, y)) > 200 && QColor(drawn.pixel(x, y)).rgb() == color.rgb();
  QVERIFY(inked);
}

QTEST_MAIN(TstDomainRows)
#include "tst_domain_rows.moc"
