/*
 * Fills in the savings form, presses its calculate button and compares the picture in Image1,
 * pixel by pixel, with a chart built by the test itself. Each test creates a WindowFixture before
 * it touches Form1, then sets the inputs; PressCalculate returns the error message, empty when the
 * run succeeds. The drawing code keeps its state in the globals PlotStep and Balance, which some
 * tests read after a press and one sets by hand. Further tests follow the chart to the screen and
 * into its accessible text.
 */
#include "CalculationInputs.h"
#include "TestMain.h"
#include "WindowFixture.h"

#include "Unit1.h"
#include "gui/TApplication.h"
#include "gui/TCanvas.h"

#include <QAccessible>
#include <QtTest>

#include <bit>
#include <cmath>

// The growth chart on Image1: its bitmap, the axes and every step's point,
// as a press of "Výpočet" draws them.
namespace {

using Points = QList<QPoint>;

// The columns run from 0 to 272 and the rows from 0 to 256. Step k is drawn in column 50 + k, so
// step 222 is the last one inside.
constexpr int ChartWidth = 273;
constexpr int ChartHeight = 257;

// The chart as it must look: white, framed, with both axes when a step was
// drawn, and exactly the given red pixels.
QImage ExpectedChart(bool axes, const Points& red)
{
    // Built with plain setPixel calls and not with TCanvas, so the expected picture does not
    // depend on the drawing code being tested.
    QImage chart(ChartWidth, ChartHeight, QImage::Format_RGB32);
    chart.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int x = 0; x < ChartWidth; ++x) {
        chart.setPixel(x, 0, black);
        chart.setPixel(x, ChartHeight - 1, black);
        // Row 200 stands for a balance of 0 and column 50 for step 0.
        if (axes)
            chart.setPixel(x, 200, black);
    }
    for (int y = 0; y < ChartHeight; ++y) {
        chart.setPixel(0, y, black);
        chart.setPixel(ChartWidth - 1, y, black);
        if (axes)
            chart.setPixel(50, y, black);
    }
    // The points come last because one may lie on the frame and must still be red there, as step
    // 222 does in column 272.
    for (const QPoint& point : red)
        chart.setPixel(point, qRgb(255, 0, 0));
    return chart;
}

// Scans column by column, so the points come out in step order. The expected lists must be in that
// order too, since lists are compared item by item.
Points RedPixels(const QImage& chart)
{
    Points red;
    for (int x = 0; x < chart.width(); ++x)
        for (int y = 0; y < chart.height(); ++y)
            if (TCanvas::FromRgb(chart.pixel(x, y)) == clRed)
                red << QPoint(x, y);
    return red;
}

// Red pixels first, for a readable failure; then every pixel.
#define COMPARE_CHART(actual, expected)                                             \
    do {                                                                            \
        const QImage actualChart = (actual);                                        \
        const QImage expectedChart = (expected);                                    \
        QCOMPARE(RedPixels(actualChart), RedPixels(expectedChart));                 \
        QCOMPARE(actualChart.convertToFormat(QImage::Format_RGB32), expectedChart); \
    } while (false)

// What the window shows in the chart's area: the screen's copy of the window,
// not a fresh rendering of the control.
QImage ShownChart()
{
    // grabWindow takes its rectangle relative to the window, so the control's corner is mapped to
    // the form first.
    const QPoint origin = Form1->Image1->mapTo(Form1, QPoint(0, 0));
    return Form1->screen()->grabWindow(Form1->winId(), origin.x(), origin.y(), ChartWidth, ChartHeight).toImage();
}

// A one-time deposit at 0 % for one year: the one step's balance is the
// deposit itself.
void SetOneStepOf(const QString& balance)
{
    // The two flags are yearly crediting and length in years. With both true, a length of 1 is one
    // step.
    SetInputs(balance, "0", "1", Once, true, true);
}

// The message expected when a balance divided by 100000 does not fit into a signed 64-bit integer.
const QString InvalidOp = QStringLiteral("Invalid floating point operation.");

}

