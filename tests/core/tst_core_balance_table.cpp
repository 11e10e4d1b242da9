#include "core/BalanceTable.h"
#include "core/FloatToStr.h"
#include "core/SavingsStep.h"

#include <QtTest>

#include <bit>
#include <cstdint>
#include <vector>

Q_DECLARE_METATYPE(BalanceTable::Mode)

// The table of balances: its rows have the run's bits wherever they are
// worked out from, one row per year, and its text goes into spreadsheets.
class TestCoreBalanceTable : public QObject {
    Q_OBJECT
private slots:
    void rowsHaveTheRunsBits_data();
    void rowsHaveTheRunsBits();
    void rowsAreYearsOrPeriodsUnderAYear_data();
    void rowsAreYearsOrPeriodsUnderAYear();
    void depositsAreCountedExactly();
    void textFollowsTheSeparatorOfThePress_data();
    void textFollowsTheSeparatorOfThePress();
    void csvQuotesOnlyWhatNeedsIt();
};

namespace {

using Mode = BalanceTable::Mode;

Extended StepOf(Mode mode, double balance, double deposit, double rate)
{
    switch (mode) {
    case Mode::OnceYearlyCrediting:
        return OnceYearlyCreditingStep(balance, rate);
    case Mode::OnceMonthlyCrediting:
        return OnceMonthlyCreditingStep(balance, rate);
    case Mode::DepositYearlyCrediting:
        return DepositStep(balance, deposit, YearlyCreditingFactor(rate));
    case Mode::DepositMonthlyCrediting:
        return DepositStep(balance, deposit, MonthlyCreditingFactor(rate));
    case Mode::TwelveDepositsYearlyCrediting:
        return TwelveDepositsStep(balance, TwelveDeposits(deposit), YearlyCreditingFactor(rate));
    }
    return 0;
}

bool IsOnce(Mode mode)
{
    return mode == Mode::OnceYearlyCrediting || mode == Mode::OnceMonthlyCrediting;
}

} // namespace

void TestCoreBalanceTable::rowsHaveTheRunsBits_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<double>("input");
    QTest::addColumn<double>("rate");
    QTest::addColumn<qint64>("steps");
    QTest::addColumn<QString>("shown");
    // The worked examples: 10, 10 % and 10 years; 1000, 5 % and 24 months.
    QTest::newRow("once, yearly") << Mode::OnceYearlyCrediting << 10.0 << 10.0 << qint64(10) << "25.937424601";
    QTest::newRow("once, monthly") << Mode::OnceMonthlyCrediting << 10.0 << 10.0 << qint64(120) << "27.0704149086225";
    QTest::newRow("yearly, yearly") << Mode::DepositYearlyCrediting << 10.0 << 10.0 << qint64(10) << "175.311670611";
    QTest::newRow("yearly or monthly, monthly")
        << Mode::DepositMonthlyCrediting << 10.0 << 10.0 << qint64(120) << "2065.52020394333";
    QTest::newRow("monthly, yearly") << Mode::TwelveDepositsYearlyCrediting << 10.0 << 10.0 << qint64(10)
                                     << "2103.740047332";
    QTest::newRow("once, monthly, 24 months")
        << Mode::OnceMonthlyCrediting << 1000.0 << 5.0 << qint64(24) << "1104.94133555833";
    QTest::newRow("under a year") << Mode::DepositMonthlyCrediting << 1000.0 << 5.0 << qint64(7) << "";
    QTest::newRow("no step, once") << Mode::OnceYearlyCrediting << 10.0 << 10.0 << qint64(0) << "10";
    QTest::newRow("no step, deposits") << Mode::DepositYearlyCrediting << 10.0 << 10.0 << qint64(0) << "0";
    // Long enough for far checkpoints of the table's own, rounding on every step.
    QTest::newRow("million months") << Mode::DepositMonthlyCrediting << 0.1 << 1e-4 << qint64(1000003) << "";
}

