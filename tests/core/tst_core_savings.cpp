#include "ExtendedBits.h"

#include "core/Exceptions.h"
#include "core/FloatToStr.h"
#include "core/SavingsLength.h"
#include "core/SavingsStep.h"

#include <QtTest>

#include <cmath>

#include <cfloat>
#include <limits>

Q_DECLARE_METATYPE(StepGrowth)

// The compounding steps and the length in months. The steps run in the
// program's extended type and, where that is the hardware's, in the portable
// one beside it.
class TestCoreSavings : public QObject {
    Q_OBJECT
private slots:
    void monthlyCreditingNeedsExtendedPrecision();
    void resultsTellTheFormatsApart_data();
    void resultsTellTheFormatsApart();
    void intermediatesMayLeaveTheDoubleRange();
    void storeOverflowsOnlyWhenTheRoundedResultDoes_data();
    void storeOverflowsOnlyWhenTheRoundedResultDoes();
    void overflowStartsAtTheMidpointAboveTheLargestDouble_data();
    void overflowStartsAtTheMidpointAboveTheLargestDouble();
    void underflowPassesSilently();
    void monthsOfYears_data();
    void monthsOfYears();
    void growthBoundHoldsStepAfterStep_data();
    void growthBoundHoldsStepAfterStep();
    void growthBoundGivesUpWhereItCannotTell_data();
    void growthBoundGivesUpWhereItCannotTell();
};

namespace {

QString Shown(double value)
{
    return QString::fromStdU16String(FloatToStr(value, FormatSettings{}));
}

// One step of the mode the test table names, in the extended type X; the
// factors are worked out before the step, as a run works them out.
template <class X>
X StepOf(const QString& mode, double balance, double deposit, double ratePercent)
{
    if (mode == "once yearly")
        return OnceYearlyCreditingStep<X>(balance, ratePercent);
    if (mode == "once monthly")
        return OnceMonthlyCreditingStep<X>(balance, ratePercent);
    if (mode == "deposit yearly")
        return DepositStep(balance, deposit, YearlyCreditingFactor<X>(ratePercent));
    if (mode == "deposit monthly")
        return DepositStep(balance, deposit, MonthlyCreditingFactor<X>(ratePercent));
    return TwelveDepositsStep(balance, TwelveDeposits<X>(deposit), YearlyCreditingFactor<X>(ratePercent));
}

template <class X>
StepGrowth GrowthOf(const QString& mode, double deposit, double ratePercent)
{
    if (mode == "once yearly")
        return OnceYearlyCreditingGrowth(ratePercent);
    if (mode == "once monthly")
        return OnceMonthlyCreditingGrowth(ratePercent);
    if (mode == "deposit yearly")
        return DepositStepGrowth(deposit, YearlyCreditingFactor<X>(ratePercent));
    if (mode == "deposit monthly")
        return DepositStepGrowth(deposit, MonthlyCreditingFactor<X>(ratePercent));
    return DepositStepGrowth(TwelveDeposits<X>(deposit), YearlyCreditingFactor<X>(ratePercent));
}

} // namespace

