// The editor's panels hosted as the three questionnaire screens host them
// (their own part id, title, widths and add rule): an edit through the panels
// rebuilds the host's part with the new state.
#include <QLineEdit>
#include <QVBoxLayout>
#include <QtTest>

#include "common/components/awe/awe_edit_widget.h"
#include "common/components/awe/awe_editor_view.h"
#include "common/frame/view_binding.h"
#include "common/style/colors.h"
#include "common/style/theme.h"
#include "common/utils/loading.h"
#include "common/widgets/button_widget.h"
#include "common/widgets/icon_widget.h"
#include "common/widgets/text_field.h"
#include "common/widgets/widgets.h"

using namespace qor;

namespace {

// Runs the queued work of the last action: replaced widgets are deleted,
// new ones shown.
void flush() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A screen hosting the editor, like the product form and the two builders.
class Host : public QWidget, public AweEditorView {
 public:
  Host(AweController* c, const AweEditorLayout& l, QString title, bool block)
      : AweEditorView(l), _c(c), _title(std::move(title)), _block(block) {
    auto* lay = new QVBoxLayout(this);
    auto* parts = new PartSet(this, c);
    lay->addWidget(parts->box(c->partId(), [this] { return buildPanels(_c); }));
    resize(1500, 800);
    show();
  }
  bool offer = true;
  int builds = 0;

 protected:
  QString _topicsTitle() const override { return _title; }
  bool _offerAddTopic() const override { return offer; }
  QWidget* _buildTopicsBlock(AweController* c) override {
    ++builds;
    if (!_block || c->tops.isEmpty()) return nullptr;
    auto* t = new TextWidget(QStringLiteral("分支#%1 过滤条件").arg(c->topIndex + 1),
                             TextWidget::labelStyle());
    t->setObjectName(QStringLiteral("block"));
    return t;
  }

 private:
  AweController* _c;
  QString _title;
  bool _block;
};

template <class W>
QList<W*> shown(QWidget* root, const QString& name = {}) {
  flush();
  QList<W*> out;
  for (W* w : root->findChildren<W*>(name))
    if (w->isVisibleTo(root)) out << w;
  return out;
}

QStringList labels(QWidget* root, const QString& rowName) {
  QStringList out;
  for (auto* b : shown<ButtonAweWidget>(root, rowName)) out << b->label();
  return out;
}

void click(QWidget* root, const QString& name) {
  auto list = shown<detail::RaisedButton>(root, name);
  QVERIFY2(list.size() == 1, qPrintable("one button " + name));
  list.first()->click();
  flush();
}

QString headerOf(QWidget* root, const QString& panel) {
  auto panels = shown<QWidget>(root, panel);
  if (panels.isEmpty()) return {};
  auto* h = panels.first()->findChild<TextWidget*>("header");
  return h ? h->text() : QString();
}

// Types `text` into the field key by key, as the user would (QTest's key
// clicks know ASCII only).
void typeText(QWidget* field, const QString& text) {
  for (QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(field, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(ch));
    QCoreApplication::sendEvent(field, &release);
  }
}

}  // namespace

class TstAweEditorView : public QObject {
  Q_OBJECT

 private slots:
  void init() { Loading::resetForTest(); }
  void cleanup() { flush(); }

