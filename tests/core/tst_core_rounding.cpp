#include "core/Exceptions.h"
#include "core/RoundToInt64.h"

#include <QtTest>

#include <cmath>
#include <cstdint>
#include <limits>

Q_DECLARE_METATYPE(long double)

// Rounding an extended-precision value to a signed 64-bit integer.
class TestCoreRounding : public QObject {
    Q_OBJECT
private slots:
    void roundsToNearestTiesToEven_data();
    void roundsToNearestTiesToEven();
    void refusesWhatDoesNotFit_data();
    void refusesWhatDoesNotFit();
    void quotientRangeAgreesAtItsBounds_data();
    void quotientRangeAgreesAtItsBounds();
};

void TestCoreRounding::roundsToNearestTiesToEven_data()
{
    QTest::addColumn<long double>("value");
    QTest::addColumn<qint64>("rounded");
    QTest::newRow("0.5 to 0") << 0.5L << qint64(0);
    QTest::newRow("1.5 to 2") << 1.5L << qint64(2);
    QTest::newRow("2.5 to 2") << 2.5L << qint64(2);
    QTest::newRow("-0.5 to 0") << -0.5L << qint64(0);
    QTest::newRow("-1.5 to -2") << -1.5L << qint64(-2);
    QTest::newRow("-56.5 to -56") << -56.5L << qint64(-56);
    QTest::newRow("200.5 to 200") << 200.5L << qint64(200);
    QTest::newRow("201.5 to 202") << 201.5L << qint64(202);
    QTest::newRow("just above a tie goes up") << 2.5L + 0x1p-62L << qint64(3);
    QTest::newRow("just below a tie goes down") << 1.5L - 0x1p-63L << qint64(1);
    QTest::newRow("0.49999 to 0") << 0.49999L << qint64(0);
    QTest::newRow("negative zero") << -0.0L << qint64(0);
    QTest::newRow("largest value that fits") << 0x1p63L - 1 << std::numeric_limits<qint64>::max();
    QTest::newRow("tie below the top goes to the even side") << 0x1p63L - 1.5L << qint64(0x7FFFFFFFFFFFFFFE);
    QTest::newRow("smallest value that fits") << -0x1p63L << std::numeric_limits<qint64>::min();
    QTest::newRow("2^53 + 1 is kept whole") << 0x1p53L + 1 << qint64(9007199254740993);
}

void TestCoreRounding::roundsToNearestTiesToEven()
{
    QFETCH(long double, value);
    QFETCH(qint64, rounded);
    QCOMPARE(RoundToInt64(value), rounded);
}

void TestCoreRounding::refusesWhatDoesNotFit_data()
{
    QTest::addColumn<long double>("value");
    QTest::newRow("2^63") << 0x1p63L;
    QTest::newRow("tie just below 2^63 rounds up to it") << 0x1p63L - 0.5L;
    QTest::newRow("one below -2^63") << -0x1p63L - 1;
    QTest::newRow("1E24 / 100000 scale") << 1e19L;
    QTest::newRow("largest extended") << std::numeric_limits<long double>::max();
    QTest::newRow("infinity") << std::numeric_limits<long double>::infinity();
    QTest::newRow("minus infinity") << -std::numeric_limits<long double>::infinity();
    QTest::newRow("NaN") << std::numeric_limits<long double>::quiet_NaN();
}

void TestCoreRounding::refusesWhatDoesNotFit()
{
    QFETCH(long double, value);
    try {
        RoundToInt64(value);
        QFAIL("no exception");
    } catch (const EInvalidOp& e) {
        QCOMPARE(QString::fromStdU16String(e.Message()), QStringLiteral("Invalid floating point operation"));
    }
}

void TestCoreRounding::quotientRangeAgreesAtItsBounds_data()
{
    QTest::addColumn<long double>("divisor");
    QTest::newRow("the chart's scale") << 100000.0L;
    QTest::newRow("one") << 1.0L;
    QTest::newRow("a third") << 1.0L / 3;
    QTest::newRow("a small divisor") << 1e-300L;
}

void TestCoreRounding::quotientRangeAgreesAtItsBounds()
{
    QFETCH(long double, divisor);
    const QuotientRoundingRange range = FindQuotientRoundingRange(divisor);
    const auto throws = [divisor](double d) {
        try {
            RoundToInt64(d / divisor);
            return false;
        } catch (const EInvalidOp&) {
            return true;
        }
    };
    // Each bound is the first double that fails; its neighbour inside passes.
    for (double bound : {range.lowerBound, range.upperBound}) {
        QVERIFY(std::isfinite(bound));
        QVERIFY(!range.Contains(bound));
        QVERIFY(throws(bound));
        const double inside = std::nextafter(bound, 0.0);
        QVERIFY(range.Contains(inside));
        QVERIFY(!throws(inside));
    }
    QVERIFY(range.Contains(0.0));
    QVERIFY(!range.Contains(std::numeric_limits<double>::quiet_NaN()));
    QVERIFY(!range.Contains(std::numeric_limits<double>::infinity()));
    if (divisor == 100000.0L) {
        // About 9.22E23 either way, as the chart's error is documented.
        QVERIFY(range.upperBound > 9.2e23 && range.upperBound < 9.23e23);
        QVERIFY(range.lowerBound < -9.2e23 && range.lowerBound > -9.23e23);
    }
}

QTEST_APPLESS_MAIN(TestCoreRounding)
#include "tst_core_rounding.moc"
