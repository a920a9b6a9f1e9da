// The preview of an item (what the answering user sees) and the display of an
// answered item (title and answer list).
#include <QLabel>
#include <QtTest>

#include "common/components/awe/awe_show_widget.h"
#include "common/components/awe/awe_view_widget.h"
#include "common/widgets/logos_widget.h"
#include "common/widgets/widgets.h"

using namespace qor;
using Json = nlohmann::ordered_json;

namespace {

// Builds an item of kind `tp` with the fixed id "1"; data and unit stay unset unless passed, so a
// test can tell an absent optional from one holding empty text.
AweModel item(qint64 tp, const QString& title, std::optional<Json> data = std::nullopt,
              std::optional<QString> unit = std::nullopt) {
  AweModel a;
  a.id = "1";
  a.tp = tp;
  a.title = title;
  a.data = std::move(data);
  a.unit = std::move(unit);
  return a;
}

// Searches all descendants of `root` for a TextWidget with that object name and returns null when
// there is none, which the range checks rely on.
TextWidget* text(QWidget* root, const QString& name) { return root->findChild<TextWidget*>(name); }

}  // namespace

class TstAweViewWidget : public QObject {
  Q_OBJECT

 private slots:
  // Kind 0 is a choice: the preview shows one radio per option, in option order, and preselects
  // the first although no answer is stored.
  void previewOfAChoiceSelectsTheFirstOption() {
    AweModel a = item(0, "是否吸烟");
    a.opts = {AweOptx{.id = "1", .op = "是", .ex = std::nullopt},
              AweOptx{.id = "2", .op = "否", .ex = QStringLiteral("2")}};
    AweViewWidget v(&a, 300);
    const auto radios = v.findChildren<RadioWidgetBase*>();
    QCOMPARE(radios.size(), 2);
    QCOMPARE(radios[0]->label(), QStringLiteral("是"));
    QVERIFY(radios[0]->isSelected());
    QVERIFY(!radios[1]->isSelected());
    QCOMPARE(text(&v, "title")->text(), QStringLiteral("是否吸烟"));
  }

  // "-" leaves the optional unset, so each field has two rows, one unset and one set to empty
  // text; both must display the same.
  void previewOfAnIndicator_data() {
    QTest::addColumn<QString>("unit");   // "-" for none
    QTest::addColumn<QString>("range");  // "-" for none
    QTest::addColumn<QString>("shownUnit");
    QTest::addColumn<QString>("shownRange");  // "" when not shown
    QTest::newRow("unit and range") << "mL"
                                    << "80-120"
                                    << "mL"
                                    << "[80-120]";
    QTest::newRow("no unit") << "-"
                             << "80-120"
                             << ""
                             << "[80-120]";
    QTest::newRow("emptied unit") << ""
                                  << "80-120"
                                  << ""
                                  << "[80-120]";
    QTest::newRow("no range") << "mL"
                              << "-"
                              << "mL"
                              << "";
    QTest::newRow("empty range") << "mL"
                                 << ""
                                 << "mL"
                                 << "";
  }
  // Kind 1 is an indicator: the unit text widget always exists, while the range widget exists only
  // when the range has text.
  void previewOfAnIndicator() {
    QFETCH(QString, unit);
    QFETCH(QString, range);
    QFETCH(QString, shownUnit);
    QFETCH(QString, shownRange);
    AweModel a = item(1, "心率");
    // An empty string still sets the optional; only "-" leaves it unset.
    if (unit != "-") a.unit = unit;
    if (range != "-") a.range = range;
    AweViewWidget v(&a, 300);
    QCOMPARE(text(&v, "unit")->text(), shownUnit);
    auto* r = text(&v, "range");
    // An empty expected range means no range widget is built at all, not one showing empty text.
    if (shownRange.isEmpty()) {
      QVERIFY(!r);
    } else {
      QVERIFY(r);
      QCOMPARE(r->text(), shownRange);
      QCOMPARE(r->color(), QColor(0x21, 0x96, 0xF3));  // blue
    }
    QVERIFY(v.findChild<QWidget*>("input"));
  }

  // Kind 2 previews a text answer box and kind 3 a picture holder; at width 280 both are 222 high,
  // and the box's hint width is the width given to the constructor.
  void previewOfTextAndPicture() {
    AweModel t = item(2, "症状描述");
    AweViewWidget tv(&t, 280);
    auto* box = tv.findChild<QWidget*>("answer");
    QVERIFY(box);
    QCOMPARE(box->sizeHint(), QSize(280, 222));

    AweModel p = item(3, "舌苔照片");
    AweViewWidget pv(&p, 280);
    auto* pic = pv.findChild<QLabel*>("holder");
    QVERIFY(pic);
    QCOMPARE(pic->maximumHeight(), 222);
  }

  // A null item and an unknown kind (9) both build no text widgets at all.
  void previewOfNothing() {
    AweViewWidget none(nullptr, 300);
    QVERIFY(none.findChildren<TextWidget*>().isEmpty());
    AweModel odd = item(9, "未知");
    AweViewWidget other(&odd, 300);
    QVERIFY(other.findChildren<TextWidget*>().isEmpty());
  }

