/*
 * Tests StrToFloat, StrToInt and FloatToStr against tables of texts and numbers. Conversions that
 * depend on the decimal separator get it through a FormatSettings built by WithSeparator, and the
 * two large decimal tables run with both comma and point. The input conversions report bad text by
 * exception, so a caught EConvertError or EOverflow counts as a result and is compared with the
 * row's expectation. The last test joins the two directions and sends texts to a double and back.
 */
#include "core/Exceptions.h"
#include "core/FloatToStr.h"
#include "core/FormatSettings.h"
#include "core/StrToFloat.h"
#include "core/StrToInt.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

// The three conversions between the input and result fields and numbers.
class TestCoreConversions : public QObject {
    Q_OBJECT
private slots:
    void decimalInput_data();
    void decimalInput();
    void decimalInputCorrectlyRounded();
    void integerInput_data();
    void integerInput();
    void errorMessagesQuoteTheWholeText_data();
    void errorMessagesQuoteTheWholeText();
    void resultText_data();
    void resultText();
    void resultTextRoundTripsAtFifteenDigits();
};

namespace {

// Overflow means a well-formed text whose value is too large for a double, kept apart from a text
// that is refused. The table stores the outcome as int, and decimalInput casts it back.
enum Outcome { Parsed, Invalid, Overflow };

FormatSettings WithSeparator(QChar separator)
{
    FormatSettings settings;
    settings.DecimalSeparator = separator.unicode();
    return settings;
}

QString Describe(double value)
{
    return QString::number(value, 'g', 17) + (std::signbit(value) ? " (negative)" : "");
}

// Runs the conversion and reports what came of it, with the value's bits
// compared exactly (the sign of zero included).
void CheckDecimal(const QString& text, QChar separator, Outcome outcome, double expected)
{
    const std::u16string input = text.toStdU16String();
    // EOverflow is caught first, so it keeps its own outcome even if it derives from
    // EConvertError. The expected value matters only when a value came back; rows with another
    // outcome carry 0.0 as a filler.
    try {
        const double value = StrToFloat(input, WithSeparator(separator));
        // A failed check returns from this helper alone, which is why decimalInput asks
        // currentTestFailed after each call.
        QVERIFY2(outcome == Parsed, qPrintable("accepted '" + text + "' as " + Describe(value)));
        QVERIFY2(std::memcmp(&value, &expected, sizeof value) == 0,
                 qPrintable("'" + text + "' gave " + Describe(value) + ", expected " + Describe(expected)));
    } catch (const EOverflow&) {
        QVERIFY2(outcome == Overflow, qPrintable("overflow for '" + text + "'"));
    } catch (const EConvertError&) {
        QVERIFY2(outcome == Invalid, qPrintable("refused '" + text + "' with separator " + QString(separator)));
    }
}

} // namespace

