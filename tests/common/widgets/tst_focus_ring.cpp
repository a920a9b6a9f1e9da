// The one focus ring, on every kind of control and in both themes: the filled
// buttons, a plain Qt button (a tab of a tab bar, a dialog's button), a tree
// whose rows come after it took focus, and the built rows of a list.
#include "common/extension/ex_focus.h"
#include "common/style/colors.h"
#include "common/style/theme.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icons.h"
#include "common/widgets/treeview/tree_view.h"
#include "support/testing.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

#include <cmath>

using namespace qor;

namespace {

// The contrast of two colours, 1 to 21.
double contrast(QColor a, QColor b) {
  auto lum = [](QColor c) {
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
  };
  double x = lum(a), y = lum(b);
  if (x < y) std::swap(x, y);
  return (x + 0.05) / (y + 0.05);
}

// The best contrast against `fill` along the middle row of `img`, from the
// left edge to `depth` pixels in.
double edgeContrast(const QImage& img, QColor fill, int depth = 5) {
  double best = 1;
  const int y = img.height() / 2;
  for (int x = 0; x < depth && x < img.width(); ++x)
    best = std::max(best, contrast(img.pixelColor(x, y), fill));
  return best;
}

struct Window {
  QWidget w;
  QLineEdit* before = new QLineEdit;
  explicit Window(QWidget* content) {
    auto* lay = new QVBoxLayout(&w);
    before->setObjectName("Before");
    lay->addWidget(before);
    lay->addWidget(content);
    w.resize(300, 300);
    w.show();
    QApplication::setActiveWindow(&w);
  }
  bool ready() { return QTest::qWaitForWindowActive(&w); }
  // Tab from the field before the content onto it.
  void tabIn() {
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
  }
};

}  // namespace

class TstFocusRing : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ex::ringFocusedControls(); }
  void cleanup() { AppTheme::apply(false); }

  // A button filled with the primary colour ("保存", "确定"): focus draws a
  // ring that stands out from the fill, in the light and the dark theme, and
  // not the hover's shade alone.
  void filledButtonShowsTheRing_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void filledButtonShowsTheRing() {
    QFETCH(bool, dark);
    AppTheme::apply(dark);
    auto* b = new ButtonWidget(ButtonWidgetType::primary,
                               {.onPressed = [] {}, .text = "保存", .width = 120, .height = 36});
    b->setObjectName("Save");
    Window win(b);
    QVERIFY(win.ready());
    const QColor fill = AppColors::primary();
    const QImage plain = b->grab().toImage();
    // Without focus nothing at its edge stands out from the fill.
    QVERIFY(edgeContrast(plain, fill) < 3.0);
    win.tabIn();
    QVERIFY(b->hasFocus());
    const QImage ringed = b->grab().toImage();
    const double c = edgeContrast(ringed, fill);
    QVERIFY2(c >= 3.0, qPrintable(QString("ring against the fill: %1").arg(c)));
    QTest::keyClick(b, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(!b->hasFocus());
    QCOMPARE(b->grab().toImage(), plain);
  }

  // A plain Qt button styled by its owner, filled or not (the tabs of the
  // applications' status bar): the same ring, while it has focus only.
  void plainButtonShowsTheRing_data() {
    QTest::addColumn<bool>("filled");
    QTest::newRow("the selected tab") << true;
    QTest::newRow("another tab") << false;
  }
  void plainButtonShowsTheRing() {
    QFETCH(bool, filled);
    auto* b = new QPushButton("待审核(3)");
    b->setObjectName("Tab");
    b->setFlat(true);
    b->setStyleSheet(filled ? QString("QPushButton{background:%1;color:%2;border:none;}")
                                  .arg(AppColors::primary().name(), AppColors::onPrimary().name())
                            : QString("QPushButton{background:transparent;border:none;}"));
    b->setMinimumSize(100, 32);
    Window win(b);
    QVERIFY(win.ready());
    win.tabIn();
    QVERIFY(b->hasFocus());
    auto* ring = b->findChild<QWidget*>("FocusRing");
    QVERIFY(ring);
    QVERIFY(ring->isVisible());
    QCOMPARE(ring->geometry(), b->rect());
    const QColor under = filled ? AppColors::primary() : AppColors::scheme().surface;
    QVERIFY(edgeContrast(b->grab().toImage(), under) >= 3.0);
    QTest::keyClick(b, Qt::Key_Backtab, Qt::ShiftModifier);
    QVERIFY(!ring->isVisible());
  }

  // A tree that took focus before its rows came (the hall's tree while its
  // categories load) rings the first row once they are there, with no key.
  void treeRingsItsRowOnceTheyCome() {
    const Glyph g = icons::glyph("widgets");
    auto* tree = new TreeView(TreeViewController(QList<Node>{}), [](const QString&, bool) {},
                              [](const QString&) {}, TreeViewTheme::active(), {});
    tree->setObjectName("Tree");
    tree->setMinimumHeight(200);
    Window win(tree);
    QVERIFY(win.ready());
    tree->setFocus(Qt::OtherFocusReason);
    QVERIFY(tree->hasFocus());
    tree->setController(TreeViewController(
        {Node{.key = "1", .label = "服务", .icon = g, .data = 1},
         Node{.key = "2", .label = "其他", .icon = g, .data = 1}}));
    QTRY_VERIFY(tree->findChild<QWidget*>("TreeFocusRing") &&
                tree->findChild<QWidget*>("TreeFocusRing")->isVisible());
    auto* ring = tree->findChild<QWidget*>("TreeFocusRing");
    QCOMPARE(ring->parentWidget(), tree->rowOf("1")->row());
  }
};

QTEST_MAIN(TstFocusRing)
#include "tst_focus_ring.moc"