void TestCoreSavings::monthlyCreditingNeedsExtendedPrecision()
{
    // Deposit 10 every month at 10 % for 120 months, credited monthly.
    ForEachExtendedType([]<class X>() {
        double balance = 0;
        for (int step = 0; step < 120; ++step)
            balance = StoreToDouble(DepositStep(balance, 10, MonthlyCreditingFactor<X>(10)));
        QCOMPARE(Shown(balance), QString("2065.52020394333"));
    });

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
    ForEachExtendedType([]<class X>() {
        try {
            // 1E300 × 1E10 is far beyond the double range, but divided by 100
            // and with the balance added it fits again.
            QCOMPARE(StoreToDouble(OnceYearlyCreditingStep<X>(1e300, 1e10)), 1e308 + 1e300);
            QCOMPARE(StoreToDouble(OnceMonthlyCreditingStep<X>(1e300, 1.2e11)), 1e308 + 1e300);
            // Twelve deposits of 1.5E307 exceed the double range before the
            // negative balance brings the sum back.
            QCOMPARE(StoreToDouble(TwelveDepositsStep(-1e307, TwelveDeposits<X>(1.5e307), YearlyCreditingFactor<X>(0))),
                     1.7e308);
        } catch (const EOverflow&) {
            QFAIL("an intermediate beyond the double range was taken for an overflow");
        }
    });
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
    ForEachExtendedType([&]<class X>() {
        try {
            const double stored = StoreToDouble(DepositStep(balance, 0, YearlyCreditingFactor<X>(ratePercent)));
            QVERIFY2(!overflows, qPrintable(Shown(stored)));
            QVERIFY(std::isfinite(stored));
        } catch (const EOverflow& e) {
            QVERIFY(overflows);
            QCOMPARE(QString::fromStdU16String(e.Message()), QString("Floating point overflow"));
        }
    });
}

void TestCoreSavings::overflowStartsAtTheMidpointAboveTheLargestDouble_data()
{
    QTest::addColumn<Bits>("result");
    QTest::addColumn<bool>("overflows");
    // The midpoint 2^1024 - 2^970 ties to the even neighbour, 2^1024; the
    // extended value just below it still rounds to DBL_MAX.
    QTest::newRow("midpoint") << Bits{0x43FE, 0xFFFFFFFFFFFFFC00ull} << true;
    QTest::newRow("just below the midpoint") << Bits{0x43FE, 0xFFFFFFFFFFFFFBFFull} << false;
    QTest::newRow("negative midpoint") << Bits{0xC3FE, 0xFFFFFFFFFFFFFC00ull} << true;
    QTest::newRow("just above the negative midpoint") << Bits{0xC3FE, 0xFFFFFFFFFFFFFBFFull} << false;
    QTest::newRow("largest double") << Bits{0x43FE, 0xFFFFFFFFFFFFF800ull} << false;
    QTest::newRow("2^1024") << Bits{0x43FF, 0x8000000000000000ull} << true;
    QTest::newRow("largest extended") << Bits{0x7FFE, 0xFFFFFFFFFFFFFFFFull} << true;
}

void TestCoreSavings::overflowStartsAtTheMidpointAboveTheLargestDouble()
{
    QFETCH(Bits, result);
    QFETCH(bool, overflows);
    ForEachExtendedType([&]<class X>() {
        try {
            const double stored = StoreToDouble(FromBits<X>(result));
            QVERIFY(!overflows);
            QCOMPARE(std::fabs(stored), DBL_MAX);
        } catch (const EOverflow&) {
            QVERIFY(overflows);
        }
    });
}