void TestCoreConversions::decimalInput_data()
{
    // "#" stands for the decimal separator. Every row runs with a comma and
    // with a point as the user's separator; a text holding "#" written with
    // the other character must be refused.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<double>("expected");
    QTest::newRow("integer") << "10" << int(Parsed) << 10.0;
    QTest::newRow("leading and trailing spaces") << "   10  " << int(Parsed) << 10.0;
    QTest::newRow("plus sign") << "+2#5" << int(Parsed) << 2.5;
    QTest::newRow("minus sign") << " -2#5" << int(Parsed) << -2.5;
    QTest::newRow("negative zero") << "-0" << int(Parsed) << -0.0;
    QTest::newRow("leading zeros") << "007#50" << int(Parsed) << 7.5;
    // A separator without digits reads as zero, and a sign before it is kept. It also counts as a
    // mantissa, so "#E5" is accepted while "E5" further down is refused.
    QTest::newRow("separator alone") << "#" << int(Parsed) << 0.0;
    QTest::newRow("separator alone with sign") << "-#" << int(Parsed) << -0.0;
    QTest::newRow("separator alone with spaces") << "  #  " << int(Parsed) << 0.0;
    QTest::newRow("separator alone with exponent") << "#E5" << int(Parsed) << 0.0;
    QTest::newRow("digits then separator") << "12#" << int(Parsed) << 12.0;
    QTest::newRow("separator then digits") << "#5" << int(Parsed) << 0.5;
    QTest::newRow("digits, separator, exponent") << "12#E2" << int(Parsed) << 1200.0;
    QTest::newRow("exponent") << "2#5E+2" << int(Parsed) << 250.0;
    QTest::newRow("lower-case exponent") << "1e3" << int(Parsed) << 1000.0;
    QTest::newRow("negative exponent") << "1E-5" << int(Parsed) << 1e-5;
    // An exponent letter with no digits behind it, with or without a sign, counts as exponent
    // zero, so "1E" is 1.
    QTest::newRow("exponent without digits") << "1E" << int(Parsed) << 1.0;
    QTest::newRow("exponent sign without digits") << "1e- " << int(Parsed) << 1.0;
    QTest::newRow("exponent with many leading zeros") << "1E0000000000000000000005" << int(Parsed) << 1e5;
    // An exponent digit is taken as long as the digits before it make less than 500. In 4990 the
    // last digit follows 499 and is taken; in 5000 it follows 500 and in 49900 it follows 4990, so
    // both texts are refused. Leading zeros add nothing to this count.
    QTest::newRow("exponent 499") << "1E-499" << int(Parsed) << 0.0;
    QTest::newRow("exponent digit reaching 500 is taken") << "1E-500" << int(Parsed) << 0.0;
    QTest::newRow("exponent 4990 (500 reached by its last digit)") << "1E-4990" << int(Parsed) << 0.0;
    QTest::newRow("exponent 0500") << "0#1E-0500" << int(Parsed) << 0.0;
    QTest::newRow("digit after reaching 500") << "1E5000" << int(Invalid) << 0.0;
    QTest::newRow("digit after reaching 500, negative") << "1E-5000" << int(Invalid) << 0.0;
    QTest::newRow("digit after 4990") << "1E49900" << int(Invalid) << 0.0;
    // The exponent rule looks at the text, not the value: a zero mantissa does not save 5000,
    // although 0E500 is read and gives zero.
    QTest::newRow("zero mantissa, long exponent") << "0E5000" << int(Invalid) << 0.0;
    QTest::newRow("zero mantissa, exponent 500") << "0E500" << int(Parsed) << 0.0;
    QTest::newRow("largest double") << "1#7976931348623157E308" << int(Parsed) << DBL_MAX;
    // The limit for rounding up lies halfway between DBL_MAX and 2^1024, at about
    // 1.797693134862315807E308. The text ending in 8 is below it and the one ending in 9 above, so
    // only the second overflows.
    QTest::newRow("rounds down to the largest double") << "1#7976931348623158E308" << int(Parsed) << DBL_MAX;
    QTest::newRow("rounds up beyond the largest double") << "1#7976931348623159E308" << int(Overflow) << 0.0;
    QTest::newRow("1E309") << "1E309" << int(Overflow) << 0.0;
    QTest::newRow("-1E309") << "-1E309" << int(Overflow) << 0.0;
    QTest::newRow("1E500 is read, then overflows") << "1E500" << int(Overflow) << 0.0;
    QTest::newRow("4990 with separator") << "0#001E4990" << int(Overflow) << 0.0;
    QTest::newRow("subnormal") << "1E-310" << int(Parsed) << 1e-310;
    QTest::newRow("smallest subnormal") << "4#9406564584124654E-324" << int(Parsed) << 4.9406564584124654e-324;
    // Half the smallest subnormal is about 2.47032822920623272E-324. A last digit of 8 is above it
    // and rounds up to that subnormal; 7 is below it and gives zero.
    QTest::newRow("just above half the smallest subnormal")
        << "2#4703282292062328E-324" << int(Parsed) << 4.9406564584124654e-324;
    QTest::newRow("just below half the smallest subnormal") << "2#4703282292062327E-324" << int(Parsed) << 0.0;
    // Too small a value is no error, unlike too large a one: it becomes zero and keeps its sign.
    QTest::newRow("underflow to zero") << "1E-400" << int(Parsed) << 0.0;
    QTest::newRow("underflow keeps the sign") << "-1E-400" << int(Parsed) << -0.0;
    // Digits and exponent have to be weighed together. Here the 1 stands 404 places behind the
    // separator, so 1E-404 times 1E405 makes 10, though 1E-404 alone would be zero as a double.
    QTest::newRow("long mantissa, large negative scale") << "#" + QString(403, '0') + "1E405" << int(Parsed) << 10.0;
    // The reverse case: 1E600 times 1E-499 is 1E101, although 1E600 is beyond a double. With 900
    // zeros the result is 1E401, which overflows.
    QTest::newRow("long integer part, negative exponent") << "1" + QString(600, '0') + "E-499" << int(Parsed) << 1e101;
    QTest::newRow("long integer part overflows") << "1" + QString(900, '0') + "E-499" << int(Overflow) << 0.0;
    QTest::newRow("empty") << "" << int(Invalid) << 0.0;
    QTest::newRow("spaces only") << "   " << int(Invalid) << 0.0;
    QTest::newRow("sign alone") << "-" << int(Invalid) << 0.0;
    QTest::newRow("exponent alone") << "E5" << int(Invalid) << 0.0;
    QTest::newRow("two signs") << "+-1" << int(Invalid) << 0.0;
    QTest::newRow("sign after the number") << "1-" << int(Invalid) << 0.0;
    QTest::newRow("space after the sign") << "- 1" << int(Invalid) << 0.0;
    QTest::newRow("two exponent signs") << "1E+-5" << int(Invalid) << 0.0;
    QTest::newRow("two separators") << "1#2#3" << int(Invalid) << 0.0;
    QTest::newRow("blank inside") << "1 000" << int(Invalid) << 0.0;
    QTest::newRow("blank before the exponent") << "1 E5" << int(Invalid) << 0.0;
    QTest::newRow("blank inside the exponent") << "1E 5" << int(Invalid) << 0.0;
    // A tab or a no-break space is not skipped at the ends as a plain space is. In the same way
    // U+FF11 is a digit in Unicode, but not one that the conversion takes.
    QTest::newRow("leading tab") << "\t1" << int(Invalid) << 0.0;
    QTest::newRow("trailing tab") << "1\t" << int(Invalid) << 0.0;
    QTest::newRow("no-break space") << QString::fromUtf16(u"\u00A01") << int(Invalid) << 0.0;
    QTest::newRow("fullwidth digit") << QString::fromUtf16(u"\uFF11") << int(Invalid) << 0.0;
    QTest::newRow("hexadecimal") << "0x10" << int(Invalid) << 0.0;
    QTest::newRow("dollar hexadecimal") << "$10" << int(Invalid) << 0.0;
    QTest::newRow("infinity") << "INF" << int(Invalid) << 0.0;
    QTest::newRow("nan") << "nan" << int(Invalid) << 0.0;
    QTest::newRow("letters") << "abc" << int(Invalid) << 0.0;
}

