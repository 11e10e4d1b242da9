/*
 * Adds two doubles in each extended type, passes the sum to RoundToInt64 and checks either the
 * integer or the refusal. One table holds sums with a 64-bit result, mostly ties and the ends of
 * the range; the other holds sums that have none and must raise EInvalidOp. Both tests get their
 * rows from the _data method beside them and run their body once for each type through
 * ForEachExtendedType.
 */
#include "ExtendedBits.h"

#include "core/Exceptions.h"
#include "core/RoundToInt64.h"

#include <QtTest>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

// Rounding an extended-precision value to a signed 64-bit integer, for the
// program's extended type and the portable one. Each value is the exact
// extended sum of two doubles, so that halves and ulps beyond a double's
// precision can be written down.
class TestCoreRounding : public QObject {
    Q_OBJECT
private slots:
    void roundsToNearestTiesToEven_data();
    void roundsToNearestTiesToEven();
    void refusesWhatDoesNotFit_data();
    void refusesWhatDoesNotFit();
};

void TestCoreRounding::roundsToNearestTiesToEven_data()
{
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("low");
    // Expected values are written as qint64 because Qt Test insists that a cell has exactly its
    // column's type; a plain 0 is an int.
    QTest::addColumn<qint64>("rounded");
    QTest::newRow("0.5 to 0") << 0.5 << 0.0 << qint64(0);
    QTest::newRow("1.5 to 2") << 1.5 << 0.0 << qint64(2);
    QTest::newRow("2.5 to 2") << 2.5 << 0.0 << qint64(2);
    QTest::newRow("-0.5 to 0") << -0.5 << 0.0 << qint64(0);
    QTest::newRow("-1.5 to -2") << -1.5 << 0.0 << qint64(-2);
    QTest::newRow("-56.5 to -56") << -56.5 << 0.0 << qint64(-56);
    QTest::newRow("200.5 to 200") << 200.5 << 0.0 << qint64(200);
    QTest::newRow("201.5 to 202") << 201.5 << 0.0 << qint64(202);
    // 2^-62 is one unit in the last place of an extended 2.5, the smallest step off the tie.
    QTest::newRow("just above a tie goes up") << 2.5 << 0x1p-62 << qint64(3);
    QTest::newRow("just below a tie goes down") << 1.5 << -0x1p-63 << qint64(1);
    QTest::newRow("0.49999 to 0") << 0.49999 << 0.0 << qint64(0);
    QTest::newRow("least subnormal to 0") << 0x1p-1074 << 0.0 << qint64(0);
    QTest::newRow("negative zero") << -0.0 << 0.0 << qint64(0);
    QTest::newRow("largest value that fits") << 0x1p63 << -1.0 << std::numeric_limits<qint64>::max();
    // 2^63 - 1.5 lies midway between 2^63 - 2 and 2^63 - 1, and the first is even.
    QTest::newRow("tie below the top goes to the even side") << 0x1p63 << -1.5 << qint64(0x7FFFFFFFFFFFFFFE);
    QTest::newRow("smallest value that fits") << -0x1p63 << 0.0 << std::numeric_limits<qint64>::min();
    QTest::newRow("2^53 + 1 is kept whole") << 0x1p53 << 1.0 << qint64(9007199254740993);
    QTest::newRow("2^62 + 0.5 ties to even") << 0x1p62 << 0.5 << qint64(0x4000000000000000);
}

void TestCoreRounding::roundsToNearestTiesToEven()
{
    QFETCH(double, high);
    QFETCH(double, low);
    QFETCH(qint64, rounded);
    // Each half is converted before the addition; adding as doubles would round 2^53 + 1 back to
    // 2^53.
    ForEachExtendedType([&]<class X>() { QCOMPARE(RoundToInt64(X(high) + X(low)), rounded); });
}

void TestCoreRounding::refusesWhatDoesNotFit_data()
{
    QTest::addColumn<double>("high");
    QTest::addColumn<double>("low");
    QTest::newRow("2^63") << 0x1p63 << 0.0;
    // The tie is between 2^63 - 1, which is odd, and 2^63, so the range has to be checked on the
    // rounded value.
    QTest::newRow("tie just below 2^63 rounds up to it") << 0x1p63 << -0.5;
    QTest::newRow("one below -2^63") << -0x1p63 << -1.0;
    QTest::newRow("1E24 / 100000 scale") << 1e19 << 0.0;
    // The sum is finite in extended precision, so this is not the same case as infinity.
    QTest::newRow("beyond the double range") << DBL_MAX << DBL_MAX;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << 0.0;
    QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << 0.0;
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << 0.0;
}

void TestCoreRounding::refusesWhatDoesNotFit()
{
    QFETCH(double, high);
    QFETCH(double, low);
    ForEachExtendedType([&]<class X>() {
        try {
            RoundToInt64(X(high) + X(low));
            // Reached only when nothing was thrown. An exception other than EInvalidOp is not
            // caught here and leaves the lambda.
            QFAIL(TypeName<X>());
        } catch (const EInvalidOp& e) {
            QCOMPARE(QString::fromStdU16String(e.Message()), QStringLiteral("Invalid floating point operation"));
        }
    });
}

QTEST_APPLESS_MAIN(TestCoreRounding)
#include "tst_core_rounding.moc"
