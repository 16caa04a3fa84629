/*
 * Tests the record text codec and number reader: encodeRecordText turns a QString into bytes,
 * decodeRecordText turns bytes back into text, and recordValue reads a double from text. The
 * encoding rows show one Windows-1252 byte per character when every character has such a byte and
 * those bytes would not also read as UTF-8; otherwise the rows expect UTF-8. The decoding rows
 * show that valid UTF-8 is read as UTF-8, anything else is read one byte at a time as 1252, and
 * one leading byte-order mark is dropped. The round-trip tests tie the two directions together.
 * The value tests pin down the number syntax, overflow, underflow and the rule that no text gives
 * NaN.
 */
#include "records/RecordText.h"

#include <QTest>

#include <cmath>
#include <limits>

using namespace dekamira::records;

class TestRecordText : public QObject {
    Q_OBJECT

private slots:
    void encode_data();
    void encode();
    void decode_data();
    void decode();
    void roundTrip_data();
    void roundTrip();
    void everyWindows1252ByteRoundTrips();
    void value_data();
    void value();
    void valueOfHugeTexts();
};

void TestRecordText::encode_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("empty") << QString() << QByteArray();
    QTest::newRow("ascii score") << QStringLiteral(" 15\r\n") << QByteArray(" 15\r\n");
    // A lone byte at 0x80 or above is not a complete UTF-8 sequence, so the single-byte form
    // cannot be mistaken for UTF-8 when it is decoded.
    QTest::newRow("e grave is one byte") << QStringLiteral("è") << QByteArray("\xE8");
    QTest::newRow("latin-1 name") << QStringLiteral("Niccolò Çelik")
                                  << QByteArray("Niccol\xF2 \xC7"
                                                "elik");
    QTest::newRow("euro sign") << QStringLiteral("€") << QByteArray("\x80");
    QTest::newRow("1252 letters") << QStringLiteral("ŠŽšžŸŒœƒ")
                                  << QByteArray("\x8A\x8E\x9A\x9E\x9F\x8C\x9C\x83");
    QTest::newRow("quotes and dashes")
        << QStringLiteral("‘’“”–—…™") << QByteArray("\x91\x92\x93\x94\x96\x97\x85\x99");
    // The bytes that 1252 leaves undefined pair with the C1 code points of the same value, so
    // these characters still count as fitting 1252.
    QTest::newRow("undefined 1252 byte")
        << QStringLiteral("\u0081\u008D\u008F\u0090\u009D") << QByteArray("\x81\x8D\x8F\x90\x9D");
    QTest::newRow("outside 1252") << QStringLiteral("Łukasz 😀")
                                  << QByteArray("\xC5\x81ukasz \xF0\x9F\x98\x80");
    // U+0080 has no 1252 byte, because that byte stands for the euro sign in an earlier row. One
    // such character sends the whole text to UTF-8, including the plain letter.
    QTest::newRow("C1 control outside 1252")
        << QStringLiteral("a\u0080") << QByteArray("a\xC2\x80");
    // Both characters have 1252 bytes, but as the row's name says, those bytes would read as
    // UTF-8. The encoder therefore writes UTF-8 so that decoding gives these characters back.
    QTest::newRow("fits 1252 but reads as utf-8")
        << QStringLiteral("Ã¨") << QByteArray("\xC3\x83\xC2\xA8");
}

void TestRecordText::encode()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QCOMPARE(encodeRecordText(text), bytes);
}