void TestCoreConversions::decimalInput()
{
    QFETCH(QString, text);
    QFETCH(int, outcome);
    QFETCH(double, expected);
    for (const QChar separator : {QChar(','), QChar('.')}) {
        const QChar other = separator == ',' ? QChar('.') : QChar(',');
        // The replacement works on a copy, so the row's text still holds its "#" for the second
        // check and the second separator.
        CheckDecimal(QString(text).replace('#', separator), separator, Outcome(outcome), expected);
        if (QTest::currentTestFailed())
            return;
        if (text.contains('#')) {
            CheckDecimal(QString(text).replace('#', other), separator, Invalid, 0.0);
            if (QTest::currentTestFailed())
                return;
        }
    }
}

void TestCoreConversions::decimalInputCorrectlyRounded()
{
    // Decimal fractions go to the nearest double, the way the compiler reads
    // the same literal; ties of long digit strings go to even.
    const struct {
        // From 2^53 on doubles are 2 apart, so 9007199254740993 lies exactly between two of them
        // and its expected value is the lower, whose significand is even. The same text with a
        // tiny fraction is past the half and belongs to the upper. 9007199254740995 is a tie
        // again, with the even neighbour above it.
        const char16_t* text;
        double expected;
    } cases[] = {
        {u"0.1", 0.1},
        {u"0.3", 0.3},
        {u"2065.52020394333", 2065.52020394333},
        {u"9007199254740993", 9007199254740992.0},
        {u"9007199254740993.0000000000000000000000001", 9007199254740994.0},
        {u"9007199254740995", 9007199254740996.0},
        {u"123456789012345678901234567890E-330", 1.2345678901234568e-301},
        {u"2.2250738585072011E-308", 2.2250738585072011e-308},
        {u"2.2250738585072014E-308", 2.2250738585072014e-308},
    };
    for (const auto& c : cases) {
        const double value = StrToFloat(c.text, WithSeparator('.'));
        QCOMPARE(value, c.expected);
    }
}

