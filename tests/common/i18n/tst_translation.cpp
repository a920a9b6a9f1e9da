// Lookup of translated texts: tables, locale order, placeholders.
#include "common/i18n/translation.h"

#include <QTest>

using namespace qor;

using Params = QMap<QString, QString>;

class TestTranslation : public QObject {
  Q_OBJECT

 private slots:
  // Runs before every data row as well as before every test function, so the locale a lookup row
  // sets never carries over into the next row; the fallback stays English throughout.
  void init() {
    Translation::setLocale(QStringLiteral("zh_CN"));
    Translation::setFallbackLocale(QStringLiteral("en_US"));
  }

  // Each row names a locale, a key and optional params. The expected text shows which table
  // answered; a key found in no table that is consulted comes back unchanged as the key itself.
  void lookup_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("key");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("expected");
    const Params none;
    QTest::newRow("zh text") << "zh_CN" << "err_server" << none << "服务器开小差儿了";
    QTest::newRow("zh only key") << "zh_CN" << "rep_logo" << none << "界面截屏(选填)";
    QTest::newRow("unknown key") << "zh_CN" << "no_such_key" << none << "no_such_key";
    // "@size" in the Chinese text is replaced by the value of the "size" param, so "2" yields
    // "长度少于 2".
    QTest::newRow("min with size") << "zh_CN" << "validator_min" << Params{{"size", "2"}}
                                   << "长度少于 2";
    QTest::newRow("max with size") << "zh_CN" << "validator_max" << Params{{"size", "16"}}
                                   << "长度大于 16";
    // With no params, a placeholder stays in the text as written, "@" included.
    QTest::newRow("placeholder kept") << "zh_CN" << "validator_password" << none
                                      << "密码不少于 @min 位";
    // A param whose name is not in the text changes nothing, so "@min" is still left in place.
    QTest::newRow("foreign param") << "zh_CN" << "validator_password" << Params{{"size", "6"}}
                                   << "密码不少于 @min 位";
    QTest::newRow("param in plain text") << "zh_CN" << "login_failed" << Params{{"min", "6"}}
                                         << "用户/密码错误";
    QTest::newRow("password with min") << "zh_CN" << "validator_password"
                                       << Params{{"min", "6"}} << "密码不少于 6 位";
    QTest::newRow("en text") << "en_US" << "err_acl" << none << "Permisson Denied";
    QTest::newRow("en with size") << "en_US" << "validator_min" << Params{{"size", "2"}}
                                  << "Length Must >= 2";
    // Neither "en_US" nor "en" holds it, and the fallback is English too.
    QTest::newRow("en lacks rep_logo") << "en_US" << "rep_logo" << none << "rep_logo";
    // A bare language code such as "zh" reaches the same table as the full "zh_CN".
    QTest::newRow("language only") << "zh" << "botton_save" << none << "保存";
    // The dash form is read the same way as the underscore form.
    QTest::newRow("dash form") << "zh-CN" << "pin_code" << none << "验证码";
    // An unregistered language falls back to English.
    QTest::newRow("fr falls back") << "fr_FR" << "botton_next" << none << "Next";
    // The English fallback lacks rep_logo, so the key itself comes back even though the Chinese
    // table has it.
    QTest::newRow("fr, zh only key") << "fr_FR" << "rep_logo" << none << "rep_logo";
    // With an empty locale the key comes back even though err_server has a text in both tables.
    QTest::newRow("no locale") << "" << "err_server" << none << "err_server";
  }
  void lookup() {
    QFETCH(QString, locale);
    QFETCH(QString, key);
    QFETCH(Params, params);
    QFETCH(QString, expected);
    Translation::setLocale(locale);
    // Rows without params call the one-argument trKey, so both overloads are checked against the
    // same expectations.
    QCOMPARE(params.isEmpty() ? trKey(key) : trKey(key, params), expected);
  }

  // Rows for Translation::fill on its own, with no table and no locale involved.
  void placeholders_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<Params>("params");
    QTest::addColumn<QString>("expected");
    QTest::newRow("twice") << "@n of @n" << Params{{"n", "3"}} << "3 of 3";
    // Both names share the prefix "min", and the result "1/2" shows that "@minute" is not read as
    // "@min" followed by "ute".
    QTest::newRow("longest name first") << "@min/@minute" << Params{{"min", "1"}, {"minute", "2"}}
                                        << "1/2";
    // The value "@b" put in for @a is not scanned again, so only the second "@b" becomes "x".
    QTest::newRow("value not re-read") << "@a @b" << Params{{"a", "@b"}, {"b", "x"}} << "@b x";
    // An "@" that no known name follows is left as it stands.
    QTest::newRow("lone at") << "a@ @b @" << Params{{"b", "x"}} << "a@ x @";
    // A param with an empty name replaces nothing, so the bare text stays.
    QTest::newRow("empty name ignored") << "@x" << Params{{"", "y"}} << "@x";
  }
  void placeholders() {
    QFETCH(QString, text);
    QFETCH(Params, params);
    QFETCH(QString, expected);
    QCOMPARE(Translation::fill(text, params), expected);
  }

  // keys() must map exactly two codes to the very tables that localeEn() and localeZh() return;
  // the pointers are compared, not the contents.
  void tables() {
    const auto& keys = Translation::keys();
    QCOMPARE(keys.size(), 2);
    QCOMPARE(keys.value("en"), &localeEn());
    QCOMPARE(keys.value("zh"), &localeZh());
    // The same keys, except "rep_logo" in Chinese only.
    QVERIFY(localeZh().contains("rep_logo"));
    QVERIFY(!localeEn().contains("rep_logo"));
    // The size check together with the loop below proves that the Chinese table is the English one
    // plus rep_logo alone.
    QCOMPARE(localeZh().size(), localeEn().size() + 1);
    for (auto it = localeEn().constBegin(); it != localeEn().constEnd(); ++it) {
      QVERIFY2(localeZh().contains(it.key()), qPrintable(it.key()));
      QVERIFY(!it.value().isEmpty());
    }
    // Every key the console looks up is in both.
    const QStringList used{
        "acct_no_regist", "botton_add", "botton_cancel", "botton_confirm", "botton_next",
        "botton_prev", "botton_save", "com_save_failed", "com_save_ok", "err_acl", "err_app",
        "err_database", "err_mobile", "err_server", "login_failed", "login_sign_in", "menu_save",
        "pin_code", "pin_code_send", "user_acct", "user_passwd", "user_passwd_setup",
        "user_pwd_different", "user_pwd_forgot", "user_pwd_ok", "user_rew_pwd", "validator_max",
        "validator_min", "validator_password", "validator_required"};
    // This count checks the list itself: adding or removing a name without changing 30 fails here
    // first.
    QCOMPARE(used.size(), 30);
    for (const QString& k : used) {
      QVERIFY2(localeEn().contains(k) && localeZh().contains(k), qPrintable(k));
    }
  }

  // The share states of a health card are named by keys; the card's tooltip
  // shows their texts, never the key itself.
  void shareStatesHaveTexts_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("zh");
    QTest::newRow("lock") << "hd_lock" << "私有";
    QTest::newRow("read") << "hd_read" << "可见";
    QTest::newRow("sign") << "hd_sign" << "可开单";
    QTest::newRow("vice") << "hd_vice" << "代维";
  }
  // The Chinese text must match exactly, while the English text only has to be present and
  // non-empty.
  void shareStatesHaveTexts() {
    QFETCH(QString, key);
    QFETCH(QString, zh);
    QCOMPARE(localeZh().value(key), zh);
    QVERIFY(!localeEn().value(key).isEmpty());
  }
};

// No QApplication is built here; the tests only use Translation's static state.
QTEST_APPLESS_MAIN(TestTranslation)
#include "tst_translation.moc"
