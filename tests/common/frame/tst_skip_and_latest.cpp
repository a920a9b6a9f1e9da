// The two small guards of the frame layer: a part rebuilt only when what it is
// built from changes (Signature, SkipSame), and replies of which only the
// latest request's counts (LatestOnly).
#include "common/frame/latest_only.h"
#include "common/frame/signature.h"

#include <QtTest>

using namespace qor;

class TstSkipAndLatest : public QObject {
  Q_OBJECT

 private slots:
  // Signatures differ where a value differs, also where the texts of two
  // values would run together.
  void signaturesTellValuesApart_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("same");
    QTest::newRow("equal") << "1|x|true" << "1|x|true" << true;
    QTest::newRow("a number") << "1|x|true" << "2|x|true" << false;
    QTest::newRow("a text") << "1|x|true" << "1|y|true" << false;
    QTest::newRow("a flag") << "1|x|true" << "1|x|false" << false;
    QTest::newRow("texts that join alike") << "1|ab||" << "1|a|b|" << false;
  }
  void signaturesTellValuesApart() {
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, same);
    auto sign = [](const QString& spec) {
      const QStringList v = spec.split('|');
      Signature s;
      s << v.at(0).toLongLong() << v.at(1);
      if (v.at(2) == "true" || v.at(2) == "false") s << (v.at(2) == "true");
      else s << v.at(2);
      if (v.size() > 3) s << v.at(3);
      return s;
    };
    QCOMPARE(sign(a) == sign(b), same);
  }

  void signaturesOfNumbersAndPointers() {
    const QByteArray bytes("x");
    QVERIFY((Signature() << qint64(-1)) != (Signature() << quint64(1)));
    QVERIFY((Signature() << 0.5) != (Signature() << 0.25));
    QVERIFY((Signature() << bytes.constData()) == (Signature() << bytes.constData()));
    const QByteArray other("x");
    QVERIFY((Signature() << static_cast<const void*>(bytes.constData())) !=
            (Signature() << static_cast<const void*>(other.constData())));
  }

  // The first look is never the same; then only a change is; forget() makes
  // the next look a change again (the part was emptied).
  void skipSameSkipsOnlyTheUnchanged() {
    SkipSame shown;
    QVERIFY(!shown.same(Signature() << 1 << QStringLiteral("a")));
    QVERIFY(shown.same(Signature() << 1 << QStringLiteral("a")));
    QVERIFY(!shown.same(Signature() << 2 << QStringLiteral("a")));
    QVERIFY(shown.same(Signature() << 2 << QStringLiteral("a")));
    shown.forget();
    QVERIFY(!shown.same(Signature() << 2 << QStringLiteral("a")));
    QVERIFY(!SkipSame().same(Signature()));  // even an empty one is built once
  }

  // Only the latest ticket is current; drop() makes all of them stale.
  void onlyTheLatestTicketIsCurrent() {
    LatestOnly l;
    QCOMPARE(l.latest(), quint64(0));
    const quint64 first = l.take();
    QVERIFY(l.current(first));
    const quint64 second = l.take();
    QVERIFY(!l.current(first));
    QVERIFY(l.current(second));
    QCOMPARE(l.latest(), second);
    l.drop();
    QVERIFY(!l.current(second));
    QVERIFY(l.current(l.latest()));
  }
};

QTEST_GUILESS_MAIN(TstSkipAndLatest)
#include "tst_skip_and_latest.moc"
