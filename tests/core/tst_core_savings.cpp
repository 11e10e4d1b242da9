#include "core/Exceptions.h"
#include "core/FloatToStr.h"
#include "core/SavingsLength.h"
#include "core/SavingsStep.h"

#include <QtTest>

#include <bit>
#include <cmath>
#include <random>

#include <cfloat>
#include <limits>

Q_DECLARE_METATYPE(long double)

// The compounding steps and the length in months.
class TestCoreSavings : public QObject {
    Q_OBJECT
private slots:
    void monthlyCreditingNeedsExtendedPrecision();
    void intermediatesMayLeaveTheDoubleRange();
    void storeOverflowsOnlyWhenTheRoundedResultDoes_data();
    void storeOverflowsOnlyWhenTheRoundedResultDoes();
    void overflowStartsAtTheMidpointAboveTheLargestDouble_data();
    void overflowStartsAtTheMidpointAboveTheLargestDouble();
    void underflowPassesSilently();
    void factorsWorkedOutOnceGiveTheSameBits();
    void monthsOfYears_data();
    void monthsOfYears();
};

namespace {

QString Shown(double value)
{
    return QString::fromStdU16String(FloatToStr(value, FormatSettings{}));
}

} // namespace

void TestCoreSavings::monthlyCreditingNeedsExtendedPrecision()
{
    // Deposit 10 every month at 10 % for 120 months, credited monthly.
    double balance = 0;
    for (int step = 0; step < 120; ++step)
        balance = StoreToDouble(DepositStep(balance, 10, MonthlyCreditingFactor(10)));
    QCOMPARE(Shown(balance), QString("2065.52020394333"));

    // The same operations rounded to double at every step land one unit of the
    // 15th digit lower, so the comparison above tells the two apart.
    double inDouble = 0;
    for (int step = 0; step < 120; ++step) {
        double t = inDouble + 10;
        double f = 10.0 / 100;
        f = f / 12;
        f = f + 1;
        inDouble = t * f;
    }
    QCOMPARE(Shown(inDouble), QString("2065.52020394332"));
}

void TestCoreSavings::intermediatesMayLeaveTheDoubleRange()
{
    try {
        // 1E300 × 1E10 is far beyond the double range, but divided by 100
        // and with the balance added it fits again.
        QCOMPARE(StoreToDouble(OnceYearlyCreditingStep(1e300, 1e10)), 1e308 + 1e300);
        QCOMPARE(StoreToDouble(OnceMonthlyCreditingStep(1e300, 1.2e11)), 1e308 + 1e300);
        // Twelve deposits of 1.5E307 exceed the double range before the
        // negative balance brings the sum back.
        QCOMPARE(StoreToDouble(TwelveDepositsStep(-1e307, TwelveDeposits(1.5e307), YearlyCreditingFactor(0))), 1.7e308);
    } catch (const EOverflow&) {
        QFAIL("an intermediate beyond the double range was taken for an overflow");
    }
}

void TestCoreSavings::storeOverflowsOnlyWhenTheRoundedResultDoes_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("ratePercent");
    QTest::addColumn<bool>("overflows");
    // DBL_MAX × (1 + rate/100): a half unit in the last place of DBL_MAX is
    // about 1E292, so 1E291 more still rounds down to DBL_MAX.
    QTest::newRow("rounds back to the largest double") << DBL_MAX << 5e-16 << false;
    QTest::newRow("rounds beyond the largest double") << DBL_MAX << 1e-14 << true;
    QTest::newRow("doubled largest double") << DBL_MAX << 100.0 << true;
    QTest::newRow("negative overflow") << -DBL_MAX << 100.0 << true;
    QTest::newRow("shrinking from the largest double") << DBL_MAX << -1.0 << false;
}

void TestCoreSavings::storeOverflowsOnlyWhenTheRoundedResultDoes()
{
    QFETCH(double, balance);
    QFETCH(double, ratePercent);
    QFETCH(bool, overflows);
    try {
        const double stored = StoreToDouble(DepositStep(balance, 0, YearlyCreditingFactor(ratePercent)));
        QVERIFY2(!overflows, qPrintable(Shown(stored)));
        QVERIFY(std::isfinite(stored));
    } catch (const EOverflow& e) {
        QVERIFY(overflows);
        QCOMPARE(QString::fromStdU16String(e.Message()), QString("Floating point overflow"));
    }
}

