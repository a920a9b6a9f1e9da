// The dark theme: what sits on a surface of fixed colour (the white
// organisation card, the light banner) contrasts with that surface; the check
// marks, the charts and the product cards follow the theme.
#include "common/components/shop/shop_logo_widget.h"
#include "common/style/colors.h"
#include "common/style/schemes.h"
#include "common/style/swatch.h"
#include "common/style/theme.h"
#include "common/utils/window_util.h"
#include "common/widgets/button_awe_widget.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icons.h"
#include "common/widgets/check_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/image_cache.h"
#include "common/widgets/radio_widget.h"
#include "common/widgets/tab_app_bar.h"
#include "common/widgets/text_widget.h"
#include "pages/ai/body/diagrams.h"
#include "pages/dash/index/trend_chart.h"
#include "pages/prod/index/prod_logo_widget.h"
#include "pages/prod/markdown/markdown_preview.h"
#include "pages/system/main/appbar.h"
#include "support/testing.h"

#include <QAbstractAxis>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QDir>
#include <QtTest>

#include <cmath>

using namespace qor;

namespace {

double contrast(const QColor& a, const QColor& b) { return AppColors::contrast(a, b); }

// The mean colour of an image.
QColor meanOf(const QImage& img) {
  return QColor(img.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).pixel(0, 0));
}

// The rows of `img` inside `r` holding a pixel that stands out from `ground`.
std::pair<int, int> inkRows(const QImage& img, const QRect& r, const QColor& ground) {
  int top = -1, bottom = -1;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (contrast(img.pixelColor(x, y), ground) >= 2.0) {
        if (top < 0) top = y;
        bottom = y;
        break;
      }
  return {top, bottom};
}

}  // namespace