  void hostedEditorRebuildsAfterAnEdit_data() {
    QTest::addColumn<QString>("part");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("topicWidth");
    QTest::addColumn<int>("infoWidth");
    QTest::addColumn<bool>("block");
    QTest::newRow("product form") << "prod_awe"
                                  << "主题" << 400 << 400 << true;
    QTest::newRow("body-part bank") << "ai_body"
                                    << "部位:[头部]" << 300 << 320 << false;
    QTest::newRow("exam templates") << "ai_check"
                                    << "主题" << 300 << 320 << false;
  }
  void hostedEditorRebuildsAfterAnEdit() {
    QFETCH(QString, part);
    QFETCH(QString, title);
    QFETCH(int, topicWidth);
    QFETCH(int, infoWidth);
    QFETCH(bool, block);
    AweController c(part);
    Host host(&c, {.topicWidth = topicWidth, .infoWidth = infoWidth}, title, block);
    flush();

    QCOMPARE(headerOf(&host, "topics"), title);
    QCOMPARE(shown<QWidget>(&host, "topics").first()->width(), topicWidth);
    QCOMPARE(shown<QWidget>(&host, "cab").first()->width(), infoWidth);
    // No topic yet: only "主线" to add, no item buttons, no editor.
    QCOMPARE(shown<ButtonWidget>(&host, "addTopic").first()->texts(), QStringList{"主线"});
    QCOMPARE(headerOf(&host, "awes"), QStringLiteral("题库"));
    QVERIFY(shown<QWidget>(&host, "addAwe0").isEmpty());
    QVERIFY(shown<AweEditWidget>(&host).isEmpty());
    QVERIFY(shown<QWidget>(&host, "block").isEmpty());

    click(&host, "addTopic");
    QCOMPARE(labels(&host, "topic"), QStringList{"主线#1"});
    QVERIFY(shown<ButtonAweWidget>(&host, "topic").first()->isSelected());
    QCOMPARE(shown<ButtonWidget>(&host, "addTopic").first()->texts(), QStringList{"分支"});
    QCOMPARE(shown<QWidget>(&host, "block").size(), block ? 1 : 0);

    click(&host, "addAwe1");
    click(&host, "addAwe0");
    QCOMPARE(labels(&host, "awe"), (QStringList{"新指标题", "新选择题"}));
    QCOMPARE(shown<ButtonAweWidget>(&host, "awe").at(1)->isSelected(), true);
    QCOMPARE(shown<RadioWidgetBase>(shown<QWidget>(&host, "cab").first()).size(), 1);

    // Select the indicator, edit its title in the editor and confirm.
    shown<ButtonAweWidget>(&host, "awe").first()->mainButton()->click();
    flush();
    auto range = shown<TextWidget>(&host, "range");
    QCOMPARE(range.size(), 1);
    QCOMPARE(range.first()->text(), QStringLiteral("[80-120]"));
    auto fields = shown<TitleInputWidget>(&host, "titleField");
    QCOMPARE(fields.size(), 1);
    auto* e = fields.first()->field()->lineEdit();
    e->clear();
    typeText(e, "身高");
    click(&host, "confirm");
    QCOMPARE(labels(&host, "awe"), (QStringList{"身高", "新选择题"}));
    QCOMPARE(shown<TextWidget>(&host, "title").first()->text(), QStringLiteral("身高"));

    // Move it down: the rows and their ids follow.
    shown<ButtonAweWidget>(&host, "awe").first()->downButton()->click();
    flush();
    QCOMPARE(labels(&host, "awe"), (QStringList{"新选择题", "身高"}));
    QCOMPARE(c.awes().at(1).id, QStringLiteral("2"));
    QVERIFY(shown<ButtonAweWidget>(&host, "awe").at(1)->isSelected());

    // The main line's delete answers with the toast and keeps the topic.
    shown<ButtonAweWidget>(&host, "topic").first()->deleteButton()->click();
    flush();
    QCOMPARE(labels(&host, "topic"), QStringList{"主线#1"});

    click(&host, "addTopic");
    QCOMPARE(labels(&host, "topic"), (QStringList{"主线#1", "分支#2"}));
    QVERIFY(labels(&host, "awe").isEmpty());
    QVERIFY(shown<AweEditWidget>(&host).isEmpty());
  }