void TestRecordText::decode_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("ascii with line end") << QByteArray("Mario\r\n") << QStringLiteral("Mario\r\n");
    QTest::newRow("1252 e grave") << QByteArray("\xE8\r\n") << QStringLiteral("è\r\n");
    QTest::newRow("utf-8 e grave") << QByteArray("\xC3\xA8") << QStringLiteral("è");
    QTest::newRow("1252 high bytes") << QByteArray("\x80\x82\x9F") << QStringLiteral("€‚Ÿ");
    QTest::newRow("undefined 1252 bytes")
        << QByteArray("\x81\x8D\x8F\x90\x9D") << QStringLiteral("\u0081\u008D\u008F\u0090\u009D");
    // A valid UTF-8 start does not decide the reading: one stray byte makes the whole buffer
    // invalid UTF-8, so every byte, the first two included, is read as 1252.
    QTest::newRow("utf-8 then a stray byte") << QByteArray("\xC3\xA8\xE8") << QStringLiteral("Ã¨è");
    // A truncated sequence fails as UTF-8 as a whole and falls back to 1252 for each byte.
    QTest::newRow("cut utf-8 sequence") << QByteArray("ab\xE2\x82") << QStringLiteral("abâ‚");
    // Overlong forms and encoded surrogates count as invalid UTF-8 here, so they take the 1252
    // path too.
    QTest::newRow("overlong utf-8") << QByteArray("\xC0\xAF") << QStringLiteral("À¯");
    QTest::newRow("utf-8 surrogate") << QByteArray("\xED\xA0\x80") << QStringLiteral("í\u00A0€");
    // A byte-order mark that an editor put first is no part of the text.
    QTest::newRow("byte-order mark first")
        << QByteArray("\xEF\xBB\xBF 5\r\n") << QStringLiteral(" 5\r\n");
    // The leading mark is dropped even though the rest is read as 1252, so none of the mark's
    // bytes turn into characters.
    QTest::newRow("byte-order mark, then 1252")
        << QByteArray("\xEF\xBB\xBFNo\xE8") << QStringLiteral("Noè");
    QTest::newRow("byte-order mark alone") << QByteArray("\xEF\xBB\xBF") << QString();
    // Only one leading mark is dropped; a second mark stays in the text as U+FEFF.
    QTest::newRow("second byte-order mark kept")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBFx") << QStringLiteral("\uFEFFx");
    QTest::newRow("byte-order mark inside kept")
        << QByteArray("x\xEF\xBB\xBF") << QStringLiteral("x\uFEFF");
    // The length 3 is passed so the embedded NUL is part of the array; the decoder keeps it as a
    // character instead of stopping there.
    QTest::newRow("nul byte") << QByteArray("a\0b", 3)
                              << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
}

void TestRecordText::decode()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QCOMPARE(decodeRecordText(bytes), text);
}

// Each row must come back unchanged after encode and then decode, including texts where a 1252
// reading and a UTF-8 reading of the same bytes would differ.
void TestRecordText::roundTrip_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QStringLiteral("Mario Rossi");
    QTest::newRow("italian") << QStringLiteral("Niccolò è già là");
    QTest::newRow("outside 1252") << QStringLiteral("Łukasz 😀");
    QTest::newRow("mojibake-looking name") << QStringLiteral("Ã¨Ã");
    QTest::newRow("C1 control") << QStringLiteral("\u0085\u0080");
    // The decoder drops one leading mark, so a text that starts with U+FEFF comes back whole only
    // if its encoding still holds a mark after that drop.
    QTest::newRow("byte-order mark first") << QStringLiteral("\uFEFFAnna");
    QTest::newRow("byte-order mark first, then 1252") << QStringLiteral("\uFEFFNo") + QChar(0xE8);
    // Per the row's name, these letters' 1252 bytes look like a byte-order mark; the row checks
    // that the decoder does not strip them.
    QTest::newRow("1252 letters that look like a byte-order mark") << QStringLiteral("ï»¿Noè");
    QTest::newRow("same, then a byte that is no utf-8") << QStringLiteral("ï»¿\u20AC");
    QTest::newRow("greek and 1252 mixed") << QStringLiteral("Ωmega €");
}

void TestRecordText::roundTrip()
{
    QFETCH(QString, text);
    QCOMPARE(decodeRecordText(encodeRecordText(text)), text);
}

void TestRecordText::everyWindows1252ByteRoundTrips()
{
    // Covers all 256 byte values: each must decode to exactly one character, undefined 1252
    // positions included, and that character must encode back to the same single byte.
    for (int byte = 0; byte < 256; ++byte) {
        const QByteArray one(1, char(byte));
        const QString text = decodeRecordText(one);
        QCOMPARE(text.size(), 1);
        QCOMPARE(encodeRecordText(text), one);
    }
}