class TstDarkTheme : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QVERIFY(QDir::setCurrent(QStringLiteral(QOR_ASSETS_DIR "/..")));
    AppTheme::apply(true);
    QVERIFY(AppTheme::isDark());
  }

  // The organisation card is white in either theme; its name stays dark.
  void organisationNameReadsOnItsWhiteCard() {
    qshop::ShopInfo shop;
    shop.set_id(7);
    shop.set_alias("康宁诊所");
    ShopLogoWidget w(shop, {});
    auto* alias = w.findChild<TextWidget*>("alias");
    QVERIFY(alias);
    QVERIFY2(contrast(alias->color(), Qt::white) >= 4.5,
             qPrintable(alias->color().name()));
  }

  // The nick, the bell and "登出" on the light banner picture.
  void appBarActionsReadOnTheBanner() {
    std::unique_ptr<QWidget> bar(mainAppBar());
    const QImage banner = ImageCache::asset(QStringLiteral("assets/images/banner.jpg"));
    QVERIFY(!banner.isNull());
    const QColor ground = meanOf(banner);
    auto* nick = bar->findChild<TextWidget*>("AppBarNick");
    auto* bell = bar->findChild<IconWidget*>("AppBarBell");
    auto* out = bar->findChild<ButtonWidget*>("AppBarLogout");
    QVERIFY(nick && bell && out);
    auto* outText = out->findChild<TextWidget*>();
    QVERIFY(outText);
    for (const auto& [name, c] : {std::pair{"nick", nick->color()}, std::pair{"bell", bell->color()},
                                  std::pair{"logout", outText->color()}}) {
      QVERIFY2(contrast(c, ground) >= 3.0,
               qPrintable(QString("%1 %2 on %3").arg(name, c.name(), ground.name())));
    }
  }

  // The editor tab's bar is pale green in either theme: a title without a
  // colour of its own is dark on it.
  void tabBarTitleReadsOnItsPaleBar() {
    std::unique_ptr<TextWidget> title(tabBarTitle(QStringLiteral("实物型，有物流有签收")));
    QVERIFY2(contrast(title->color(), QColor(swatch::paleGreen)) >= 4.5,
             qPrintable(title->color().name()));
  }

  // A selected item of the question editors sits on a light fill in either
  // theme: its glyph and label read on it; unselected, they keep the theme's.
  void selectedEditorItemReadsOnItsFill() {
    for (bool selected : {true, false}) {
      ButtonAweWidget w(icons::glyph(QStringLiteral("note")), QStringLiteral("主线#1"),
                        AppColors::primary(), {.selected = selected});
      auto* label = w.findChild<TextWidget*>("label");
      QVERIFY(label);
      if (selected)
        QVERIFY2(contrast(label->color(), QColor::fromRgba(ButtonAweWidget::kSelectedFill)) >= 4.5,
                 qPrintable(label->color().name()));
      else
        QCOMPARE(label->color(), AppColors::primary());
    }
  }

  // The body diagram's marks are white chips in either theme: an unselected
  // mark's name reads on its chip as well as in the light theme.
  void bodyMarkReadsOnItsWhiteChip() {
    auto inkOnChip = [] {
      AiMarkWidget mark(1, -1, 0, 0, 40, std::nullopt, true, true, {});
      mark.show();
      if (!QTest::qWaitForWindowExposed(&mark)) return 0.0;
      const QImage img = mark.grab().toImage();
      const QRect chip = mark.chipRect().toAlignedRect().adjusted(2, 2, -2, -2);
      double best = 1;
      for (int y = chip.top(); y <= chip.bottom(); ++y)
        for (int x = chip.left(); x <= chip.right(); ++x)
          best = std::max(best, contrast(img.pixelColor(x, y), Qt::white));
      return best;
    };
    AppTheme::apply(false);
    const double light = inkOnChip();
    AppTheme::apply(true);
    const double dark = inkOnChip();
    QVERIFY2(light >= 4.0, qPrintable(QString::number(light)));
    QVERIFY2(dark >= light - 0.05, qPrintable(QString("%1 against %2").arg(dark).arg(light)));
  }

  // The Markdown preview's surface is pale in either theme: its text is dark.
  void markdownPreviewReadsOnItsPaleSurface() {
    MarkdownPreview preview(372, 333);
    preview.setMarkdown(QStringLiteral("# 体检报告\n\n专家解读体检报告"), true);
    preview.show();
    QVERIFY(QTest::qWaitForWindowExposed(&preview));
    QTRY_VERIFY(!preview.isPending());
    const QImage img = preview.grab().toImage();
    // Below the text, inside the frame: the surface itself.
    const QColor ground = img.pixelColor(img.width() - 30, img.height() - 30);
    QVERIFY2(contrast(ground, QColor(swatch::faintGreen)) < 1.1, qPrintable(ground.name()));
    const auto [top, bottom] = inkRows(img, img.rect().adjusted(4, 4, -20, -4), ground);
    QVERIFY2(top >= 0 && bottom - top >= 20, qPrintable(QString("ink rows %1-%2").arg(top).arg(bottom)));
  }

  // The squares and circles of the check and radio rows show on the dark
  // surface; each is as tall as its label's text and beside its middle.
  void marksShowAndSitBesideTheirLabels_data() {
    QTest::addColumn<bool>("radio");
    QTest::addColumn<bool>("checked");
    QTest::newRow("check box") << false << false;
    QTest::newRow("check box, checked") << false << true;
    QTest::newRow("radio") << true << false;
  }
  void marksShowAndSitBesideTheirLabels() {
    QFETCH(bool, radio);
    QFETCH(bool, checked);
    QWidget host;
    QWidget* row = nullptr;  // owned by the host
    if (radio) row = new RadioWidget<int>("会员", 1, checked ? 1 : 0, [](int) {});
    else row = new CheckWidget("待认证", checked, [] {});
    host.setAutoFillBackground(true);
    QPalette p = host.palette();
    p.setColor(QPalette::Window, AppColors::background());
    host.setPalette(p);
    row->setParent(&host);
    row->resize(row->sizeHint().width(), 40);
    host.resize(row->size());
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    const QImage img = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    auto* label = row->findChild<TextWidget*>("label");
    QWidget* mark = radio ? static_cast<QWidget*>(row->findChild<QAbstractButton*>("radio"))
                          : row->findChild<QAbstractButton*>("box");
    QVERIFY(label && mark);
    const qreal dpr = img.devicePixelRatio();
    auto px = [dpr](const QRect& r) {
      return QRect((r.topLeft() * dpr), (r.size() * dpr)).intersected(QRect(0, 0, 1 << 20, 1 << 20));
    };
    const QRect markRect = px(QRect(mark->mapTo(&host, QPoint(0, 0)), mark->size()));
    const QRect labelRect = px(QRect(label->mapTo(&host, QPoint(0, 0)), label->size()));
    const auto [mt, mb] = inkRows(img, markRect.intersected(img.rect()), AppColors::background());
    const auto [lt, lb] = inkRows(img, labelRect.intersected(img.rect()), AppColors::background());
    QVERIFY2(mt >= 0, "the mark does not show on the dark surface");
    QVERIFY(lt >= 0);
    QVERIFY2(mb - mt >= lb - lt, qPrintable(QString("mark %1 px, label %2 px").arg(mb - mt).arg(lb - lt)));
    QVERIFY2(std::abs((mt + mb) - (lt + lb)) <= 4 * dpr,
             qPrintable(QString("mark %1-%2, label %3-%4").arg(mt).arg(mb).arg(lt).arg(lb)));
  }

  // The trend chart draws on the theme's surface, its axes in its text colour,
  // and Tab passes it by.
  void chartsFollowTheTheme() {
    TrendChart chart({TrendLine{"项目数", QColor(0xFF2196F3), {{1.7e9, 3}, {1.7e9 + 86400, 5}}}});
    QCOMPARE(chart.chart()->backgroundBrush().color(), AppColors::background());
    QCOMPARE(chart.backgroundBrush().color(), AppColors::background());
    QVERIFY(!chart.chart()->axes().isEmpty());
    for (QAbstractAxis* a : chart.chart()->axes()) {
      QCOMPARE(a->labelsColor(), AppColors::onSurface());
      QVERIFY(contrast(a->labelsColor(), AppColors::background()) >= 4.5);
    }
    QCOMPARE(chart.focusPolicy(), Qt::NoFocus);
  }

  // A product card is the theme's surface with its text in the theme's colours.
  void productCardFollowsTheTheme() {
    qshop::ProdItem item;
    item.set_id(5);
    item.set_alias("体检套餐");
    ProdLogoWidget w(item, {});
    w.resize(200, 260);
    const QImage img = w.grab().toImage();
    // Below the name, near the left edge of the card: the card itself.
    const qreal dpr = img.devicePixelRatio();
    const QColor card = img.pixelColor(int(14 * dpr), int((w.height() - 12) * dpr));
    QVERIFY2(contrast(card, AppColors::background()) < 1.1,
             qPrintable(card.name() + " " + AppColors::background().name()));
  }
};

QTEST_MAIN(TstDarkTheme)
#include "tst_dark_theme.moc"