// Each test function creates its own window. The checks for a missing picture and an empty
// accessible value rely on a new window having no chart yet.
class TestChart : public QObject {
    Q_OBJECT
private slots:
    void noPictureBeforeTheFirstCalculation();
    void pressDrawsEveryStep_data();
    void pressDrawsEveryStep();
    void balanceScalesToRow_data();
    void balanceScalesToRow();
    void scaleOutsideInt64FailsAfterTheAxes_data();
    void scaleOutsideInt64FailsAfterTheAxes();
    void scaleFailsAtTheSameBalanceRightOfTheBitmap_data();
    void scaleFailsAtTheSameBalanceRightOfTheBitmap();
    void inputErrorLeavesThePreviousChart_data();
    void inputErrorLeavesThePreviousChart();
    void pressingTwiceGivesTheSameChart_data();
    void pressingTwiceGivesTheSameChart();
    void pointOnTheVerticalAxisIsCoveredByTheNextAxes();
    void windowShowsTheChartAfterTheHandler();
    void chartTellsWhatItShows_data();
    void chartTellsWhatItShows();
};

void TestChart::noPictureBeforeTheFirstCalculation()
{
    WindowFixture window;
    QVERIFY(!Form1->Image1->HasPicture());
    const QImage shown = ShownChart();
    // Without a picture the control must show the form's own background, with neither a white area
    // nor a frame.
    const QRgb background = Form1->palette().color(QPalette::Window).rgb();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            QCOMPARE(shown.pixel(x, y), background);
}

// The column plotStep is the value PlotStep must have after the press: one past the last step for
// a completed run, the failing step after an error, and 0 when there was no step.
void TestChart::pressDrawsEveryStep_data()
{
    AddInputColumns();
    QTest::addColumn<bool>("axes");
    QTest::addColumn<Points>("red");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("plotStep");

    // The balances grow from 11 to about 26, which all scale to 0. A balance on the axis row
    // leaves no red pixel.
    QTest::newRow("defaults: all below 50000")
        << "10" << "10" << "10" << Once << true << true << true << Points{} << QString() << 11;
    // The first balance is 1100000, which scales to 11 and so to row 200 - 11 = 189; the tenth,
    // about 2593742, scales to 26 and row 174.
    QTest::newRow("1000000 at 10 % for 10 years") << "1000000" << "10" << "10" << Once << true << true << true
                                                  << Points{{51, 189}, {52, 188}, {53, 187}, {54, 185}, {55, 184},
                                                            {56, 182}, {57, 181}, {58, 179}, {59, 176}, {60, 174}}
                                                  << QString() << 11;
    // The balance is 10 × 2^k. Step 13 holds 81920, the first to round to 1, and step 21 is
    // already above the bitmap. Step 77 scales to about 1.5 × 10^19, beyond 2^63, while step 76
    // still fits.
    QTest::newRow("10 at 100 % for 80 years: step 77 fails")
        << "10" << "100" << "80" << Once << true << true << true
        << Points{{63, 199}, {64, 198}, {65, 197}, {66, 193}, {67, 187}, {68, 174}, {69, 148}, {70, 95}} << InvalidOp
        << 77;

    Points onRow190;
    for (int step = 1; step <= 222; ++step)
        onRow190 << QPoint(50 + step, 190);
    // Twenty years of monthly crediting give 240 steps. The last 18 fall right of the bitmap
    // without being drawn, but they are still counted, so PlotStep ends at 241.
    QTest::newRow("240 monthly steps: up to step 222, on the right frame column")
        << "1000000" << "0" << "20" << Once << false << true << true << onRow190 << QString() << 241;
    QTest::newRow("below the axis") << "-2000000" << "0" << "1" << Once << true << true << true << Points{{51, 220}}
                                    << QString() << 2;
    QTest::newRow("yearly deposits at 0 %: one more deposit a step")
        << "3000000" << "0" << "3" << Yearly << true << true << true << Points{{51, 170}, {52, 140}, {53, 110}}
        << QString() << 4;

    // Eleven months hold no full year. The axes are drawn together with a step's point, so without
    // a step only the white area and the frame remain.
    QTest::newRow("11 months with yearly crediting: no step, no axes")
        << "1000000" << "10" << "11" << Once << true << false << false << Points{} << QString() << 0;
    QTest::newRow("length 0: no step, no axes")
        << "1000000" << "10" << "0" << Monthly << false << true << false << Points{} << QString() << 0;
    QTest::newRow("1E24 fails at the first step, after the axes")
        << "1000000000000000000000000" << "0" << "1" << Once << true << true << true << Points{} << InvalidOp << 1;
    // The balance itself overflows here, before anything is plotted. PlotStep is already 1, but
    // there are no axes, unlike in the row above.
    QTest::newRow("overflow of the first step comes before any axes")
        << "1E300" << "1E300" << "1" << Once << true << true << false << Points{}
        << QStringLiteral("Floating point overflow.") << 1;
}

