// The body diagrams' rules: the trunk's turns, the head's codes by side, the
// mark tables, and where a mark and its line go.
#include "common/consts/hd.h"
#include "common/style/colors.h"
#include "pages/ai/body/controller.h"
#include "pages/ai/body/diagrams.h"
#include "common/widgets/icons.h"
#include "common/widgets/image_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>
#include <set>

using namespace qor;

class TstAiBodyRules : public QObject {
  Q_OBJECT
  // Run from a folder of its own, as the console may be: the pictures are
  // found beside the program, never by the working folder.
  QTemporaryDir elsewhere;

 private slots:
  void initTestCase() {
    QVERIFY(elsewhere.isValid());
    QVERIFY(QDir::setCurrent(elsewhere.path()));
  }

  // Each diagram finds and shows its picture, at the picture's proportions:
  // the head 400 high with its pads, its turn button on the screen.
  void picturesFromAnyFolder_data() {
    QTest::addColumn<QString>("diagram");
    QTest::addColumn<int>("height");
    QTest::newRow("man") << "body" << 500;
    QTest::newRow("woman") << "body-woman" << 500;
    QTest::newRow("head") << "head" << 80 + 240 + 80;
    QTest::newRow("head from behind") << "head-back" << 80 + 240 + 80;
    QTest::newRow("trunk") << "trunk" << 80 + 300 + 40;
    QTest::newRow("trunk, left side") << "trunk-left" << 80 + 300 + 40;
  }
  void picturesFromAnyFolder() {
    QFETCH(QString, diagram);
    QFETCH(int, height);
    std::unique_ptr<QWidget> w;
    AiPictureArea* area = nullptr;
    if (diagram.startsWith("body")) {
      auto* b = new AiBodyWidget(0, {});
      w.reset(b);
      if (diagram.endsWith("woman")) QTest::mouseClick(b->findChild<QWidget*>("AiSexSwitch"), Qt::LeftButton);
      area = b->area();
    } else if (diagram.startsWith("head")) {
      auto* h = new AiHeaderWidget(0, {});
      w.reset(h);
      if (diagram.endsWith("back")) QTest::mouseClick(h->findChild<QWidget*>("AiTurn"), Qt::LeftButton);
      area = h->area();
    } else {
      auto* t = new AiTrunkWidget(0, {});
      w.reset(t);
      if (diagram.endsWith("left")) QTest::mouseClick(t->findChild<QWidget*>("AiRollLeft"), Qt::LeftButton);
      area = t->area();
    }
    QVERIFY(!QFileInfo::exists(area->picture()));  // not from the working folder
    QVERIFY2(QFileInfo::exists(area->pictureFile()), qPrintable(area->pictureFile()));
    QVERIFY(!ImageCache::asset(area->picture()).isNull());
    QCOMPARE(area->height(), height);
    w->resize(w->sizeHint());
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    if (QWidget* turn = w->findChild<QWidget*>("AiTurn")) {
      const QRect r(turn->mapTo(w.get(), QPoint(0, 0)), turn->size());
      QVERIFY2(r.bottom() < 1080, qPrintable(QString::number(r.bottom())));
    }
  }

  void roll_data() {
    QTest::addColumn<int>("roll");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("back");
    QTest::addColumn<int>("right");
    QTest::newRow("front") << 0 << 3 << 2 << 1;
    QTest::newRow("left side") << 1 << 0 << 3 << 2;
    QTest::newRow("back") << 2 << 1 << 0 << 3;
    QTest::newRow("right side") << 3 << 2 << 1 << 0;
  }
  void roll() {
    QFETCH(int, roll);
    QFETCH(int, left);
    QFETCH(int, back);
    QFETCH(int, right);
    QCOMPARE(aibody::rollLeft(roll), left);
    QCOMPARE(aibody::rollBack(roll), back);
    QCOMPARE(aibody::rollRight(roll), right);
  }

  // The left profile shows the odd codes, the right one the even codes; the
  // mouth and the nose are on both, at the same place.
  void headBySide() {
    const auto left = aibody::headMarks(false);
    const auto right = aibody::headMarks(true);
    QCOMPARE(left.size(), 16);
    QCOMPARE(right.size(), 16);
    for (int i = 0; i < 16; ++i) {
      const int l = left.at(i).code, r = right.at(i).code;
      QCOMPARE(left.at(i).top, right.at(i).top);
      if (l == 223 || l == 224) {
        QCOMPARE(r, l);
        QCOMPARE(left.at(i).isLeft, true);  // "L": true on the left profile
        QCOMPARE(right.at(i).isLeft, false);
        continue;
      }
      QVERIFY2(l % 2 == 1, qPrintable(QString::number(l)));
      QCOMPARE(r, l + 1);
      QCOMPARE(right.at(i).isLeft, !left.at(i).isLeft);
    }
    // 201 on the left profile becomes 202 on the right at the same place.
    QCOMPARE(left.first().code, 201);
    QCOMPARE(right.first().code, 202);
    QCOMPARE(left.first().isLeft, false);
    QCOMPARE(right.first().isLeft, true);
  }