  // The header bands are amber and green in either theme: the buttons on
  // them, glyph and text, read there (4.5:1 at least).
  void headerButtonsReadOnTheirBand_data() {
    QTest::addColumn<bool>("dark");
    QTest::newRow("light") << false;
    QTest::newRow("dark") << true;
  }
  void headerButtonsReadOnTheirBand() {
    QFETCH(bool, dark);
    AppTheme::apply(dark);
    struct Light {
      ~Light() { AppTheme::apply(false); }
    } light;
    AweController c(QStringLiteral("ai_body"));
    Host host(&c, {}, QStringLiteral("部位:[部位无关]"), false);
    c.onAddTopic(TopicTp::main);  // items can be added now
    flush();
    int awes = 0, topics = 0;
    for (auto* b : shown<ButtonWidget>(&host)) {
      const bool onAwes = b->objectName().startsWith("addAwe");
      if (!onAwes && b->objectName() != "addTopic") continue;
      ++(onAwes ? awes : topics);
      const QColor band =
          QColor::fromRgba(onAwes ? AweEditorView::kAwesColor : AweEditorView::kTopicsColor);
      QList<QColor> inks;
      for (auto* t : b->findChildren<TextWidget*>()) inks << t->color();
      for (auto* i : b->findChildren<IconWidget*>()) inks << i->color();
      QCOMPARE(inks.size(), 2);
      for (const QColor& ink : inks)
        QVERIFY2(AppColors::contrast(ink, band) >= 4.5,
                 qPrintable(QStringLiteral("%1: %2 on %3 is %4:1")
                                .arg(b->objectName(), ink.name(), band.name())
                                .arg(AppColors::contrast(ink, band), 0, 'f', 1)));
    }
    QCOMPARE(awes, 4);
    QCOMPARE(topics, 1);
  }

  void addTopicOnlyWhereTheHostOffersIt() {
    AweController c(QStringLiteral("ai_body"));
    Host host(&c, {}, QStringLiteral("部位:[部位无关]"), false);
    host.offer = false;
    c.update({"ai_body"});
    flush();
    QVERIFY(shown<QWidget>(&host, "addTopic").isEmpty());
    c.onAddTopic(TopicTp::main);  // topics loaded for a part: items can be added
    flush();
    QVERIFY(shown<QWidget>(&host, "addTopic").isEmpty());
    QCOMPARE(shown<QWidget>(&host, "addAwe3").size(), 1);
  }

  void otherPartsAreLeftAlone() {
    AweController c(QStringLiteral("ai_check"));
    Host host(&c, {}, QStringLiteral("主题"), false);
    flush();
    const int before = host.builds;
    c.update({"prod_awe"});
    QCOMPARE(host.builds, before);
    c.onAddTopic(TopicTp::main);
    QCOMPARE(host.builds, before + 1);
  }

  // A stored questionnaire of thousands of topics and items: the panels
  // build the rows near their view, in order, and more as they scroll; a tap
  // on a row still selects its own entry.
  void longListsBuildWhatIsInSight() {
    AweController c(QStringLiteral("ai_check"));
    QList<TopicModel> tops;
    for (int t = 0; t < 5000; ++t) {
      TopicModel topic;
      topic.id = QString::number(t + 1);
      topic.tp = t == 0 ? 0 : 1;
      tops << topic;
    }
    for (int i = 0; i < 20000; ++i) {
      AweModel a = AweController::newAwe(AweTp::text, i + 1);
      a.title = QStringLiteral("第%1题").arg(i + 1);
      tops.first().awes << a;
    }
    c.setTops(tops);
    Host host(&c, {}, QStringLiteral("主题"), false);
    flush();
    const auto awes = shown<ButtonAweWidget>(&host, "awe");
    QVERIFY2(!awes.isEmpty() && awes.size() < 200, qPrintable(QString::number(awes.size())));
    QCOMPARE(awes.first()->label(), QString("第1题"));
    QCOMPARE(awes.at(2)->label(), QString("第3题"));
    const int topics = int(shown<ButtonAweWidget>(&host, "topic").size());
    QVERIFY2(topics > 0 && topics < 200, qPrintable(QString::number(topics)));
    awes.at(2)->mainButton()->click();
    flush();
    QCOMPARE(c.aweIndex, 2);
    QVERIFY(shown<ButtonAweWidget>(&host, "awe").at(2)->isSelected());
    QVERIFY(shown<ButtonAweWidget>(&host, "awe").size() < 200);
  }
};

QTEST_MAIN(TstAweEditorView)
#include "tst_awe_editor_view.moc"