void TestChart::pressDrawsEveryStep()
{
    QFETCH(bool, axes);
    QFETCH(Points, red);
    QFETCH(QString, message);
    QFETCH(int, plotStep);
    WindowFixture window;
    // Set to a known value beforehand, as the rows without a step expect 0 afterwards.
    PlotStep = 0;
    SetInputsFromRow();
    QCOMPARE(PressCalculate(), message);
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(axes, red));
    QCOMPARE(PlotStep, plotStep);
}

// The row is 200 minus the balance divided by 100000, where halves round to the even neighbour:
// 1.5 and 2.5 both give 2, so 150000 and 250000 share row 198.
void TestChart::balanceScalesToRow_data()
{
    QTest::addColumn<QString>("balance");
    QTest::addColumn<int>("row"); // -1: no red pixel
    QTest::newRow("50000 rounds to the axis") << "50000" << -1;
    QTest::newRow("150000 rounds up to 2") << "150000" << 198;
    QTest::newRow("250000 rounds down to 2") << "250000" << 198;
    QTest::newRow("0") << "0" << -1;
    QTest::newRow("-50000 rounds to the axis") << "-50000" << -1;
    QTest::newRow("-150000 rounds to -2") << "-150000" << 202;
    QTest::newRow("199.5 × 100000 on the top frame row") << "19950000" << 0;
    // 200.5 rounds to the even 200 and so still to row 0. The slightly larger balance in the next
    // row rounds to 201, which would be row -1.
    QTest::newRow("200.5 × 100000 on the top frame row") << "20050000" << 0;
    QTest::newRow("just above 200.5 × 100000 shows nothing") << "20050000.00000001" << -1;
    // -56.5 rounds to -56 and so to row 256, the last one. Anything lower rounds to -57 and falls
    // below the bitmap.
    QTest::newRow("-56.5 × 100000 on the bottom frame row") << "-5650000" << 256;
    QTest::newRow("just below -56.5 × 100000 shows nothing") << "-5650000.00000001" << -1;
    // This is 2^63 × 100000 - 2^27, the next double below the limit, as doubles of this size lie
    // 2^27 apart.
    QTest::newRow("largest balance that fits, far above") << "922337203685477446582272" << -1;
    QTest::newRow("-2^63 × 100000 fits, far below") << "-922337203685477580800000" << -1;
    // The scaled value is 4294967446, that is 2^32 + 150. The row is then 50 - 2^32, which would
    // turn into 50 if cut to 32 bits.
    QTest::newRow("far above, on row 50 if the row wrapped to 32 bits") << "429496744600000" << -1;
}

void TestChart::balanceScalesToRow()
{
    QFETCH(QString, balance);
    QFETCH(int, row);
    WindowFixture window;
    SetOneStepOf(balance);
    QCOMPARE(PressCalculate(), QString());
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(true, row < 0 ? Points{} : Points{{51, row}}));
}

void TestChart::scaleOutsideInt64FailsAfterTheAxes_data()
{
    QTest::addColumn<QString>("balance");
    QTest::newRow("1E24") << "1E24";
    // 2^63 is one more than the largest signed 64-bit integer, while -2^63 still fits. The limits
    // are therefore not symmetric, and the lowest failing balance is the next double below -2^63 ×
    // 100000.
    QTest::newRow("2^63 × 100000") << "922337203685477580800000";
    QTest::newRow("-1E24") << "-1E24";
    QTest::newRow("just below -2^63 × 100000") << "-922337203685477715017728";
}

void TestChart::scaleOutsideInt64FailsAfterTheAxes()
{
    QFETCH(QString, balance);
    WindowFixture window;
    SetOneStepOf(balance);
    QCOMPARE(PressCalculate(), InvalidOp);
    // The axes are drawn before the balance is scaled, so they are there although the point is
    // missing.
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(true, {}));
    // The failing step is not counted on, so PlotStep still names it.
    QCOMPARE(PlotStep, 1);
}