  void trunkViews_data() {
    QTest::addColumn<int>("roll");
    QTest::addColumn<int>("count");
    QTest::addColumn<double>("inset");
    QTest::addColumn<QString>("picture");
    QTest::newRow("front") << 0 << 19 << 10.0 << "assets/images/body/trunk.png";
    QTest::newRow("left") << 1 << 4 << 30.0 << "assets/images/body/trunk_left.png";
    QTest::newRow("back") << 2 << 11 << 10.0 << "assets/images/body/trunk_back.png";
    QTest::newRow("right") << 3 << 4 << 30.0 << "assets/images/body/trunk_right.png";
  }
  void trunkViews() {
    QFETCH(int, roll);
    QFETCH(int, count);
    QFETCH(double, inset);
    QFETCH(QString, picture);
    QCOMPARE(aibody::trunkMarks(roll).size(), count);
    QCOMPARE(aibody::trunkInset(roll), inset);
    QCOMPARE(aibody::trunkPicture(roll), picture);
    QVERIFY(QFile::exists(assetPath(picture)));
  }

  // The sides: view 1 the first code of each row, view 3 the second, and
  // isLeft turns with the view.
  void trunkSides() {
    const auto v1 = aibody::trunkMarks(1), v3 = aibody::trunkMarks(3);
    QList<int> c1, c3;
    for (const auto& m : v1) c1 << m.code;
    for (const auto& m : v3) c3 << m.code;
    QCOMPARE(c1, (QList<int>{351, 353, 355, 357}));
    QCOMPARE(c3, (QList<int>{352, 354, 356, 358}));
    QCOMPARE(v1.at(0).isLeft, false);  // V3
    QCOMPARE(v3.at(0).isLeft, true);
    QCOMPARE(v1.at(2).isLeft, true);  // V1
    QCOMPARE(v3.at(2).isLeft, false);
  }

  // Every code on a diagram has a name in the body-part table, and no code
  // shows twice on one view.
  void marksAreNamed() {
    QList<QList<AiMarkSpec>> views{aibody::bodyMarks(), aibody::headMarks(false),
                                   aibody::headMarks(true)};
    for (int r = 0; r < 4; ++r) views << aibody::trunkMarks(r);
    QCOMPARE(views.first().size(), 7);
    for (const auto& v : views) {
      std::set<int> seen;
      for (const auto& m : v) {
        QVERIFY2(hd::body(m.code).has_value(), qPrintable(QString::number(m.code)));
        QVERIFY(seen.insert(m.code).second);
      }
    }
  }

  void line_data() {
    QTest::addColumn<bool>("isLeft");
    QTest::addColumn<bool>("isUp");
    QTest::addColumn<QLineF>("line");
    const QRectF box(0, 0, 10, 20);
    QTest::newRow("right, down") << false << false << QLineF(box.topLeft(), box.bottomRight());
    QTest::newRow("left, up") << true << true << QLineF(box.topLeft(), box.bottomRight());
    QTest::newRow("left, down") << true << false << QLineF(box.bottomLeft(), box.topRight());
    QTest::newRow("right, up") << false << true << QLineF(box.bottomLeft(), box.topRight());
  }
  void line() {
    QFETCH(bool, isLeft);
    QFETCH(bool, isUp);
    QFETCH(QLineF, line);
    QCOMPARE(AiLine(isLeft, isUp, Qt::black).lineIn(QRectF(0, 0, 10, 20)), line);
  }

  // Anchors: a right mark ends `inset` from the right edge, a left one starts
  // `inset` from the left; both `top` below the top. The line joins the dot
  // and the chip's level: below the dot with isUp false, above it with isUp.
  void markPlacement() {
    AiMarkWidget right(103, 0, 300, 10, 70, 60.0, false, false, {});
    const QRectF r = right.placeIn(320);
    QCOMPARE(r.right(), 310.0);
    QCOMPARE(r.top(), 300.0);
    QVERIFY(right.chipRect().center().y() > right.dotCentre().y());
    QVERIFY(right.chipRect().left() > right.dotCentre().x());
    AiMarkWidget left(104, 0, 300, 10, 70, 60.0, true, true, {});
    QCOMPARE(left.placeIn(320).left(), 10.0);
    QVERIFY(left.chipRect().center().y() < left.dotCentre().y());
    QVERIFY(left.chipRect().right() < left.dotCentre().x());
    // Without lineH dot and chip are on one level.
    AiMarkWidget flat(200, 0, 30, 10, 95, std::nullopt, false, false, {});
    QCOMPARE(flat.chipRect().center().y(), flat.dotCentre().y());
    QCOMPARE(flat.label(), QString("头部"));
    // The selected mark is filled with the primary colour.
    AiMarkWidget sel(200, 200, 30, 10, 95, std::nullopt, false, false, {});
    QVERIFY(sel.isSelected());
    QVERIFY(sel.chipFill() != flat.chipFill());
    QCOMPARE(flat.chipFill(), QColor(Qt::white));
  }

