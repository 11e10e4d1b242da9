#include "SavingsRun.h"
#include "TestMain.h"
#include "core/Exceptions.h"
#include "core/FloatToStr.h"
#include "gui/QtText.h"

#include <QtTest>

// A run without a window, its steps past the bitmap on a thread of their
// own all the same: which steps reach the chart, in which column and
// with which balance, what it leaves in the balance and the step number,
// and what the chart's summary says.
class TestSavingsRun : public QObject {
    Q_OBJECT
private slots:
    void stepsReachTheChart_data();
    void stepsReachTheChart();
};

namespace {

// Takes down each call as the chart gets it; like the chart, it fails on a
// balance beyond the scale after the call has begun.
class RecordingChart final : public RunChart {
public:
    explicit RecordingChart(QSize size, FormatSettings settings) : size_(size), settings_(settings) {}
    QSize BitmapSize() const override { return size_; }
    void Plot(double balance, std::int32_t plotStep) override
    {
        columns.append(ChartColumn(plotStep));
        balances.append(ToQString(FloatToStr(balance, settings_)));
        ChartRow(balance);
    }
    void Describe(const QString& text) override
    {
        summary = text;
        ++descriptions;
    }

    QList<qint64> columns;
    QStringList balances;
    QString summary;
    int descriptions = 0;

private:
    QSize size_;
    FormatSettings settings_;
};

enum class Kind { OnceYearly, DepositYearly };

} // namespace

void TestSavingsRun::stepsReachTheChart_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("ratePercent");
    QTest::addColumn<int>("steps");
    QTest::addColumn<int>("width");
    QTest::addColumn<QChar>("separator");
    QTest::addColumn<QList<qint64>>("columns");
    QTest::addColumn<QStringList>("balances");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<QString>("balanceAfter");
    QTest::addColumn<int>("plotStepAfter");
    QTest::addColumn<QString>("summary");

    using Columns = QList<qint64>;
    QTest::newRow("inside the bitmap")
        << Kind::OnceYearly << 10.0 << 10.0 << 3 << 273 << QChar('.') << Columns{51, 52, 53}
        << QStringList{"11", "12.1", "13.31"} << false << "13.31" << 4
        << "Graf: 3 kroky, zůstatek po prvním 11, po posledním 13.31; všechny body jsou v grafu.";
    QTest::newRow("the press's separator")
        << Kind::OnceYearly << 10.0 << 10.0 << 2 << 273 << QChar(',') << Columns{51, 52} << QStringList{"11", "12,1"}
        << false << "12,1" << 3
        << "Graf: 2 kroky, zůstatek po prvním 11, po posledním 12,1; všechny body jsou v grafu.";
    // A deposit of 1 at no interest: the balance counts the steps.
    QTest::newRow("past the right edge")
        << Kind::DepositYearly << 1.0 << 0.0 << 300 << 60 << QChar('.') << Columns{51, 52, 53, 54, 55, 56, 57, 58, 59}
        << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"} << false << "300" << 301
        << "Graf: 300 kroků, zůstatek po prvním 1, po posledním 300; mimo graf je 291 bodů.";
    QTest::newRow("narrower than the axis")
        << Kind::DepositYearly << 1.0 << 0.0 << 5 << 40 << QChar('.') << Columns{51} << QStringList{"1"} << false << "5"
        << 6 << "Graf: 5 kroků, zůstatek po prvním 1, po posledním 5; mimo graf je 5 bodů.";
    QTest::newRow("above the top")
        << Kind::OnceYearly << 1e7 << 100.0 << 3 << 273 << QChar('.') << Columns{51, 52, 53}
        << QStringList{"20000000", "40000000", "80000000"} << false << "80000000" << 4
        << "Graf: 3 kroky, zůstatek po prvním 20000000, po posledním 80000000; mimo graf jsou 2 body.";
    QTest::newRow("no step") << Kind::OnceYearly << 10.0 << 10.0 << 0 << 273 << QChar('.') << Columns{} << QStringList{}
                             << false << "10" << 7 << "Graf je prázdný.";
    QTest::newRow("beyond the scale inside the bitmap")
        << Kind::OnceYearly << 4e23 << 100.0 << 5 << 273 << QChar('.') << Columns{51, 52}
        << QStringList{"8E23", "1.6E24"} << true << "1.6E24" << 2
        << "Výpočet skončil chybou. Graf: 1 krok, zůstatek po prvním 8E23; mimo graf je 1 bod.";
    // Past the bitmap no step calls the chart: the step that leaves its
    // scale fails there as it would in the chart, and leaves the balance and
    // the step number as the chart's failure would.
    QTest::newRow("beyond the scale past the bitmap")
        << Kind::OnceYearly << 1e23 << 100.0 << 10 << 52 << QChar('.') << Columns{51} << QStringList{"2E23"} << true
        << "1.6E24" << 4 << "Výpočet skončil chybou. Graf: 3 kroky, zůstatek po prvním 2E23; mimo graf jsou 3 body.";
}

void TestSavingsRun::stepsReachTheChart()
{
    QFETCH(Kind, kind);
    QFETCH(double, start);
    QFETCH(double, ratePercent);
    QFETCH(int, steps);
    QFETCH(int, width);
    QFETCH(QChar, separator);

    const FormatSettings settings{separator.unicode()};
    double balance = start;
    std::int32_t plotStep = 7;
    RecordingChart chart(QSize(width, 257), settings);
    BalanceTable table(
        {kind == Kind::OnceYearly ? DepositPeriod::Once : DepositPeriod::Yearly, true, start, ratePercent, steps * 12},
        settings);
    const SavingsRun run{balance, plotStep, chart, nullptr, settings, table};
    bool failed = false;
    try {
        if (kind == Kind::OnceYearly) {
            RunSteps(
                run, steps, [ratePercent](double b) { return OnceYearlyCreditingStep(b, ratePercent); },
                OnceYearlyCreditingGrowth(ratePercent));
        } else {
            balance = 0;
            const Extended f = YearlyCreditingFactor(ratePercent);
            RunSteps(
                run, steps, [start, f](double b) { return DepositStep(b, start, f); }, DepositStepGrowth(start, f));
        }
    } catch (const EInvalidOp&) {
        failed = true;
    }

    QTEST(chart.columns, "columns");
    QTEST(chart.balances, "balances");
    QTEST(failed, "fails");
    QTEST(ToQString(FloatToStr(balance, settings)), "balanceAfter");
    QTEST(int(plotStep), "plotStepAfter");
    QTEST(chart.summary, "summary");
    QCOMPARE(chart.descriptions, 1);
}

SPORENI_TEST_MAIN(TestSavingsRun)
#include "tst_savings_run.moc"