void TestChart::scaleFailsAtTheSameBalanceRightOfTheBitmap_data()
{
    // Yearly deposits at 0 % with monthly crediting: step k holds k deposits,
    // exactly, so a chosen step lands on a chosen balance, far right of the
    // bitmap where no point is drawn and only the scale's error can show.
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QString>("months");
    QTest::addColumn<int>("failingStep"); // 0: the run completes
    // In the rows below, 3125 × 2^68 equals 2^63 × 100000, because 100000 is 2^5 × 3125. Written
    // with ldexp, the value is exact.
    QTest::addColumn<double>("lastBalance");
    // 2^27 × 721767427119 × 9521 = 2^63 × 100000 - 2^27
    QTest::newRow("largest balance that fits, at step 9521")
        << "96873984212317765632" << "9521" << 0 << std::ldexp(3125.0, 68) - std::ldexp(1.0, 27);
    // The same deposit as above, so step 9521 still passes and the very next step has to fail.
    QTest::newRow("one deposit more fails") << "96873984212317765632" << "9522" << 9522
                                            << std::ldexp(3125.0, 68) - std::ldexp(1.0, 27) + 96873984212317765632.0;
    // 2^60 × 3125 × 256 = 2^63 × 100000
    QTest::newRow("2^63 × 100000 fails at step 256")
        << "3602879701896396800000" << "300" << 256 << std::ldexp(3125.0, 68);
    QTest::newRow("-2^63 × 100000 fits at step 256")
        << "-3602879701896396800000" << "256" << 0 << -std::ldexp(3125.0, 68);
    // 2^27 × 5557 × 1826630809 × 677 = 2^63 × 100000 + 2^27
    QTest::newRow("just below -2^63 × 100000 fails at step 677")
        << "-1362388779446791307264" << "700" << 677 << -std::ldexp(3125.0, 68) - std::ldexp(1.0, 27);
    // 2^60 × 800000 = 2^63 × 100000: the edge comes long after the first
    // stretches of steps that run without a test of the scale.
    QTest::newRow("2^63 × 100000 fails at step 800000")
        << "1152921504606846976" << "1000000" << 800000 << std::ldexp(3125.0, 68);
    QTest::newRow("-2^63 × 100000 fits at step 800000")
        << "-1152921504606846976" << "800000" << 0 << -std::ldexp(3125.0, 68);
}

void TestChart::scaleFailsAtTheSameBalanceRightOfTheBitmap()
{
    QFETCH(QString, deposit);
    QFETCH(QString, months);
    QFETCH(int, failingStep);
    QFETCH(double, lastBalance);
    WindowFixture window;
    // With both flags false, crediting is monthly and the length is in months, so the number of
    // months is the number of steps.
    SetInputs(deposit, "0", months, Yearly, false, false);
    QCOMPARE(PressCalculate(), failingStep ? InvalidOp : QString());
    // QCOMPARE on doubles allows a small relative difference, far larger than the gap between
    // neighbouring doubles that these rows test. Comparing the bits demands the exact value.
    QCOMPARE(std::bit_cast<quint64>(Balance), std::bit_cast<quint64>(lastBalance));
    QCOMPARE(PlotStep, failingStep ? failingStep : months.toInt() + 1);
    // The steps inside the bitmap all lie off its top or bottom edge.
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(true, {}));
}

// The messages repeat the text as typed. The one for the length has two quote marks on each side,
// the one for a number only one.
void TestChart::inputErrorLeavesThePreviousChart_data()
{
    AddInputColumns();
    QTest::addColumn<QString>("message");
    QTest::newRow("deposit not a number") << "10 000" << "10" << "10" << Once << true << true
                                          << QStringLiteral("'10 000' is not a valid floating point value.");
    QTest::newRow("rate empty") << "10" << "" << "10" << Once << true << true
                                << QStringLiteral("'' is not a valid floating point value.");
    QTest::newRow("length not an integer")
        << "10" << "10" << "2,5" << Once << true << true << QStringLiteral("''2,5'' is not a valid integer value.");
    // 1E309 is above the largest double, about 1.8E308, so the input itself overflows before any
    // calculation.
    QTest::newRow("deposit too large") << "1E309" << "10" << "10" << Once << true << true
                                       << QStringLiteral("Floating point overflow.");
}