  // A tap on the chip calls back with the code; a diagram's turns change the
  // picture and marks, never the selection.
  void diagrams() {
    QList<int> taps;
    AiTrunkWidget trunk(305, [&](int c) { taps << c; });
    QCOMPARE(trunk.roll(), 0);
    QVERIFY(trunk.mark(305)->isSelected());
    auto* left = trunk.findChild<QWidget*>("AiRollLeft");
    QVERIFY(left);
    QTest::mouseClick(left, Qt::LeftButton);
    QCOMPARE(trunk.roll(), 3);
    QCOMPARE(trunk.codes(), (QList<int>{352, 354, 356, 358}));
    QTest::mouseClick(trunk.findChild<QWidget*>("AiRollBack"), Qt::LeftButton);
    QCOMPARE(trunk.roll(), 1);
    QTest::mouseClick(trunk.findChild<QWidget*>("AiRollRight"), Qt::LeftButton);
    QCOMPARE(trunk.roll(), 2);
    QCOMPARE(trunk.area()->picture(), QString("assets/images/body/trunk_back.png"));
    AiMarkWidget* m = trunk.mark(331);
    QTest::mouseClick(m, Qt::LeftButton, {}, m->chipRect().center().toPoint());
    QCOMPARE(taps, QList<int>{331});
    QCOMPARE(trunk.curCode(), 305);
    QTest::mouseClick(trunk.findChild<QWidget*>("AiDiagramBack"), Qt::LeftButton);
    QCOMPARE(taps, (QList<int>{331, 0}));

    AiHeaderWidget head(0, {});
    QCOMPARE(head.codes().first(), 201);
    QTest::mouseClick(head.findChild<QWidget*>("AiTurn"), Qt::LeftButton);
    QVERIFY(head.back());
    QCOMPARE(head.codes().first(), 202);
    QCOMPARE(head.area()->picture(), QString("assets/images/body/header_back.png"));

    AiBodyWidget body(0, {});
    QCOMPARE(body.sex(), 1);
    QCOMPARE(body.codes().size(), 7);
    QTest::mouseClick(body.findChild<QWidget*>("AiSexSwitch"), Qt::LeftButton);
    QCOMPARE(body.sex(), 2);
    QCOMPARE(body.area()->picture(), QString("assets/images/body/woman.png"));
    QCOMPARE(body.area()->height(), 500);
  }

  // Every mark is a tab stop; Space and Enter choose it as a tap does, other
  // keys and modified ones do not; the area rings the focused chip outside it,
  // and the focus goes on to the mark's replacement when the marks are made
  // anew (a new selection) or to the first mark when the view turns.
  void marksByKeyboard() {
    QList<int> taps;
    AiTrunkWidget trunk(0, [&](int c) { taps << c; });
    trunk.show();
    trunk.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&trunk));
    for (AiMarkWidget* m : trunk.area()->marks()) QVERIFY(m->focusPolicy() & Qt::TabFocus);
    QVERIFY(trunk.area()->focusRingRect().isEmpty());

    AiMarkWidget* m = trunk.mark(307);
    m->setFocus(Qt::TabFocusReason);
    QVERIFY(m->hasFocus());
    const QRectF ring = trunk.area()->focusRingRect();
    const QRectF chip = m->chipRect().translated(m->pos());
    QVERIFY(ring.contains(chip) && ring != chip);
    const QImage shot = trunk.area()->grab().toImage();
    const QColor edge = shot.pixelColor(int(ring.center().x()), int(ring.top()) + 1);
    const QColor primary = AppColors::primary();
    QVERIFY2(std::abs(edge.red() - primary.red()) + std::abs(edge.green() - primary.green()) +
                     std::abs(edge.blue() - primary.blue()) < 60,
             qPrintable(edge.name()));

    QTest::keyClick(m, Qt::Key_Space);
    QTest::keyClick(m, Qt::Key_Return);
    QTest::keyClick(m, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(m, Qt::Key_Space, Qt::ControlModifier);
    QTest::keyClick(m, Qt::Key_A);
    QCOMPARE(taps, (QList<int>{307, 307, 307}));

    trunk.setCurCode(307);
    AiMarkWidget* chosen = trunk.mark(307);
    QVERIFY(chosen != m);
    QVERIFY(chosen->isSelected());
    QVERIFY(chosen->hasFocus());
    QVERIFY(!trunk.area()->focusRingRect().isEmpty());

    trunk.setRoll(2);
    QVERIFY(trunk.area()->marks().first()->hasFocus());
    QCOMPARE(trunk.area()->marks().first()->code(), 320);
  }

  void titles() {
    QCOMPARE(AiBodyController::panelTitle(0), QString("部位:[部位无关]"));
    QCOMPARE(AiBodyController::panelTitle(999), QString("部位:[全身]"));
    QCOMPARE(AiBodyController::panelTitle(200), QString("部位:[头部]"));
    QCOMPARE(AiBodyController::titleOf(0), QString("部位无关"));
    QCOMPARE(AiBodyController::titleOf(305), QString("胸骨线左侧"));
  }
};

QTEST_MAIN(TstAiBodyRules)
#include "tst_ai_body_rules.moc"
