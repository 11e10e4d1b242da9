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

QTEST_APPLESS_MAIN(TestCoreRounding)
#include "tst_core_rounding.moc"