void TestChart::inputErrorLeavesThePreviousChart()
{
    QFETCH(QString, message);
    WindowFixture window;
    SetInputs("1000000", "10", "10", Once, true, true);
    QCOMPARE(PressCalculate(), QString());
    // A deep copy, so that the second press cannot change the picture kept for comparison.
    const QImage before = Form1->Image1->Picture().copy();
    // Makes sure there is a chart to lose: ten red points, which an early clearing would remove.
    QCOMPARE(RedPixels(before).size(), 10);

    SetInputsFromRow();
    QCOMPARE(PressCalculate(), message);
    COMPARE_CHART(Form1->Image1->Picture(), before);
}

void TestChart::pressingTwiceGivesTheSameChart_data()
{
    AddInputColumns();
    QTest::newRow("1000000 at 10 % for 10 years") << "1000000" << "10" << "10" << Once << true << true;
    QTest::newRow("240 monthly steps") << "1000000" << "0" << "20" << Once << false << true;
    QTest::newRow("monthly deposits, monthly crediting") << "100000" << "5" << "15" << Monthly << false << true;
}

void TestChart::pressingTwiceGivesTheSameChart()
{
    WindowFixture window;
    // Another chart first, stopped half-way by the error, so that the one
    // tested is drawn over a different picture.
    SetInputs("10", "100", "80", Once, true, true);
    // This run stops at step 77 and leaves eight points and the axes behind.
    QCOMPARE(PressCalculate(), InvalidOp);

    SetInputsFromRow();
    QCOMPARE(PressCalculate(), QString());
    const QImage once = Form1->Image1->Picture().copy();
    // Without any points, the comparisons below would say nothing about whether they are drawn
    // again in the same place.
    QVERIFY(!RedPixels(once).isEmpty());
    QCOMPARE(PressCalculate(), QString());
    COMPARE_CHART(Form1->Image1->Picture(), once);
    // Apart from its red points, the picture may hold only the white area, the frame and the axes.
    COMPARE_CHART(once, ExpectedChart(true, RedPixels(once)));
}

void TestChart::pointOnTheVerticalAxisIsCoveredByTheNextAxes()
{
    // No press has a step 0, but one would put its point on the vertical
    // axis; the axes of the next call must cover it again.
    WindowFixture window;
    // The chart functions are called directly here, with the globals they read set by hand.
    // Balance 5000000 scales to 50, so step 0 lands on column 50, row 150.
    Application->Dispatch([] {
        ClearChart();
        PlotStep = 0;
        Balance = 5000000;
        PlotBalancePoint();
    });
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(true, {{50, 150}}));
    // ClearChart is not called this time, so only the axes drawn again by PlotBalancePoint can
    // remove the old point at (50, 150). The new one goes to column 51, row 200 - 60 = 140.
    Application->Dispatch([] {
        PlotStep = 1;
        Balance = 6000000;
        PlotBalancePoint();
    });
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(true, {{51, 140}}));
}

void TestChart::windowShowsTheChartAfterTheHandler()
{
    WindowFixture window;
    // Lets the window's first paint events pass before the counter is installed, so they are not
    // counted.
    QCoreApplication::processEvents();

    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* count) : count(count) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            // False passes the event on, so the control is still painted while its paint events
            // are counted.
            return false;
        }
    } counter(&paints);
    Form1->Image1->installEventFilter(&counter);

    // Nothing is painted while the handler runs; the whole chart afterwards.
    SetInputs("1000000", "10", "10", Once, true, true);
    QCOMPARE(PressCalculate(), QString());
    // Drawing only requests a repaint, which waits for the event loop. QTRY_VERIFY below runs that
    // loop until the paint arrives.
    QCOMPARE(paints, 0);
    QTRY_VERIFY(paints > 0);
    QCOMPARE(RedPixels(Form1->Image1->Picture()).size(), 10);
    COMPARE_CHART(ShownChart(), Form1->Image1->Picture());

    // The next calculation is shown as well, not just the first one.
    SetInputs("10", "100", "20", Once, true, true);
    QCOMPARE(PressCalculate(), QString());
    // Balances of 10 × 2^k are visible from step 13, the first to round to 1, to step 20 in row
    // 95, which makes eight points.
    QCOMPARE(RedPixels(Form1->Image1->Picture()).size(), 8);
    QTRY_COMPARE(ShownChart().convertToFormat(QImage::Format_RGB32), Form1->Image1->Picture());

    // Uncovering the window repaints it whole: the same chart from the bitmap.
    const int paintsBefore = paints;
    // repaint() paints before it returns, so the counter can be checked at once without running
    // the event loop.
    Form1->repaint();
    QVERIFY(paints > paintsBefore);
    COMPARE_CHART(ShownChart(), Form1->Image1->Picture());
    // The counter is a local object that is destroyed before the window, so it is taken off the
    // control first.
    Form1->Image1->removeEventFilter(&counter);
}