void TestCoreSavings::overflowStartsAtTheMidpointAboveTheLargestDouble_data()
{
    QTest::addColumn<long double>("result");
    QTest::addColumn<bool>("overflows");
    // The midpoint 2^1024 - 2^970 ties to the even neighbour, 2^1024; the
    // extended value just below it still rounds to DBL_MAX.
    const long double midpoint = 0x1p1024L - 0x1p970L;
    const long double belowMidpoint = std::nextafter(midpoint, 0.0L);
    QTest::newRow("midpoint") << midpoint << true;
    QTest::newRow("just below the midpoint") << belowMidpoint << false;
    QTest::newRow("negative midpoint") << -midpoint << true;
    QTest::newRow("just above the negative midpoint") << -belowMidpoint << false;
    QTest::newRow("largest double") << static_cast<long double>(DBL_MAX) << false;
    QTest::newRow("2^1024") << 0x1p1024L << true;
    QTest::newRow("largest extended") << std::numeric_limits<long double>::max() << true;
}

void TestCoreSavings::overflowStartsAtTheMidpointAboveTheLargestDouble()
{
    QFETCH(long double, result);
    QFETCH(bool, overflows);
    try {
        const double stored = StoreToDouble(result);
        QVERIFY(!overflows);
        QCOMPARE(std::fabs(stored), DBL_MAX);
    } catch (const EOverflow&) {
        QVERIFY(overflows);
    }
}

void TestCoreSavings::underflowPassesSilently()
{
    // 1E-310 × -50 ÷ 100 + 1E-310 is a subnormal: no error, not flushed to 0.
    const double balance = StoreToDouble(OnceYearlyCreditingStep(1e-310, -50));
    QCOMPARE(balance, 5e-311);
    QCOMPARE(StoreToDouble(OnceYearlyCreditingStep(4.9406564584124654e-324, -100)), 0.0);
}

void TestCoreSavings::monthsOfYears_data()
{
    QTest::addColumn<int>("years");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("message");
    QTest::newRow("ten years") << 10 << 120 << "";
    QTest::newRow("zero") << 0 << 0 << "";
    QTest::newRow("negative") << -13 << -156 << "";
    QTest::newRow("longest") << 178956970 << 2147483640 << "";
    QTest::newRow("most negative") << -178956970 << -2147483640 << "";
    QTest::newRow("one year too long") << 178956971 << 0 << "Délka spoření může být nejvýše 178956970 let";
    QTest::newRow("one year too negative") << -178956971 << 0 << "Délka spoření může být nejméně -178956970 let";
    QTest::newRow("largest integer") << std::numeric_limits<int>::max() << 0
                                     << "Délka spoření může být nejvýše 178956970 let";
    QTest::newRow("smallest integer") << std::numeric_limits<int>::min() << 0
                                      << "Délka spoření může být nejméně -178956970 let";
}

void TestCoreSavings::monthsOfYears()
{
    QFETCH(int, years);
    QFETCH(int, months);
    QFETCH(QString, message);
    try {
        QCOMPARE(MonthsOfYears(years), months);
        QVERIFY(message.isEmpty());
    } catch (const ERangeError& e) {
        QCOMPARE(QString::fromStdU16String(e.Message()), message);
    }
}

void TestCoreSavings::factorsWorkedOutOnceGiveTheSameBits()
{
    // Each step written out in the order of its operations, the factor worked
    // out inside the step; the loop's form with the factor worked out once
    // must agree to the bit.
    const auto yearly = [](double b, double d, double r) {
        long double t = static_cast<long double>(b) + d;
        long double f = static_cast<long double>(r) / 100;
        f = f + 1;
        return static_cast<double>(t * f);
    };
    const auto monthly = [](double b, double d, double r) {
        long double t = static_cast<long double>(b) + d;
        long double f = static_cast<long double>(r) / 100;
        f = f / 12;
        f = f + 1;
        return static_cast<double>(t * f);
    };
    const auto twelve = [](double b, double d, double r) {
        long double t = 12 * static_cast<long double>(d);
        t = t + b;
        long double f = static_cast<long double>(r) / 100;
        f = f + 1;
        return static_cast<double>(t * f);
    };
    std::mt19937_64 random(20261215);
    std::uniform_real_distribution<double> amount(-1e6, 1e7);
    std::uniform_real_distribution<double> rate(-100, 100);
    for (int i = 0; i < 100000; ++i) {
        const double b = amount(random);
        const double d = amount(random);
        const double r = i % 7 == 0 ? std::round(rate(random)) : rate(random);
        // Bits, not QCOMPARE's fuzzy equality of doubles.
        const auto bits = [](double value) { return std::bit_cast<quint64>(value); };
        QCOMPARE(bits(StoreToDouble(DepositStep(b, d, YearlyCreditingFactor(r)))), bits(yearly(b, d, r)));
        QCOMPARE(bits(StoreToDouble(DepositStep(b, d, MonthlyCreditingFactor(r)))), bits(monthly(b, d, r)));
        QCOMPARE(bits(StoreToDouble(TwelveDepositsStep(b, TwelveDeposits(d), YearlyCreditingFactor(r)))),
                 bits(twelve(b, d, r)));
    }
}

QTEST_APPLESS_MAIN(TestCoreSavings)
#include "tst_core_savings.moc"