void TestCoreBalanceTable::rowsHaveTheRunsBits()
{
    QFETCH(Mode, mode);
    QFETCH(double, input);
    QFETCH(double, rate);
    QFETCH(qint64, steps);
    QFETCH(QString, shown);
    const double start = IsOnce(mode) ? input : 0;
    const double deposit = IsOnce(mode) ? 0 : input;

    // The run, leaving a checkpoint after stretches of uneven length.
    BalanceTable recorded(mode, start, deposit, rate, steps, FormatSettings{});
    BalanceTable bare(mode, start, deposit, rate, steps, FormatSettings{});
    std::vector<double> balances{start};
    double balance = start;
    for (qint64 k = 1; k <= steps; ++k) {
        balance = StoreToDouble(StepOf(mode, balance, deposit, rate));
        balances.push_back(balance);
        if (k % 977 == 0 || k % 12 == 5)
            recorded.AddCheckpoint(k, balance);
    }
    if (!shown.isEmpty())
        QCOMPARE(QString::fromStdU16String(FloatToStr(balance, FormatSettings{})), shown);

    // Backwards and in pieces, so that each replay starts at another checkpoint.
    for (BalanceTable* table : {&recorded, &bare}) {
        const qint64 rowCount = table->RowCount();
        for (qint64 first = (rowCount - 1) / 300 * 300; first >= 0; first -= 300) {
            const std::vector<BalanceTable::Row> rows = table->Rows(first, 300);
            for (std::size_t i = 0; i < rows.size(); ++i) {
                const qint64 step = table->StepOfRow(first + qint64(i));
                QCOMPARE(rows[i].step, step);
                QCOMPARE(std::bit_cast<quint64>(rows[i].balance), std::bit_cast<quint64>(balances[size_t(step)]));
            }
        }
        const BalanceTable::Row last = table->Rows(rowCount - 1, 1).at(0);
        QCOMPARE(last.step, steps);
        QCOMPARE(table->Text(last)[3], FloatToStr(balance, FormatSettings{}));
    }
}

void TestCoreBalanceTable::rowsAreYearsOrPeriodsUnderAYear_data()
{
    QTest::addColumn<Mode>("mode");
    QTest::addColumn<qint64>("steps");
    QTest::addColumn<QList<qint64>>("firstSteps");
    QTest::addColumn<qint64>("rowCount");
    QTest::newRow("10 years") << Mode::OnceYearlyCrediting << qint64(10) << QList<qint64>{0, 1, 2, 3} << qint64(11);
    QTest::newRow("24 months") << Mode::OnceMonthlyCrediting << qint64(24) << QList<qint64>{0, 12, 24} << qint64(3);
    QTest::newRow("25 months, the last one a row")
        << Mode::DepositMonthlyCrediting << qint64(25) << QList<qint64>{0, 12, 24, 25} << qint64(4);
    QTest::newRow("12 months") << Mode::DepositMonthlyCrediting << qint64(12) << QList<qint64>{0, 12} << qint64(2);
    QTest::newRow("11 months, each a row")
        << Mode::DepositMonthlyCrediting << qint64(11) << QList<qint64>{0, 1, 2, 3} << qint64(12);
    QTest::newRow("no step") << Mode::TwelveDepositsYearlyCrediting << qint64(0) << QList<qint64>{0} << qint64(1);
    QTest::newRow("2^31 - 1 months") << Mode::OnceMonthlyCrediting << qint64(2147483647) << QList<qint64>{0, 12, 24}
                                     << qint64(178956972);
    QTest::newRow("178956970 years") << Mode::TwelveDepositsYearlyCrediting << qint64(178956970) << QList<qint64>{0, 1}
                                     << qint64(178956971);
}

void TestCoreBalanceTable::rowsAreYearsOrPeriodsUnderAYear()
{
    QFETCH(Mode, mode);
    QFETCH(qint64, steps);
    QFETCH(QList<qint64>, firstSteps);
    QFETCH(qint64, rowCount);
    const BalanceTable table(mode, 10, 10, 0, steps, FormatSettings{});
    QCOMPARE(table.RowCount(), rowCount);
    for (qint64 row = 0; row < firstSteps.size(); ++row)
        QCOMPARE(table.StepOfRow(row), firstSteps[row]);
    QCOMPARE(table.StepOfRow(rowCount - 1), steps);
    QVERIFY(rowCount == 1 || table.StepOfRow(rowCount - 2) < steps);
    QCOMPARE(BalanceTable().RowCount(), qint64(0));
}