void TestChart::chartTellsWhatItShows_data()
{
    AddInputColumns();
    QTest::addColumn<QString>("told");
    // Points on the axis row count as being in the chart, although they leave no red pixel. The
    // Czech words follow the number: 1 krok, 2 to 4 kroky, 5 or more kroků.
    QTest::newRow("defaults") << "10" << "10" << "10" << Once << true << true
                              << "Graf: 10 kroků, zůstatek po prvním 11, po posledním 25.937424601; všechny body "
                                 "jsou v grafu.";
    QTest::newRow("two steps") << "1000" << "5" << "24" << Once << true << false
                               << "Graf: 2 kroky, zůstatek po prvním 1050, po posledním 1102.5; všechny body jsou v "
                                  "grafu.";
    // With a single step the first balance is also the last, so only one is told.
    QTest::newRow("one step") << "1000" << "5" << "1" << Once << true << true
                              << "Graf: 1 krok, zůstatek po prvním 1050; všechny body jsou v grafu.";
    // Step 223 is the first in column 273, right of the 273 pixels.
    QTest::newRow("right of the bitmap") << "10" << "0" << "300" << Once << false << false
                                         << "Graf: 300 kroků, zůstatek po prvním 10, po posledním 10; mimo graf je "
                                            "78 bodů.";
    // 30000000 scales to row 200 - 300, above the bitmap.
    QTest::newRow("above the scale") << "30000000" << "0" << "3" << Once << true << true
                                     << "Graf: 3 kroky, zůstatek po prvním 30000000, po posledním 30000000; mimo "
                                        "graf jsou 3 body.";
    // 20000000 scales to 200 and lies on the top row, which still counts as inside. 40000000 would
    // be row -200 and is the one point outside.
    QTest::newRow("partly above") << "10000000" << "100" << "2" << Once << true << true
                                  << "Graf: 2 kroky, zůstatek po prvním 20000000, po posledním 40000000; mimo graf "
                                     "je 1 bod.";
    QTest::newRow("no step") << "10" << "10" << "11" << Once << true << false << "Graf je prázdný.";
    // The error is told before the state of the chart. The axes have been drawn by then, but
    // without a point the chart counts as empty.
    QTest::newRow("failed at the first point")
        << "1E24" << "0" << "1" << Once << true << true << "Výpočet skončil chybou. Graf je prázdný.";
}

void TestChart::chartTellsWhatItShows()
{
    QFETCH(QString, told);
    WindowFixture window;
    // Fetched once before the calculation and used again after it, so its texts must be worked out
    // from the chart's current state.
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(Form1->Image1);
    const QString hint = "Popis a značení základních geometrických obrazců";
    // Before any calculation the chart's description is its hint alone.
    QCOMPARE(chart->text(QAccessible::Description), hint);
    QCOMPARE(chart->text(QAccessible::Value), QString());

    SetInputsFromRow();
    // The returned message is not checked, because one of the rows is meant to fail.
    PressCalculate();
    QCOMPARE(chart->text(QAccessible::Value), told);
    // The hint first, as the mouse shows it, then what the chart shows.
    QCOMPARE(chart->text(QAccessible::Description), hint + " " + told);
    // The told text appears only in the accessible description; the hint itself must stay
    // unchanged.
    QCOMPARE(Form1->Image1->Hint(), hint);
    QCOMPARE(chart->text(QAccessible::Name), QString("Graf růstu úspor"));
}

SPORENI_TEST_MAIN(TestChart)
#include "tst_chart.moc"