void TestCoreSavings::underflowPassesSilently()
{
    ForEachExtendedType([]<class X>() {
        // 1E-310 × -50 ÷ 100 + 1E-310 is a subnormal: no error, not flushed to 0.
        const double balance = StoreToDouble(OnceYearlyCreditingStep<X>(1e-310, -50));
        QCOMPARE(balance, 5e-311);
        QCOMPARE(StoreToDouble(OnceYearlyCreditingStep<X>(4.9406564584124654e-324, -100)), 0.0);
    });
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

void TestCoreSavings::resultsTellTheFormatsApart_data()
{
    // Typical inputs whose results show other digits when the steps round
    // to binary128 (arm64's long double) or to double instead of the x87
    // format; the comment of each row gives those other texts.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("deposit");
    QTest::addColumn<double>("ratePercent");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("result");
    // binary128 51067937.4033267
    QTest::newRow("once, monthly crediting") << "once monthly" << 382630.84 << 16.61 << 356 << "51067937.4033266";
    // binary128 858395471.999467, double 858395471.999468
    QTest::newRow("once, monthly crediting, 394 months")
        << "once monthly" << 767830.04 << 21.57 << 394 << "858395471.999466";
    // binary128 48662091.412643, double 48662091.4126428
    QTest::newRow("yearly deposits, yearly crediting")
        << "deposit yearly" << 280556.92 << 4.93 << 46 << "48662091.4126429";
    // binary128 813764007.114217, double 813764007.11422
    QTest::newRow("yearly deposits, yearly crediting, 48 years")
        << "deposit yearly" << 669613.65 << 10.40 << 48 << "813764007.114218";
    // binary128 6091028782.84337, double 6091028782.84319
    QTest::newRow("deposits, monthly crediting")
        << "deposit monthly" << 707780.93 << 14.38 << 389 << "6091028782.84338";
    // binary128 6638096575.84299, double 6638096575.8431
    QTest::newRow("deposits, monthly crediting, 493 months")
        << "deposit monthly" << 434273.96 << 12.37 << 493 << "6638096575.84298";
    // binary128 6201188498.23222, double 6201188498.23223
    QTest::newRow("monthly deposits, yearly crediting")
        << "twelve deposits" << 731481.67 << 14.66 << 33 << "6201188498.23221";
    // binary128 93342035310.6685, double 93342035310.6689
    QTest::newRow("monthly deposits, yearly crediting, 47 years")
        << "twelve deposits" << 698413.64 << 17.03 << 47 << "93342035310.6686";
}

void TestCoreSavings::resultsTellTheFormatsApart()
{
    QFETCH(QString, mode);
    QFETCH(double, deposit);
    QFETCH(double, ratePercent);
    QFETCH(int, steps);
    QFETCH(QString, result);
    ForEachExtendedType([&]<class X>() {
        double balance = mode == "once monthly" ? deposit : 0;
        for (int step = 0; step < steps; ++step)
            balance = StoreToDouble(StepOf<X>(mode, balance, deposit, ratePercent));
        QVERIFY2(Shown(balance) == result, qPrintable(QString("%1: %2").arg(TypeName<X>(), Shown(balance))));
    });
}

void TestCoreSavings::growthBoundHoldsStepAfterStep_data()
{
    // Each row runs its steps for real and compares every balance with the
    // bound worked out from the start for that many steps. `tightWithin`,
    // where given, is how far above the last balance the bound may lie, so
    // that a long run can still use it.
    QTest::addColumn<QString>("mode");
    QTest::addColumn<double>("balance");
    QTest::addColumn<double>("deposit");
    QTest::addColumn<double>("ratePercent");
    QTest::addColumn<int>("steps");
    QTest::addColumn<double>("tightWithin");
    QTest::newRow("once, monthly, 5 %") << "once monthly" << 1e20 << 0.0 << 5.0 << 20000 << 1 + 1e-9;
    QTest::newRow("once, yearly, a tiny rate") << "once yearly" << 10.0 << 0.0 << 1e-7 << 20000 << 1 + 1e-9;
    QTest::newRow("once, yearly, -250 %: the sign alternates") << "once yearly" << -3.0 << 0.0 << -250.0 << 700 << 0.0;
    QTest::newRow("once, monthly, -1200 %: zero after one step")
        << "once monthly" << 7.0 << 0.0 << -1200.0 << 10 << 0.0;
    QTest::newRow("deposits at 0 %: the sum of the deposits, exactly")
        << "deposit monthly" << 0.0 << 1152921504606846976.0 << 0.0 << 20000 << 1 + 1e-9;
    // With growth, the bound counts every deposit as if made at the start;
    // from a balance far above the stretch's deposits it stays close.
    QTest::newRow("deposits, monthly, 12 %") << "deposit monthly" << 1e10 << 1234.56 << 12.0 << 20000 << 1.01;
    QTest::newRow("deposits, monthly, 12 %, from 0") << "deposit monthly" << 0.0 << 1234.56 << 12.0 << 20000 << 0.0;
    QTest::newRow("negative deposits, yearly, -60 %: a shrinking factor")
        << "deposit yearly" << 5e22 << -1e15 << -60.0 << 2000 << 0.0;
    QTest::newRow("deposits, yearly, -250 %: the sign alternates")
        << "deposit yearly" << 1.0 << 3.0 << -250.0 << 700 << 0.0;
    QTest::newRow("twelve deposits, yearly, 3 %") << "twelve deposits" << 1e9 << 100.0 << 3.0 << 1000 << 1.01;
    // 2^-1074 × 0.75 rounds up to 2^-1074: among the subnormal doubles
    // rounding is off by an amount, not a factor.
    QTest::newRow("subnormal balance rounding up") << "deposit yearly" << 0x1p-1074 << 0.0 << -25.0 << 5 << 0.0;
    QTest::newRow("subnormal deposits") << "deposit monthly" << 0.0 << 0x1p-1074 << -300.0 << 50 << 0.0;
}

void TestCoreSavings::growthBoundHoldsStepAfterStep()
{
    QFETCH(QString, mode);
    QFETCH(double, balance);
    QFETCH(double, deposit);
    QFETCH(double, ratePercent);
    QFETCH(int, steps);
    QFETCH(double, tightWithin);
    ForEachExtendedType([&]<class X>() {
        const StepGrowth growth = GrowthOf<X>(mode, deposit, ratePercent);
        double b = balance;
        for (int k = 1; k <= steps; ++k) {
            b = StoreToDouble(StepOf<X>(mode, b, deposit, ratePercent));
            const double bound = MagnitudeBoundAfter(growth, balance, k);
            if (!(std::fabs(b) <= bound))
                QFAIL(qPrintable(QString("%1, step %2: |%3| above the bound %4")
                                     .arg(TypeName<X>())
                                     .arg(k)
                                     .arg(b, 0, 'g', 17)
                                     .arg(bound, 0, 'g', 17)));
        }
        if (tightWithin > 0)
            QVERIFY2(MagnitudeBoundAfter(growth, balance, steps) <= std::fabs(b) * tightWithin,
                     qPrintable(QString("%1: bound %2 for %3")
                                    .arg(TypeName<X>())
                                    .arg(MagnitudeBoundAfter(growth, balance, steps), 0, 'g', 17)
                                    .arg(b, 0, 'g', 17)));
    });
}

void TestCoreSavings::growthBoundGivesUpWhereItCannotTell_data()
{
    QTest::addColumn<StepGrowth>("growth");
    QTest::addColumn<double>("balance");
    QTest::addColumn<qint64>("steps");
    QTest::newRow("a rate of 1E308 %") << OnceYearlyCreditingGrowth(1e308) << 1.0 << qint64{2};
    QTest::newRow("100 % for 5000 steps") << OnceMonthlyCreditingGrowth(1200) << 1.0 << qint64{5000};
    QTest::newRow("NaN rate") << OnceMonthlyCreditingGrowth(std::nan("")) << 1.0 << qint64{1};
    QTest::newRow("twelve deposits beyond the double range")
        << DepositStepGrowth(TwelveDeposits<Extended>(DBL_MAX), YearlyCreditingFactor<Extended>(0)) << 0.0 << qint64{1};
    QTest::newRow("an infinite balance") << DepositStepGrowth(1.0, YearlyCreditingFactor<Extended>(0)) << HUGE_VAL
                                         << qint64{1};
}

void TestCoreSavings::growthBoundGivesUpWhereItCannotTell()
{
    QFETCH(StepGrowth, growth);
    QFETCH(double, balance);
    QFETCH(qint64, steps);
    // No finite bound, so no stretch can be taken to be safe.
    QVERIFY(!(MagnitudeBoundAfter(growth, balance, steps) <= DBL_MAX));
}

QTEST_APPLESS_MAIN(TestCoreSavings)
#include "tst_core_savings.moc"