void TestCoreConversions::integerInput_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("expected");
    QTest::newRow("zero") << "0" << true << 0;
    QTest::newRow("leading zeros") << "007" << true << 7;
    QTest::newRow("leading spaces") << "   12" << true << 12;
    QTest::newRow("plus") << "+12" << true << 12;
    QTest::newRow("minus") << " -12" << true << -12;
    QTest::newRow("negative zero") << "-0" << true << 0;
    QTest::newRow("largest") << "2147483647" << true << 2147483647;
    QTest::newRow("largest with leading zeros") << "0000000000002147483647" << true << 2147483647;
    // The sign takes part in the range check: 2147483648 is refused as a positive number but
    // allowed behind a minus, since the negative side reaches one further.
    QTest::newRow("smallest") << "-2147483648" << true << std::numeric_limits<int>::min();
    QTest::newRow("one above the largest") << "2147483648" << false << 0;
    QTest::newRow("one below the smallest") << "-2147483649" << false << 0;
    QTest::newRow("far beyond 64 bits") << "99999999999999999999999" << false << 0;
    QTest::newRow("dollar") << "$C" << true << 12;
    QTest::newRow("x") << "xC" << true << 12;
    QTest::newRow("capital X") << "Xc" << true << 12;
    QTest::newRow("0x") << "0xc" << true << 12;
    QTest::newRow("0X") << "0XC" << true << 12;
    QTest::newRow("negated hexadecimal") << "-$C" << true << -12;
    QTest::newRow("spaces, sign, hexadecimal") << "  +0x1f" << true << 31;
    QTest::newRow("hexadecimal zero") << "$0" << true << 0;
    // Hexadecimal digits fill a 32-bit pattern that is read as a signed number, so $FFFFFFFF is
    // -1. A minus is applied afterwards: -$FFFFFFFF is 1, and -$80000000 wraps to itself, as its
    // positive counterpart does not fit.
    QTest::newRow("eight digits, top bit set") << "$FFFFFFFF" << true << -1;
    QTest::newRow("negated all-ones pattern") << "-$FFFFFFFF" << true << 1;
    QTest::newRow("largest pattern") << "$7fffffff" << true << 2147483647;
    QTest::newRow("smallest pattern") << "$80000000" << true << std::numeric_limits<int>::min();
    QTest::newRow("negated smallest pattern wraps") << "-$80000000" << true << std::numeric_limits<int>::min();
    // The limit is eight digits counted from the first nonzero one. This text is longer, but only
    // its two last digits count; $100000000 has nine that count and is refused.
    QTest::newRow("leading zeros are not significant") << "0x000000000000FF" << true << 255;
    QTest::newRow("nine significant digits") << "$100000000" << false << 0;
    QTest::newRow("prefix alone") << "$" << false << 0;
    QTest::newRow("0x alone") << "0x" << false << 0;
    QTest::newRow("x alone") << "x" << false << 0;
    QTest::newRow("not a hexadecimal digit") << "$G" << false << 0;
    QTest::newRow("sign after prefix") << "$-5" << false << 0;
    QTest::newRow("space after prefix") << "0x 5" << false << 0;
    QTest::newRow("prefix after zeros") << "00x5" << false << 0;
    QTest::newRow("empty") << "" << false << 0;
    QTest::newRow("spaces only") << "  " << false << 0;
    QTest::newRow("sign alone") << "-" << false << 0;
    QTest::newRow("space after sign") << "+ 1" << false << 0;
    // Trailing spaces are refused although leading ones are skipped, unlike in StrToFloat, which
    // takes both.
    QTest::newRow("trailing space") << "12 " << false << 0;
    QTest::newRow("hexadecimal with trailing space") << "$C " << false << 0;
    QTest::newRow("decimal comma") << "2,5" << false << 0;
    QTest::newRow("decimal point") << "2.5" << false << 0;
    QTest::newRow("exponent") << "1E3" << false << 0;
    QTest::newRow("leading tab") << "\t12" << false << 0;
    QTest::newRow("fullwidth digits") << QString::fromUtf16(u"\uFF11\uFF12") << false << 0;
}