  // `data` is parsed as JSON into the item's data; "" leaves data unset, which stands for not
  // answered.
  void answerLine_data() {
    QTest::addColumn<qint64>("tp");
    QTest::addColumn<QString>("data");  // JSON, "" for none
    QTest::addColumn<QString>("unit");  // "-" for none
    QTest::addColumn<QString>("line");
    QTest::newRow("choice") << qint64(0) << R"(["是"])"
                            << "-"
                            << "问: [是]";
    QTest::newRow("choice, two") << qint64(0) << R"(["是","否"])"
                                 << "-"
                                 << "问: [是, 否]";
    // Numbers print as written, then a space and the unit; without a unit the trailing space
    // stays. The string "72" prints the same as the number 72, without quotes.
    QTest::newRow("indicator") << qint64(1) << "[72]"
                               << "次/分"
                               << "问: [72] 次/分";
    QTest::newRow("indicator, decimal") << qint64(1) << "[36.5]"
                                        << "℃"
                                        << "问: [36.5] ℃";
    QTest::newRow("indicator without unit") << qint64(1) << R"(["72"])"
                                            << "-"
                                            << "问: [72] ";
    QTest::newRow("text") << qint64(2) << R"(["头疼三天"])"
                          << "-"
                          << "问: [头疼三天]";
    QTest::newRow("empty answer") << qint64(2) << "[]"
                                  << "-"
                                  << "问: []";
    // Strings print unquoted at any depth, objects as {key: value} and nested arrays in their own
    // brackets, all joined by ", ".
    QTest::newRow("mixed values") << qint64(2) << R"([1,true,null,{"a":"b"},["c"]])"
                                  << "-"
                                  << "问: [1, true, null, {a: b}, [c]]";
    // A picture answer's line is only the title and colon; its files are shown separately.
    QTest::newRow("picture") << qint64(3) << R"([{"file":"1.jpg"}])"
                             << "-"
                             << "问:";
    // No data, or a kind outside 0 to 3 (here 5), gives an empty line.
    QTest::newRow("not answered") << qint64(0) << ""
                                  << "-"
                                  << "";
    QTest::newRow("other kind") << qint64(5) << R"(["x"])"
                                << "-"
                                << "";
  }
  // The static lineText and the built widget must agree: an empty line means the widget holds no
  // TextWidget at all.
  void answerLine() {
    QFETCH(qint64, tp);
    QFETCH(QString, data);
    QFETCH(QString, unit);
    QFETCH(QString, line);
    AweModel a = item(tp, "问");
    if (!data.isEmpty()) a.data = Json::parse(data.toStdString());
    if (unit != "-") a.unit = unit;
    QCOMPARE(AweShowWidget::lineText(a), line);
    AweShowWidget w(a);
    auto* shown = text(&w, "answer");
    if (line.isEmpty()) {
      QVERIFY(w.findChildren<TextWidget*>().isEmpty());
    } else {
      QVERIFY(shown);
      QCOMPARE(shown->text(), line);
      QCOMPARE(shown->style().font.pixelSize(), 15);
      // Text answers may wrap to three lines; every other kind is kept to one.
      QCOMPARE(shown->maxLines(), tp == 2 ? 3 : 1);
    }
  }

  // pictureFiles takes the "file" of each object in the data array, in order, and the grid shows
  // one logo per file.
  void pictureAnswerListsItsPictures() {
    AweModel a = item(3, "照片", Json::parse(R"([{"file":"a.jpg"},{"file":"b.jpg"}])"));
    QCOMPARE(AweShowWidget::pictureFiles(a), (QStringList{"a.jpg", "b.jpg"}));
    AweShowWidget w(a);
    auto* grid = w.findChild<LogosWidget*>("pictures");
    QVERIFY(grid);
    QCOMPARE(grid->logos().size(), 2);
    // Each logo is of the card kind, in the "qorcard" bucket, with the file name unchanged.
    QVERIFY(grid->logos()[1].kind() == QorOss::card);
    QCOMPARE(grid->logos()[1].bucket(), QStringLiteral("qorcard"));
    QCOMPARE(grid->logos()[1].file(), QStringLiteral("b.jpg"));
    // An answer that does not name pictures shows none, and nothing breaks.
    AweModel bad = item(3, "照片", Json::parse(R"(["a.jpg", 3])"));
    // An array holding a string and a number names no pictures, so no files are listed, the grid
    // is empty and the line still reads the title and colon.
    QVERIFY(AweShowWidget::pictureFiles(bad).isEmpty());
    AweShowWidget b(bad);
    QCOMPARE(text(&b, "answer")->text(), QStringLiteral("照片:"));
    QVERIFY(b.findChild<LogosWidget*>("pictures")->logos().isEmpty());
  }
};

QTEST_MAIN(TstAweViewWidget)
#include "tst_awe_view_widget.moc"