void TestCoreBalanceTable::depositsAreCountedExactly()
{
    // 0.1 is not exact in binary: 12 x 10^6 of them added one by one drift
    // far from the product, which the table takes rounded once.
    BalanceTable twelve(Mode::TwelveDepositsYearlyCrediting, 0, 0.1, 0, 1000000, FormatSettings{});
    const BalanceTable::Row last = twelve.Rows(twelve.RowCount() - 1, 1).at(0);
    QCOMPARE(twelve.Text(last)[1], std::u16string(u"1200000"));
    // At a rate of 0 the run's balance is the sum added step by step, which
    // drifts; the interest column shows that drift rather than hiding it.
    QVERIFY(twelve.Text(last)[3] != std::u16string(u"1200000"));
    QVERIFY(last.interest < 0);
    QVERIFY(std::fabs(last.interest - (last.balance - 1200000)) < 1e-10);
    QCOMPARE(twelve.Text(twelve.Rows(3, 1).at(0))[1], std::u16string(u"3.6"));

    BalanceTable monthly(Mode::DepositMonthlyCrediting, 0, 100, 12, 25, FormatSettings{});
    const std::vector<BalanceTable::Row> rows = monthly.Rows(0, 10);
    QCOMPARE(rows.size(), std::size_t(4));
    QCOMPARE(monthly.Text(rows[1])[1], std::u16string(u"1200"));
    QCOMPARE(monthly.Text(rows[3])[1], std::u16string(u"2500"));
    for (const BalanceTable::Row& row : rows)
        QCOMPARE(row.interest, row.balance - row.deposited);

    BalanceTable once(Mode::OnceYearlyCrediting, 10, 0, 10, 10, FormatSettings{});
    const BalanceTable::RowText first = once.Text(once.Rows(0, 1).at(0));
    const BalanceTable::RowText end = once.Text(once.Rows(10, 1).at(0));
    QCOMPARE(first, (BalanceTable::RowText{u"0", u"10", u"0", u"10"}));
    QCOMPARE(end, (BalanceTable::RowText{u"10", u"10", u"15.937424601", u"25.937424601"}));
}

void TestCoreBalanceTable::textFollowsTheSeparatorOfThePress_data()
{
    QTest::addColumn<QChar>("decimalSeparator");
    QTest::addColumn<QString>("csv");
    QTest::addColumn<QString>("tabSeparated");
    QTest::newRow("comma") << QChar(',')
                           << "Krok;Vloženo celkem;Úroky celkem;Zůstatek\r\n"
                              "0;0;0;0\r\n"
                              "1;10;1;11\r\n"
                              "2;20;3,1;23,1\r\n"
                           << "Krok\tVloženo celkem\tÚroky celkem\tZůstatek\n"
                              "0\t0\t0\t0\n"
                              "1\t10\t1\t11\n"
                              "2\t20\t3,1\t23,1\n";
    QTest::newRow("point") << QChar('.')
                           << "Krok,Vloženo celkem,Úroky celkem,Zůstatek\r\n"
                              "0,0,0,0\r\n"
                              "1,10,1,11\r\n"
                              "2,20,3.1,23.1\r\n"
                           << "Krok\tVloženo celkem\tÚroky celkem\tZůstatek\n"
                              "0\t0\t0\t0\n"
                              "1\t10\t1\t11\n"
                              "2\t20\t3.1\t23.1\n";
}

void TestCoreBalanceTable::textFollowsTheSeparatorOfThePress()
{
    QFETCH(QChar, decimalSeparator);
    QFETCH(QString, csv);
    QFETCH(QString, tabSeparated);
    const FormatSettings settings{decimalSeparator.unicode()};
    BalanceTable table(Mode::DepositYearlyCrediting, 0, 10, 10, 2, settings);
    std::u16string csvText = CsvLine(BalanceTable::Header(), CsvFieldSeparator(settings));
    std::u16string tabText = TabSeparatedLine(BalanceTable::Header());
    for (const BalanceTable::Row& row : table.Rows(0, table.RowCount())) {
        csvText += CsvLine(table.Text(row), CsvFieldSeparator(settings));
        tabText += TabSeparatedLine(table.Text(row));
    }
    QCOMPARE(QString::fromStdU16String(csvText), csv);
    QCOMPARE(QString::fromStdU16String(tabText), tabSeparated);
}

void TestCoreBalanceTable::csvQuotesOnlyWhatNeedsIt()
{
    QCOMPARE(CsvLine({u"a;b", u"say \"hi\"", u"1,5", u"x\ny"}, u';'),
             std::u16string(u"\"a;b\";\"say \"\"hi\"\"\";1,5;\"x\ny\"\r\n"));
    QCOMPARE(CsvLine({u"a;b", u"", u"1,5", u"2"}, u','), std::u16string(u"a;b,,\"1,5\",2\r\n"));
    QCOMPARE(TabSeparatedLine({u"a\tb", u"c", u"d\r\n", u""}), std::u16string(u"a b\tc\td  \t\n"));
}

QTEST_APPLESS_MAIN(TestCoreBalanceTable)
#include "tst_core_balance_table.moc"