void TestCoreConversions::integerInput()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(int, expected);
    try {
        const std::int32_t value = StrToInt(text.toStdU16String());
        QVERIFY2(valid, qPrintable(QString("accepted as %1").arg(value)));
        QCOMPARE(value, expected);
    } catch (const EConvertError&) {
        QVERIFY2(!valid, "refused");
    }
}

void TestCoreConversions::errorMessagesQuoteTheWholeText_data()
{
    QTest::addColumn<bool>("integer");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty decimal") << false << "" << "'' is not a valid floating point value";
    QTest::newRow("decimal with spaces") << false << " 1x " << "' 1x ' is not a valid floating point value";
    QTest::newRow("Czech text") << false << "žluťoučký" << "'žluťoučký' is not a valid floating point value";
    // The integer message puts two apostrophes on either side of the text, the decimal one a
    // single apostrophe. The text itself is quoted untrimmed, so a trailing space that caused the
    // refusal stays visible.
    QTest::newRow("empty integer") << true << "" << "'''' is not a valid integer value";
    QTest::newRow("integer with trailing space") << true << "12 " << "''12 '' is not a valid integer value";
    QTest::newRow("integer with comma") << true << "2,5" << "''2,5'' is not a valid integer value";
    // Text that would reorder the message is isolated from it.
    QTest::newRow("right-to-left override")
        << false << "\u202Eabc" << "'\u2068\u202Eabc\u2069' is not a valid floating point value";
    // U+2068 opens an isolate and U+2069 closes it, so the direction of the quoted text cannot
    // spread to the words around it. The Czech text above gets no such pair.
    QTest::newRow("Hebrew integer") << true << "\u05D0\u05D1"
                                    << "''\u2068\u05D0\u05D1\u2069'' is not a valid integer value";
    // The text opens an isolate of its own with U+2067. One U+2069 closes that and a second closes
    // the wrapper; with a single one the wrapper would stay open.
    QTest::newRow("isolate left open") << false << "1\u2067"
                                       << "'\u20681\u2067\u2069\u2069' is not a valid floating point value";
    // A U+2069 with nothing to close would end the wrapper early and let the override reach the
    // rest of the message, so the expected message leaves it out.
    QTest::newRow("a close of no isolate, then an override")
        << false << "\u2069\u202Eabc" << "'\u2068\u202Eabc\u2069' is not a valid floating point value";
}

void TestCoreConversions::errorMessagesQuoteTheWholeText()
{
    QFETCH(bool, integer);
    QFETCH(QString, text);
    QFETCH(QString, message);
    try {
        if (integer)
            StrToInt(text.toStdU16String());
        else
            StrToFloat(text.toStdU16String(), WithSeparator('.'));
        QFAIL("accepted");
    } catch (const EConvertError& e) {
        QCOMPARE(QString::fromStdU16String(e.Message()), message);
    }
}

