// The preference store and the display settings read from it.
#include "common/frame/registry.h"
#include "common/services/config.h"
#include "common/services/storage.h"
#include "support/testing.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QtTest>

using qor::Storage;

// Each test starts from an empty store: init() closes the Storage singleton and clears the
// QSettings file for "qor"/"console", and cleanup() resets the Registry so a Config put by one
// test does not reach the next.
class TstStorage : public QObject {
  Q_OBJECT
  void wipe() {
    // Closing first lets the test's own init() open the store again, since a second init() on an
    // open store fails.
    Storage::instance().closeForTest();
    QSettings("qor", "console").clear();
    QSettings("qor", "console").sync();
  }

 private slots:
  void init() { wipe(); }
  void cleanup() { qor::Registry::reset(); }

  // The store holds the login token: only its owner may read it, whether
  // the file is new or was left with wider rights by an earlier version.
  void onlyTheOwnerReadsTheStore_data() {
    // With existedWide true, the file is pre-created as 0644 and its folder as 0755 before the
    // store opens them; with false, there is no file at all.
    QTest::addColumn<bool>("existedWide");
    QTest::newRow("new file") << false;
    QTest::newRow("file and folder were 0644/0755") << true;
  }
  void onlyTheOwnerReadsTheStore() {
    QFETCH(bool, existedWide);
    const QString file = QSettings("qor", "console").fileName();
    const QString dir = QFileInfo(file).absolutePath();
    // Removing the file makes the "new file" row meet a store that Storage creates itself.
    QFile::remove(file);
    if (existedWide) {
      QDir().mkpath(dir);
      QFile f(file);
      QVERIFY(f.open(QIODevice::WriteOnly));
      // One key is written so that the store opens a readable existing INI file rather than an
      // empty one.
      f.write("[General]\nshop=x\n");
      f.close();
      // Owner read/write plus group and other read, i.e. 0644.
      QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                      QFile::ReadOther);
      // Owner rwx plus group and other r-x, i.e. 0755.
      QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                     QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                     QFile::ExeOther);
    }
    auto& s = Storage::instance();
    QVERIFY(qor::test::await(s.init()));
    QVERIFY(qor::test::await(s.setString("token", "header.payload.sig")));
    const auto owner = QFile::ReadOwner | QFile::WriteOwner;
    const auto others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                        QFile::WriteOther | QFile::ExeOther;
    QVERIFY(QFile::exists(file));
    // The mask keeps the owner read/write bits and all group and other bits, so only exactly 0600
    // passes; a leftover 0644 would stay 0644 after masking and fail.
    QCOMPARE(QFile::permissions(file) & (owner | others), owner);
    // The folder may keep any owner bits but no group or other bit at all.
    QCOMPARE(QFile::permissions(dir) & others, QFileDevice::Permissions());
    // Still so after a later write, which replaces the file.
    QVERIFY(qor::test::await(s.setInt("sid", 7)));
    QCOMPARE(QFile::permissions(file) & (owner | others), owner);
  }

  void freshInstallation() {
    auto& s = Storage::instance();
    QVERIFY(qor::test::await(s.init()));
    // On an empty store, every string key reads as an empty QString.
    for (const char* k : {"token", "shop", "theme", "lang"}) QCOMPARE(s.getString(k), QString());
    bool ok = false;
    // A missing integer key gives 0 with ok set to true; textUnderAnIntegerKey shows that
    // unparsable text also gives 0, but with ok false, so only ok tells the two apart.
    QCOMPARE(s.getInt("sid", &ok), qint64(0));
    QVERIFY(ok);
    // Config is built after Storage::init(), so it reads the store; with no theme stored, it is
    // not dark.
    auto& cfg = qor::Registry::put<qor::Config>(std::make_unique<qor::Config>(), {}, true);
    QCOMPARE(cfg.isDarkModel(), false);
  }

  void secondOpenFails() {
    QVERIFY(qor::test::await(Storage::instance().init()));
    QVERIFY(!qor::test::await(Storage::instance().init()));
  }

  void valuesSurviveReopening() {
    auto& s = Storage::instance();
    QVERIFY(qor::test::await(s.init()));
    QVERIFY(qor::test::await(s.setString("token", "abc")));
    // 2147483648 is 2^31, one past the largest 32-bit int, so the value must come back whole in 64
    // bits after reopening.
    QVERIFY(qor::test::await(s.setInt("sid", 2147483648LL)));
    QVERIFY(qor::test::await(s.setString("shop", QString::fromUtf8("平台"))));
    // Closing and opening again makes the reads below come from a fresh open.
    s.closeForTest();
    QVERIFY(qor::test::await(s.init()));
    QCOMPARE(s.getString("token"), QString("abc"));
    QCOMPARE(s.getInt("sid"), qint64(2147483648LL));
    QCOMPARE(s.getString("shop"), QString::fromUtf8("平台"));
    // remove() drops only the named key; "shop" is still there afterwards.
    QVERIFY(qor::test::await(s.remove("token")));
    QCOMPARE(s.getString("token"), QString());
    QCOMPARE(s.getString("shop"), QString::fromUtf8("平台"));
  }

  void textUnderAnIntegerKey() {
    {
      // The raw QSettings lives in its own block, so it is destroyed and its write is flushed
      // before Storage opens the file.
      QSettings raw("qor", "console");
      raw.setValue("sid", "not a number");
    }
    auto& s = Storage::instance();
    QVERIFY(qor::test::await(s.init()));
    bool ok = true;
    QCOMPARE(s.getInt("sid", &ok), qint64(0));
    QVERIFY(!ok);
  }

  void theme_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("dark");
    // Only the exact lowercase "dark" turns dark mode on; "Dark" shows the match is
    // case-sensitive.
    QTest::newRow("dark") << "dark" << true;
    QTest::newRow("light") << "light" << false;
    QTest::newRow("Dark") << "Dark" << false;
    QTest::newRow("absent") << "" << false;
  }
  void theme() {
    QFETCH(QString, stored);
    QFETCH(bool, dark);
    // The "absent" row writes nothing, leaving the key missing rather than stored as empty text.
    if (!stored.isEmpty()) {
      QSettings raw("qor", "console");
      raw.setValue("theme", stored);
    }
    QVERIFY(qor::test::await(Storage::instance().init()));
    auto& cfg = qor::Registry::put<qor::Config>(std::make_unique<qor::Config>(), {}, true);
    QCOMPARE(cfg.isDarkModel(), dark);
    // Config::to() reaches the Config just registered and gives the same answer.
    QCOMPARE(qor::Config::to().isDarkModel(), dark);
  }
};

QTEST_GUILESS_MAIN(TstStorage)
#include "tst_storage.moc"
