// The audience filter editor: its state read once from the filter, and the
// stored form that "确定" hands on for each combination of its toggles.
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

#include "common/components/hd/hd_filter_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/widgets.h"

using namespace qor;

namespace {

// Runs the queued work of the last action: replaced widgets are deleted,
// new ones shown.
void flush() {
  QCoreApplication::sendPostedEvents();
  // Deferred deletes are sent in a second, explicit call, because a plain sendPostedEvents()
  // leaves them queued.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Flushes first so that widgets replaced by the last action are gone, then keeps only those
// visible relative to `root`: a hidden widget counts as absent. An empty name matches every child.
template <class W>
QList<W*> shown(QWidget* root, const QString& name = {}) {
  flush();
  QList<W*> out;
  for (W* w : root->findChildren<W*>(name))
    if (w->isVisibleTo(root)) out << w;
  return out;
}

// Unless exactly one visible button has the name, the failure is recorded and press returns
// without clicking; every press is followed by a flush.
void press(QWidget* root, const QString& name) {
  auto b = shown<detail::RaisedButton>(root, name);
  QVERIFY2(b.size() == 1, qPrintable("one button " + name));
  b.first()->click();
  flush();
}

// Clicks the radio's inner button, as a user would, under the same one-match rule as press.
void choose(QWidget* root, const QString& name) {
  auto r = shown<RadioWidgetBase>(root, name);
  QVERIFY2(r.size() == 1, qPrintable("one radio " + name));
  r.first()->button()->click();
  flush();
}

// Unwraps fromJson's result without a check, so every JSON passed here must be one it accepts.
FilterModel filterOf(const QString& json) {
  return *FilterModel::fromJson(nlohmann::ordered_json::parse(json.toStdString()));
}

}  // namespace

class TstHdFilterWidget : public QObject {
  Q_OBJECT

 private slots:
  void cleanup() { flush(); }

  // "gender":false still turns gender on, with female chosen; "first":false reads as off; an empty
  // "age" still turns age on with empty text.
  void initialState_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("first");
    QTest::addColumn<bool>("gender");
    QTest::addColumn<bool>("male");
    QTest::addColumn<bool>("age");
    QTest::addColumn<QString>("ageText");
    QTest::newRow("empty") << "{}" << false << false << false << false << "";
    QTest::newRow("first, female, no age")
        << R"({"gender":false,"first":true})" << true << true << false << false << "";
    QTest::newRow("male") << R"({"gender":true})" << false << true << true << false << "";
    QTest::newRow("first false") << R"({"first":false})" << false << false << false << false << "";
    QTest::newRow("age") << R"({"age":"7-18"})" << false << false << false << true << "7-18";
    QTest::newRow("empty age") << R"({"age":""})" << false << false << false << true << "";
  }
  void initialState() {
    QFETCH(QString, filter);
    QFETCH(bool, first);
    QFETCH(bool, gender);
    QFETCH(bool, male);
    QFETCH(bool, age);
    QFETCH(QString, ageText);
    HDFilterWidget w(filterOf(filter), {});
    QCOMPARE(w.setFirst, first);
    QCOMPARE(w.setGender, gender);
    QCOMPARE(w.isMale, male);
    QCOMPARE(w.setAge, age);
    QCOMPARE(w.ageController.value(), ageText);
    const auto firstTexts = shown<ButtonWidget>(&w, "first").first()->texts();
    QCOMPARE(firstTexts, QStringList{first ? "仅首次" : "不限首次"});
    // The two gender radios exist only while gender is on.
    QCOMPARE(shown<RadioWidgetBase>(&w).size(), gender ? 2 : 0);
    if (gender) {
      QCOMPARE(shown<RadioWidgetBase>(&w, "male").first()->isSelected(), male);
      QCOMPARE(shown<RadioWidgetBase>(&w, "female").first()->isSelected(), !male);
    }
    QCOMPARE(shown<TitleInputWidget>(&w, "ageField").size(), age ? 1 : 0);
  }