void TestCoreConversions::resultText_data()
{
    // Written with a point; every row is also checked with a comma.
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("2152.5") << 2152.5 << "2152.5";
    QTest::newRow("negative") << -2152.5 << "-2152.5";
    QTest::newRow("integer") << 25830.0 << "25830";
    QTest::newRow("defaults' result") << 25.937424601 << "25.937424601";
    // The fixed form covers sizes from 0.0001 up to below 1E15, and beyond either end the
    // scientific form takes over. Both show at most 15 significant digits, drop trailing zeros of
    // the fraction and write the exponent without a plus or padding.
    QTest::newRow("0.0001, fixed") << 0.0001 << "0.0001";
    QTest::newRow("0.012") << 0.012 << "0.012";
    QTest::newRow("1E-5, scientific") << 1e-5 << "1E-5";
    QTest::newRow("negative small") << -0.000099999 << "-9.9999E-5";
    QTest::newRow("2/3") << 2.0 / 3.0 << "0.666666666666667";
    QTest::newRow("999999999999999, fixed") << 999999999999999.0 << "999999999999999";
    QTest::newRow("1E15, scientific") << 1e15 << "1E15";
    QTest::newRow("1.5E20") << 1.5e20 << "1.5E20";
    QTest::newRow("1.23456789012346E16") << 12345678901234567.0 << "1.23456789012346E16";
    QTest::newRow("fixed with zeros to fill") << 150000000000000.0 << "150000000000000";
    QTest::newRow("1E100") << 1e100 << "1E100";
    QTest::newRow("1E-300") << 1e-300 << "1E-300";
    QTest::newRow("largest double") << DBL_MAX << "1.79769313486232E308";
    QTest::newRow("smallest subnormal") << 4.9406564584124654e-324 << "4.94065645841247E-324";
    // Exact halves in binary go away from zero, where ties to even would not.
    QTest::newRow("half at 1E15 goes up") << 1000000000000005.0 << "1.00000000000001E15";
    // Doubles near 1E15 are 0.125 apart, so the neighbours are 1000000000000004.875 and
    // 1000000000000005.125. The first is below the half at the sixteenth digit and the second
    // above it.
    QTest::newRow("half just below goes down") << std::nextafter(1000000000000005.0, 0.0) << "1E15";
    QTest::newRow("just above half goes up") << std::nextafter(1000000000000005.0, 2e15) << "1.00000000000001E15";
    // Fifteen digits stand before the point, so the .5 is what gets rounded; going to even would
    // leave 123456789012344. The negative row moves away from zero as well.
    QTest::newRow("half in fixed form") << 123456789012344.5 << "123456789012345";
    QTest::newRow("negative half") << -123456789012344.5 << "-123456789012345";
    QTest::newRow("half below 2^53") << 9007199254740985.0 << "9.00719925474099E15";
    // The literal looks like a half; the double just under it is not.
    QTest::newRow("apparent half below") << 1.234567890123455 << "1.23456789012345";
    QTest::newRow("apparent half, fraction") << 0.1234567890123455 << "0.123456789012345";
    // Digits 16 on are 4999…: rounding the expansion to 17 digits first
    // would make a half of it.
    QTest::newRow("4999 after the 15th digit") << 1.234567890109735 << "1.23456789010973";
    // Rounding carries into a new digit and moves the form.
    QTest::newRow("rounds up to 1E15") << 999999999999999.5 << "1E15";
    QTest::newRow("stays below 1E15") << 999999999999999.4 << "999999999999999";
    // The form follows the rounded value, not the raw one. This double is below 0.0001, but at 15
    // digits it becomes 0.0001 and is written in fixed form; 999999999999999.5 likewise turns into
    // 1E15 in scientific form.
    QTest::newRow("rounds up into fixed form") << std::nextafter(0.0001, 0.0) << "0.0001";
    QTest::newRow("below 0.0001 stays scientific") << 9.9999999999999e-5 << "9.9999999999999E-5";
    QTest::newRow("all nines carry") << 9.9999999999999999e22 << "1E23";
}

void TestCoreConversions::resultText()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdU16String(FloatToStr(value, WithSeparator('.'))), text);
    QCOMPARE(QString::fromStdU16String(FloatToStr(value, WithSeparator(','))), QString(text).replace('.', ','));
}

void TestCoreConversions::resultTextRoundTripsAtFifteenDigits()
{
    // Any number of at most 15 significant digits comes back as typed, and
    // reading the result text again gives the nearest double to it.
    const char16_t* texts[] = {
        u"0.1",     u"123456789012345", u"1.23456789012345E-200", u"9.99999999999999E307", u"0.000123456789012345",
        u"-5.5E-5", u"27.0704149086225"};
    for (const char16_t* text : texts) {
        const double value = StrToFloat(text, WithSeparator('.'));
        // The texts must be spelled the way FloatToStr writes them, with no spare zeros or plus
        // sign: 1.0E-5 would come back as 1E-5 and fail this comparison of strings.
        QCOMPARE(QString::fromStdU16String(FloatToStr(value, WithSeparator('.'))), QString::fromStdU16String(text));
    }
}

QTEST_APPLESS_MAIN(TestCoreConversions)
#include "tst_core_conversions.moc"