void TestRecordText::value_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("empty") << QString() << 0.0;
    // Blanks, tabs and line feeds are skipped wherever they stand, even between sign and digits or
    // around the exponent. A carriage return ends the number, so "1\r2" reads 1 while a trailing
    // CR LF does no harm.
    QTest::newRow("hit score with CR LF") << QStringLiteral(" 15\r\n") << 15.0;
    QTest::newRow("miss score with CR LF") << QStringLiteral("15\r\n") << 15.0;
    QTest::newRow("negative") << QStringLiteral("-4") << -4.0;
    QTest::newRow("blank inside digits") << QStringLiteral("1 2") << 12.0;
    QTest::newRow("tab first") << QStringLiteral("\t7") << 7.0;
    QTest::newRow("line feeds anywhere") << QStringLiteral("\n1\n2\n") << 12.0;
    QTest::newRow("blank after sign") << QStringLiteral("- 5") << -5.0;
    QTest::newRow("plus sign") << QStringLiteral("+8") << 8.0;
    QTest::newRow("carriage return stops") << QStringLiteral("1\r2") << 1.0;
    // Reading stops at the first character that cannot continue the number and keeps what was read
    // so far: a second full stop, a comma or letters all end it.
    QTest::newRow("second full stop stops") << QStringLiteral("3.5.1") << 3.5;
    QTest::newRow("leading full stop") << QStringLiteral(".5") << 0.5;
    QTest::newRow("trailing full stop") << QStringLiteral("7.") << 7.0;
    QTest::newRow("comma is no decimal point") << QStringLiteral("3,5") << 3.0;
    // e, E, d and D all start an exponent with an optional sign. An exponent letter with no digits
    // after it is ignored, so "4e" reads 4.
    QTest::newRow("exponent e") << QStringLiteral("1e3") << 1000.0;
    QTest::newRow("exponent D") << QStringLiteral("1D2") << 100.0;
    QTest::newRow("negative exponent") << QStringLiteral("25E-1") << 2.5;
    QTest::newRow("exponent with blanks") << QStringLiteral("2 e + 2") << 200.0;
    QTest::newRow("exponent without digits") << QStringLiteral("4e") << 4.0;
    // Text with no digit in the mantissa reads 0. That covers a lone sign, a lone full stop, an
    // exponent with no mantissa and a doubled sign.
    QTest::newRow("letters") << QStringLiteral("abc") << 0.0;
    QTest::newRow("sign only") << QStringLiteral("+") << 0.0;
    QTest::newRow("full stop only") << QStringLiteral(".") << 0.0;
    QTest::newRow("exponent only") << QStringLiteral("e5") << 0.0;
    QTest::newRow("two signs") << QStringLiteral("--3") << 0.0;
    QTest::newRow("digits then letters") << QStringLiteral("42abc") << 42.0;
    QTest::newRow("leading zeros") << QStringLiteral("007.250") << 7.25;
    QTest::newRow("small fraction") << QStringLiteral("0.000123") << 0.000123;
    // Only ASCII blanks and digits count: a non-breaking space stops reading at once and gives 0,
    // and an Arabic-Indic digit ends "1" at 1.
    QTest::newRow("non-breaking space stops") << QStringLiteral("\u00A015") << 0.0;
    QTest::newRow("arabic-indic digit stops") << QStringLiteral("1\u0662") << 1.0;
    // Overflow gives signed infinity and underflow gives 0. A zero mantissa stays 0 with any
    // exponent, never NaN.
    QTest::newRow("huge exponent") << QStringLiteral("1e99999999999999999999") << inf;
    QTest::newRow("huge negative value") << QStringLiteral("-9e400") << -inf;
    QTest::newRow("just past the largest double") << QStringLiteral("1.8e308") << inf;
    QTest::newRow("tiny exponent") << QStringLiteral("1e-99999999999999999999") << 0.0;
    QTest::newRow("zero with huge exponent") << QStringLiteral("0e999999") << 0.0;
    // The largest finite double must come back exactly, while 1.8e308, just above it, gives inf.
    QTest::newRow("largest double")
        << QStringLiteral("1.7976931348623157e308") << 1.7976931348623157e308;
}

void TestRecordText::value()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const double got = recordValue(text);
    // NaN is ruled out as its own check, apart from the expected value, for every row.
    QVERIFY(!std::isnan(got));
    QCOMPARE(got, value);
}

void TestRecordText::valueOfHugeTexts()
{
    const QString manyDigits(100000, QLatin1Char('9'));
    QCOMPARE(recordValue(manyDigits), std::numeric_limits<double>::infinity());
    // 100000 nines times 10^-99995 is 99999.999…, short of 1e5 only in the 99995th decimal, so it
    // rounds to exactly 1e5. The reader must combine digits and exponent without first overflowing
    // the mantissa to inf.
    QCOMPARE(recordValue(manyDigits + QStringLiteral("e-99995")), 1e5);
    // A 5 after the point and 100000 zeros is 5×10^-100001; times 10^100003 that gives 500, so the
    // tiny mantissa must not underflow to 0 before the exponent is applied.
    QCOMPARE(recordValue(QStringLiteral("0.") + QString(100000, QLatin1Char('0')) +
                         QStringLiteral("5e100003")),
             5e2);
    // 100000 leading blanks are skipped before the 3 is read.
    QCOMPARE(recordValue(QString(100000, QLatin1Char(' ')) + QStringLiteral("3")), 3.0);
}

QTEST_GUILESS_MAIN(TestRecordText)
#include "test_recordtext.moc"