  // From an empty filter: the toggles pressed, a gender chosen, an age typed.
  void storedForm_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QStringList>("steps");  // button or radio names; "=text" types the age
    QTest::addColumn<QString>("json");
    QTest::newRow("all off") << "{}" << QStringList{} << "{}";
    QTest::newRow("first") << "{}" << QStringList{"first"} << R"({"first":true})";
    // Pressing a toggle twice returns it to off, and nothing is stored.
    QTest::newRow("first on and off") << "{}" << QStringList{"first", "first"} << "{}";
    // Gender on with nothing chosen stores false, the same as choosing female.
    QTest::newRow("gender, nothing chosen")
        << "{}" << QStringList{"gender"} << R"({"gender":false})";
    QTest::newRow("gender male") << "{}" << QStringList{"gender", "male"} << R"({"gender":true})";
    QTest::newRow("male then female")
        << "{}" << QStringList{"gender", "male", "female"} << R"({"gender":false})";
    // Closing gender drops it from the stored form even after male was chosen.
    QTest::newRow("male, gender closed") << "{}" << QStringList{"gender", "male", "gender"} << "{}";
    // The typed age is stored trimmed: " 7-18 " becomes "7-18".
    QTest::newRow("age trimmed") << "{}" << QStringList{"age", "= 7-18 "} << R"({"age":"7-18"})";
    QTest::newRow("female and age") << "{}" << QStringList{"gender", "female", "age", "=7-18"}
                                    << R"({"age":"7-18","gender":false})";
    // The expected JSON lists age, gender and first in that order whatever order the steps ran in,
    // because encode's text is compared exactly.
    QTest::newRow("everything") << "{}" << QStringList{"first", "gender", "male", "age", "=-18"}
                                << R"({"age":"-18","gender":true,"first":true})";
    QTest::newRow("age typed, then closed") << "{}" << QStringList{"age", "=7", "age"} << "{}";
    QTest::newRow("stored filter kept")
        << R"({"age":"7","gender":true,"first":true})" << QStringList{}
        << R"({"age":"7","gender":true,"first":true})";
    QTest::newRow("stored filter switched off") << R"({"age":"7","gender":true,"first":true})"
                                                << QStringList{"first", "gender", "age"} << "{}";
    // A stored "first":false is dropped on output rather than written back.
    QTest::newRow("first false is dropped") << R"({"first":false})" << QStringList{} << "{}";
  }
  // Runs the steps against a shown widget, then checks that "确定" hands on exactly one filter and
  // that its encoded text matches.
  void storedForm() {
    QFETCH(QString, start);
    QFETCH(QStringList, steps);
    QFETCH(QString, json);
    QList<FilterModel> got;
    HDFilterWidget w(filterOf(start), [&](const FilterModel& f) { got << f; });
    w.show();
    for (const auto& s : steps) {
      // An "=" step clears the age field and types the rest; these texts are ASCII, so
      // QTest::keyClicks can type them.
      if (s.startsWith('=')) {
        auto* e = shown<TitleInputWidget>(&w, "ageField").first()->field()->lineEdit();
        e->clear();
        QTest::keyClicks(e, s.mid(1));
      } else if (s == "male" || s == "female") {
        choose(&w, s);
      } else {
        press(&w, s);
      }
    }
    QVERIFY(got.isEmpty());  // nothing leaves before "确定"
    press(&w, "confirm");
    QCOMPARE(got.size(), 1);
    QCOMPARE(got.first().encode(), json);
  }

  // Opening age without typing stores an empty QString rather than no age, yet encode still leaves
  // it out, giving "{}".
  void emptyAgeIsKeptAsEmptyText() {
    FilterModel got;
    HDFilterWidget w(FilterModel{}, [&](const FilterModel& f) { got = f; });
    press(&w, "age");
    press(&w, "confirm");
    QCOMPARE(got.age, std::optional<QString>(QString()));
    QVERIFY(!got.gender);
    QVERIFY(!got.first);
    QCOMPARE(got.encode(), QStringLiteral("{}"));
  }

  // Closing the age field keeps its text, so reopening it shows "7-18" again.
  void ageTextSurvivesItsToggle() {
    HDFilterWidget w(filterOf(R"({"age":"7-18"})"), {});
    press(&w, "age");
    QVERIFY(shown<TitleInputWidget>(&w, "ageField").isEmpty());
    press(&w, "age");
    QCOMPARE(shown<TitleInputWidget>(&w, "ageField").first()->text(), QStringLiteral("7-18"));
  }
};

QTEST_MAIN(TstHdFilterWidget)
#include "tst_hd_filter_widget.moc"
