// Form validators and the ECMAScript-style text tests.
#include "common/i18n/translation.h"
#include "common/utils/validator.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>

using namespace qor;

// Expected messages are the zh_CN texts set in initTestCase; messagesLookedUpWhenMade switches to
// en_US and back before comparing.
class TstValidator : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { Translation::setLocale("zh_CN"); }

  void valRequired_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");  // "" when the text passes
    // A null and an empty QString both get the required message before any length is checked.
    QTest::newRow("null") << QString() << "必填项";
    QTest::newRow("empty") << "" << "必填项";
    // Without a rule the lower bound is 3, named in the short message.
    QTest::newRow("two") << "ab" << "长度少于 3";
    QTest::newRow("three") << "abc" << "";
    QTest::newRow("twenty") << QString(20, 'x') << "";
    // 21 passes the upper bound of 20 given to valRequired.
    QTest::newRow("twenty-one") << QString(21, 'x') << "长度大于 20";
    QTest::newRow("two Chinese characters") << "中文" << "长度少于 3";
    QTest::newRow("three Chinese characters") << "中文字" << "";
    // Length counts UTF-16 units: an emoji is a surrogate pair, 2 units, still under 3; with a
    // letter it reaches 3, and ten of them reach exactly 20.
    QTest::newRow("one emoji is two units") << "😀" << "长度少于 3";
    QTest::newRow("emoji and a letter is three units") << "😀a" << "";
    QTest::newRow("ten emoji are twenty units") << QString("😀").repeated(10) << "";
    // Blanks are not trimmed by default, so three spaces pass the lower bound.
    QTest::newRow("blanks count") << "   " << "";
  }
  void valRequired() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    // The validator is a callable returning an optional message; no value means the text passes.
    const auto v = qor::valRequired(20);
    const auto got = v(text);
    QCOMPARE(got.value_or(QString()), message);
    // Checks both that the message matches and that a passing text yields no value at all, not an
    // empty one.
    QCOMPARE(bool(got), !message.isEmpty());
  }

  // The lower bound, blanks around the text, and a field's own messages.
  void valRequiredRule_data() {
    QTest::addColumn<int>("min");
    QTest::addColumn<bool>("trimmed");
    QTest::addColumn<bool>("own");  // the field's own three messages
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // min 2 replaces the default lower bound of 3 and appears in the message.
    QTest::newRow("min 2, one") << 2 << false << false << "a" << "长度少于 2";
    QTest::newRow("min 2, two") << 2 << false << false << "ab" << "";
    QTest::newRow("min 2, too long") << 2 << false << false << QString(21, 'x') << "长度大于 20";
    QTest::newRow("min 2, blanks count") << 2 << false << false << " a" << "";
    // With trimming, blanks alone become empty and get the required message, not the short one.
    QTest::newRow("trimmed, blanks only") << 2 << true << false << "   " << "必填项";
    QTest::newRow("trimmed, one inside blanks") << 2 << true << false << "  a  " << "长度少于 2";
    // 22 characters trimmed to 20 pass, so the upper bound is checked after trimming too.
    QTest::newRow("trimmed, twenty inside blanks")
        << 2 << true << false << " " + QString(20, 'x') + " " << "";
    // Each of the three own texts replaces its translated message, in the same cases as the rows
    // above.
    QTest::newRow("own, empty") << 2 << true << true << "" << "own required";
    QTest::newRow("own, short") << 2 << true << true << "a" << "own short";
    QTest::newRow("own, long") << 2 << true << true << QString(21, 'x') << "own long";
    QTest::newRow("own, passes") << 2 << true << true << "ab" << "";
  }
  void valRequiredRule() {
    QFETCH(int, min);
    QFETCH(bool, trimmed);
    QFETCH(bool, own);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // Fields not named keep their defaults, which give the translated messages seen in the rows
    // without own texts.
    qor::LengthRule rule{.min = min, .trimmed = trimmed};
    if (own) {
      rule.required = "own required";
      rule.tooShort = "own short";
      rule.tooLong = "own long";
    }
    const auto got = qor::valRequired(20, rule)(text);
    QCOMPARE(got.value_or(QString()), message);
    QCOMPARE(bool(got), !message.isEmpty());
  }

  // Messages are looked up when the validator is made: v, built under en_US, keeps English after
  // the switch back, while validators built afterwards answer in Chinese.
  void messagesLookedUpWhenMade() {
    Translation::setLocale("en_US");
    const auto v = qor::valRequired(5);
    const QString enRequired = trKey("validator_required");
    // The max message takes the bound as its size parameter.
    const QString enMax = trKey("validator_max", {{"size", "5"}});
    Translation::setLocale("zh_CN");
    // Ensures the two locales differ, so the comparisons below can tell which one was used.
    QVERIFY(enRequired != QString("必填项"));
    QCOMPARE(*v(""), enRequired);
    QCOMPARE(*v("abcdef"), enMax);
    QCOMPARE(*qor::valRequired(5)(""), QString("必填项"));
    QCOMPARE(*qor::valRequired(5)("abcdef"), QString("长度大于 5"));
  }

  void isPhone_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // Eight digits are too few and nine enough; 16 pass and 17 fail.
    QTest::newRow("eight digits") << "12345678" << false;
    QTest::newRow("nine digits") << "123456789" << true;
    QTest::newRow("eleven-digit mobile") << "13800138000" << true;
    QTest::newRow("area code in brackets") << "(010)12345678" << true;
    QTest::newRow("grouped by -") << "010-1234-5678" << true;
    QTest::newRow("dots and slashes") << "010.1234/5678" << true;
    QTest::newRow("16 digits") << "1234567890123456" << true;
    QTest::newRow("17 digits") << "12345678901234567" << false;
    // Blanks and + count toward the length: this text is 17 characters with only 13 digits.
    QTest::newRow("+, country code and blanks, 17 long") << "+86 138 0013 8000" << false;
    QTest::newRow("+, country code and blanks, 16 long") << "+86 138 0013 800" << true;
    // Any number of + may lead, but + after digits fails.
    QTest::newRow("several +") << "++8613800138000" << true;
    QTest::newRow("letter at the end") << "1380013800a" << false;
    QTest::newRow("letter at the start") << "a13800138000" << false;
    QTest::newRow("letter inside") << "138001x38000" << false;
    // Three digits in brackets pass, five fail.
    QTest::newRow("five-digit area code") << "(01234)5678901" << false;
    QTest::newRow("+ after digits") << "138+00138000" << false;
    // White space follows ECMAScript: U+3000, U+00A0 and line breaks all count as blanks between
    // digits.
    QTest::newRow("ideographic space is white space") << "138\u30000013\u30008000" << true;
    QTest::newRow("no-break space is white space") << "138\u00a000138000" << true;
    QTest::newRow("line break is white space") << "138\n00138000" << true;
    // Only ASCII 0 to 9 count as digits.
    QTest::newRow("full-width digits are not digits") << "１３８００１３８０００" << false;
    QTest::newRow("empty") << "" << false;
  }
  void isPhone() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(qor::isPhone(text), ok);
  }

  void isEmail_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::newRow("name@domain.suffix") << "user@example.com" << true;
    QTest::newRow("dotted name and domain") << "first.last+tag@mail.example.com.cn" << true;
    QTest::newRow("dash in domain") << "a_b@my-host.org" << true;
    // Two letters after @ fail, while a longer domain with no point passes below.
    QTest::newRow("no point after @, short") << "user@ab" << false;
    QTest::newRow("no domain") << "user@" << false;
    QTest::newRow("no name") << "@example.com" << false;
    // The character before the suffix may be any character.
    QTest::newRow("any character before the suffix") << "user@example,com" << true;
    QTest::newRow("no point, domain long enough") << "user@examplecom" << true;
    QTest::newRow("blank in the name") << "first last@example.com" << false;
    QTest::newRow("leading blank") << " user@example.com" << false;
    // $ does not match before a final line break, and . does not match a line break, so both
    // line-break rows fail.
    QTest::newRow("trailing line break") << "user@example.com\n" << false;
    QTest::newRow("line break before the suffix") << "user@example\ncom" << false;
    // \w covers ASCII letters, digits and _ only, so a name in Chinese characters fails.
    QTest::newRow("non-ASCII letters are not word characters") << "用户@example.com" << false;
    // The second @ is taken by the any-character position before the suffix, so two @ pass when
    // apart but not in a row.
    QTest::newRow("second @ taken by the any-character point") << "a@b@example.com" << true;
    QTest::newRow("two @ in a row") << "a@@example.com" << false;
    // The emoji's two UTF-16 units are more than the single any-character position before the
    // suffix takes.
    QTest::newRow("emoji before the suffix") << "user@example😀com" << false;
  }
  void isEmail() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(qor::isEmail(text), ok);
  }

  void isJson_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    // Blanks of any kind may surround the object on its line.
    QTest::newRow("{}") << "{}" << true;
    QTest::newRow("{} in blanks") << "  {}  " << true;
    QTest::newRow("{} in line breaks and tabs") << "\n\t{}\r\n" << true;
    QTest::newRow("object") << R"({"a":1,"b":"x"})" << true;
    QTest::newRow("object holding an object") << R"({"a":{"b":1}})" << true;
    QTest::newRow("three deep") << R"({"a":{"b":{"c":1}},"d":{}})" << true;
    // Braces nest at most three deep, as in the reference pattern in isJsonAgainstPlainSearch; a
    // fourth level fails.
    QTest::newRow("four deep") << R"({"a":{"b":{"c":{"d":1}}}})" << false;
    // Only an object passes; an array, even of objects, fails.
    QTest::newRow("array") << "[]" << false;
    QTest::newRow("array of objects") << "[{}]" << false;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("plain text") << "北京市" << false;
    QTest::newRow("unbalanced") << "{{}" << false;
    // The line must hold exactly one object and blanks, so a second object or other text on the
    // same line fails.
    QTest::newRow("two objects") << "{}{}" << false;
    QTest::newRow("text after") << "{} x" << false;
    QTest::newRow("text before on the same line") << "x {}" << false;
    // Multi-line: ^ and $ also match at line breaks.
    QTest::newRow("text on the line before") << "x\n{}" << true;
    QTest::newRow("text on the line after") << "{}\nx" << true;
    QTest::newRow("object over several lines") << "{\n\"a\": 1\n}" << true;
    // U+2028 ends a line as in ECMAScript, so {} stands alone on its line.
    QTest::newRow("line separator ends a line") << "{}\u2028x" << true;
    QTest::newRow("ideographic space around") << "\u3000{}\u3000" << true;
    // Only the shape of the braces is checked; the text inside is not parsed as JSON.
    QTest::newRow("not parsed") << "{not json}" << true;
  }
  void isJson() {
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QCOMPARE(qor::isJson(text), ok);
  }

  // Against a plain multi-line search of the same expression (PCRE, with
  // CR and LF as line breaks) on short texts of braces, blanks, line breaks
  // and a letter, where both follow the same rules.
  void isJsonAgainstPlainSearch() {
    // (*ANYCRLF) makes CR, LF and CRLF the line ends for ^ and $, agreeing with ECMAScript on this
    // alphabet; other ECMAScript line breaks and blanks such as U+2028 or U+3000 are kept out of
    // the texts.
    const QRegularExpression plain(
        R"((*ANYCRLF)^[\s\n]*\{(?:[^{}]|\{(?:[^{}]|\{[^{}]*\})*\})*\}[\s\n]*$)",
        QRegularExpression::MultilineOption);
    QVERIFY(plain.isValid());
    // Each brace appears twice among the nine characters, so each is drawn with odds 2/9 against
    // 1/9 for the others.
    const QString alphabet = "{}{}a \n\r\t";
    // A fixed seed draws the same 20000 texts each run, so a failure repeats; the text is printed
    // percent-encoded so line breaks stay visible.
    QRandomGenerator rng(20240615);
    for (int round = 0; round < 20000; ++round) {
      QString s;
      // Lengths run from 0 to 15, the empty text included.
      const int len = int(rng.bounded(16));
      for (int i = 0; i < len; ++i) s += alphabet[int(rng.bounded(alphabet.size()))];
      QVERIFY2(qor::isJson(s) == plain.match(s).hasMatch(),
               s.toUtf8().toPercentEncoding().constData());
    }
  }

  // Long texts are matched without exhausting the stack.
  void longTexts() {
    const QString body(200000, 'x');
    // 200000 characters inside one string value pass; without the closing brace the same text
    // fails.
    QVERIFY(qor::isJson("{\"a\":\"" + body + "\"}"));
    QVERIFY(!qor::isJson("{\"a\":\"" + body + "\""));
    // An @ with nothing after it fails however long the name.
    QVERIFY(!qor::isEmail(QString(200000, 'a') + "@"));
    QVERIFY(qor::isEmail(QString(200000, 'a') + "@example.com"));
    // Line breaks alone hold no object.
    QVERIFY(!qor::isJson(QString(200000, '\n')));
    QVERIFY(qor::isJson(QString(100000, '\n') + "{}" + QString(100000, '\n')));
    // 30000 lines, each with an unclosed brace, then {} alone on the last line: multi-line
    // matching lets that last line pass after 90002 characters.
    QVERIFY(qor::isJson(QString("{a\n").repeated(30000) + "{}"));
  }

  void hasMatch_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("ok");
    // hasMatch searches anywhere in the text rather than requiring a whole match.
    QTest::newRow("found inside") << "abc" << "b" << true;
    QTest::newRow("case-sensitive") << "ABC" << "abc" << false;
    // Without the multi-line flag, ^ and $ match only at the ends of the text.
    QTest::newRow("single-line ^") << "a\nb" << "^b" << false;
    QTest::newRow("single-line $") << "a\nb" << "a$" << false;
    // $ does not match before a final line break either.
    QTest::newRow("$ not before a final line break") << "a\n" << "a$" << false;
    // \w and \d are ASCII only: é is not a word character and the Arabic-Indic digit three is not
    // a digit.
    QTest::newRow("\\w is ASCII") << "é" << "\\w" << false;
    QTest::newRow("\\w has _") << "_" << "^\\w$" << true;
    QTest::newRow("\\W negates") << "é" << "^\\W$" << true;
    QTest::newRow("\\d is ASCII") << "٣" << "\\d" << false;
    // \s takes ECMAScript's set: no-break space and U+FEFF are blanks, U+200B is not.
    QTest::newRow("\\s has no-break space") << "\u00a0" << "^\\s$" << true;
    QTest::newRow("\\s has BOM") << QString(QChar(0xfeff)) << "^\\s$" << true;
    QTest::newRow("\\s lacks zero-width space") << "\u200b" << "\\s" << false;
    QTest::newRow("\\S negates") << "x" << "^\\S$" << true;
    // . matches no line terminator, U+2028 included.
    QTest::newRow(". skips line breaks") << "\n" << "." << false;
    QTest::newRow(". skips line separator") << "\u2028" << "." << false;
    // Without a Unicode flag an emoji is two units, each matched by one dot.
    QTest::newRow("emoji is two units") << "😀" << "^..$" << true;
    QTest::newRow("emoji is not one unit") << "😀" << "^.$" << false;
    QTest::newRow("back reference") << "abab" << "^(ab)\\1$" << true;
    QTest::newRow("word boundary") << "a b" << "\\bb" << true;
    // An invalid pattern gives false rather than an error.
    QTest::newRow("bad pattern (") << "a" << "(" << false;
    QTest::newRow("bad pattern [a-") << "a" << "[a-" << false;
    QTest::newRow("bad pattern *") << "a" << "*" << false;
    // A range running backwards is invalid too.
    QTest::newRow("bad range") << "a" << "[z-a]" << false;
    // An empty pattern matches any text.
    QTest::newRow("empty pattern") << "a" << "" << true;
  }
  void hasMatch() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(bool, ok);
    QCOMPARE(qor::hasMatch(text, pattern), ok);
  }
};

// Runs on a QCoreApplication; no window is needed.
QTEST_GUILESS_MAIN(TstValidator)
#include "tst_validator.moc"
