#include "TestMain.h"
#include "WindowFixture.h"

#include "Unit1.h"
#include "gui/TApplication.h"
#include "gui/TCanvas.h"

#include <QtTest>

#include <cmath>
#include <functional>
#include <limits>

// The growth chart on Image1: its bitmap, the axes and every step's point.
namespace {

using Points = QList<QPoint>;

constexpr int ChartWidth = 273;
constexpr int ChartHeight = 257;

// The chart as it must look: white, framed, with both axes when a step ran,
// and exactly the given red pixels.
QImage ExpectedChart(bool axes, const Points& red)
{
    QImage chart(ChartWidth, ChartHeight, QImage::Format_RGB32);
    chart.fill(Qt::white);
    const QRgb black = qRgb(0, 0, 0);
    for (int x = 0; x < ChartWidth; ++x) {
        chart.setPixel(x, 0, black);
        chart.setPixel(x, ChartHeight - 1, black);
        if (axes)
            chart.setPixel(x, 200, black);
    }
    for (int y = 0; y < ChartHeight; ++y) {
        chart.setPixel(0, y, black);
        chart.setPixel(ChartWidth - 1, y, black);
        if (axes)
            chart.setPixel(50, y, black);
    }
    for (const QPoint& point : red)
        chart.setPixel(point, qRgb(255, 0, 0));
    return chart;
}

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
#define COMPARE_CHART(actual, expected)                                            \
    do {                                                                           \
        const QImage actualChart = (actual);                                       \
        const QImage expectedChart = (expected);                                   \
        QCOMPARE(RedPixels(actualChart), RedPixels(expectedChart));                \
        QCOMPARE(actualChart.convertToFormat(QImage::Format_RGB32), expectedChart); \
    } while (false)

// Runs the calculation's part of the chart: one clear, then each balance as
// the next step's result. Returns the text of the error box, if one showed.
QString RunSteps(const QList<double>& balances)
{
    ErrorBoxWatcher boxes;
    Application->Dispatch([&balances] {
        ClearChart();
        PlotStep = 1;
        for (const double balance : balances) {
            Balance = balance;
            PlotBalancePoint();
            ++PlotStep;
        }
    });
    return boxes.Boxes().isEmpty() ? QString() : boxes.Boxes().first().text;
}

QList<double> Compounded(double deposit, double rateFactor, int steps)
{
    QList<double> balances;
    double balance = deposit;
    for (int step = 0; step < steps; ++step) {
        balance *= rateFactor;
        balances << balance;
    }
    return balances;
}

// What the window shows in the chart's area: the screen's copy of the window,
// not a fresh rendering of the control.
QImage ShownChart()
{
    const QPoint origin = Form1->Image1->mapTo(Form1, QPoint(0, 0));
    return Form1->screen()->grabWindow(Form1->winId(), origin.x(), origin.y(), ChartWidth, ChartHeight).toImage();
}

// 2^63 × 100000 is a double: the first balance whose scale does not fit.
const double FirstBalanceTooLarge = std::ldexp(3125.0, 68);

}

class TestChart : public QObject {
    Q_OBJECT
private slots:
    void noPictureBeforeTheFirstCalculation();
    void clearingLeavesFrameWithoutAxes();
    void everyStepDrawsAxesAndItsPoint_data();
    void everyStepDrawsAxesAndItsPoint();
    void balanceScalesToRow_data();
    void balanceScalesToRow();
    void scaleOutsideInt64FailsAfterTheAxes_data();
    void scaleOutsideInt64FailsAfterTheAxes();
    void pointOnTheVerticalAxisIsCoveredByTheNextAxes();
    void controlPaintsFromTheBitmapAfterTheHandler();
};

void TestChart::noPictureBeforeTheFirstCalculation()
{
    WindowFixture window;
    QVERIFY(!Form1->Image1->HasPicture());
    const QImage shown = ShownChart();
    const QRgb background = Form1->palette().color(QPalette::Window).rgb();
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            QCOMPARE(shown.pixel(x, y), background);
}

void TestChart::clearingLeavesFrameWithoutAxes()
{
    WindowFixture window;
    Application->Dispatch([] { ClearChart(); });
    QCOMPARE(Form1->Image1->Picture().size(), QSize(ChartWidth, ChartHeight));
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(false, {}));

    QCOMPARE(RunSteps(Compounded(1000000, 1.1, 10)), QString());
    QVERIFY(!RedPixels(Form1->Image1->Picture()).isEmpty());
    QCOMPARE(RunSteps({}), QString());
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(false, {}));
}

void TestChart::everyStepDrawsAxesAndItsPoint_data()
{
    QTest::addColumn<QList<double>>("balances");
    QTest::addColumn<Points>("red");
    QTest::addColumn<QString>("message");

    QTest::newRow("defaults: all below 50000") << Compounded(10, 1.1, 10) << Points{} << QString();
    QTest::newRow("1000000 at 10 % for 10 years")
        << QList<double>{1100000, 1210000, 1331000, 1464100, 1610510, 1771561, 1948717.1, 2143588.81, 2357947.691,
                         2593742.4601}
        << Points{{51, 189}, {52, 188}, {53, 187}, {54, 185}, {55, 184}, {56, 182}, {57, 181}, {58, 179}, {59, 176},
                  {60, 174}}
        << QString();
    QTest::newRow("10 at 100 % until step 77 fails")
        << Compounded(10, 2, 80)
        << Points{{63, 199}, {64, 198}, {65, 197}, {66, 193}, {67, 187}, {68, 174}, {69, 148}, {70, 95}}
        << QStringLiteral("Invalid floating point operation.");

    Points onRow190;
    for (int step = 1; step <= 222; ++step)
        onRow190 << QPoint(50 + step, 190);
    QTest::newRow("240 steps: up to step 222, on the right frame column")
        << QList<double>(240, 1000000) << onRow190 << QString();
    QTest::newRow("below the axis down to the bottom frame row")
        << QList<double>{-100000, -2000000, -5649999, -5650000, -5650001} << Points{{51, 201}, {52, 220}, {53, 256}, {54, 256}}
        << QString();
}

void TestChart::everyStepDrawsAxesAndItsPoint()
{
    WindowFixture window;
    QFETCH(QList<double>, balances);
    QFETCH(Points, red);
    QFETCH(QString, message);
    QCOMPARE(RunSteps(balances), message);
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(true, red));
}

void TestChart::balanceScalesToRow_data()
{
    QTest::addColumn<double>("balance");
    QTest::addColumn<int>("row"); // -1: no red pixel
    const double infinity = std::numeric_limits<double>::infinity();
    QTest::newRow("50000 rounds to the axis") << 50000.0 << -1;
    QTest::newRow("150000 rounds up to 2") << 150000.0 << 198;
    QTest::newRow("250000 rounds down to 2") << 250000.0 << 198;
    QTest::newRow("0") << 0.0 << -1;
    QTest::newRow("-50000 rounds to the axis") << -50000.0 << -1;
    QTest::newRow("-150000 rounds to -2") << -150000.0 << 202;
    QTest::newRow("199.5 × 100000 on the top frame row") << 19950000.0 << 0;
    QTest::newRow("200.5 × 100000 on the top frame row") << 20050000.0 << 0;
    QTest::newRow("just above 200.5 × 100000 shows nothing") << std::nextafter(20050000.0, infinity) << -1;
    QTest::newRow("-56.5 × 100000 on the bottom frame row") << -5650000.0 << 256;
    QTest::newRow("just below -56.5 × 100000 shows nothing") << std::nextafter(-5650000.0, -infinity) << -1;
    QTest::newRow("largest balance that fits, far above") << std::nextafter(FirstBalanceTooLarge, 0.0) << -1;
    QTest::newRow("-2^63 × 100000 fits, far below") << -FirstBalanceTooLarge << -1;
    QTest::newRow("far above, on row 50 if the row wrapped to 32 bits") << 429496744600000.0 << -1;
}

void TestChart::balanceScalesToRow()
{
    WindowFixture window;
    QFETCH(double, balance);
    QFETCH(int, row);
    QCOMPARE(RunSteps({balance}), QString());
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(true, row < 0 ? Points{} : Points{{51, row}}));
}

void TestChart::scaleOutsideInt64FailsAfterTheAxes_data()
{
    QTest::addColumn<double>("balance");
    QTest::newRow("1E24") << 1e24;
    QTest::newRow("2^63 × 100000") << FirstBalanceTooLarge;
    QTest::newRow("-1E24") << -1e24;
    QTest::newRow("just below -2^63 × 100000") << std::nextafter(-FirstBalanceTooLarge, -std::numeric_limits<double>::infinity());
}

void TestChart::scaleOutsideInt64FailsAfterTheAxes()
{
    WindowFixture window;
    QFETCH(double, balance);
    // Failing at the first step shows that the axes come before the rounding.
    QCOMPARE(RunSteps({balance}), QStringLiteral("Invalid floating point operation."));
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(true, {}));
    QCOMPARE(PlotStep, 1);
}

void TestChart::pointOnTheVerticalAxisIsCoveredByTheNextAxes()
{
    WindowFixture window;
    // The calculation's steps start at 1, but a step 0 would put its point on
    // the vertical axis; the axes of the next call must cover it again.
    QCOMPARE(RunSteps({}), QString());
    Application->Dispatch([] {
        PlotStep = 0;
        Balance = 5000000;
        PlotBalancePoint();
    });
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(true, {{50, 150}}));
    Application->Dispatch([] {
        PlotStep = 1;
        Balance = 6000000;
        PlotBalancePoint();
    });
    COMPARE_CHART(Form1->Image1->Picture(), ExpectedChart(true, {{51, 140}}));
}

void TestChart::controlPaintsFromTheBitmapAfterTheHandler()
{
    WindowFixture window;
    QCoreApplication::processEvents();

    int paints = 0;
    struct PaintCounter : QObject {
        int* count;
        explicit PaintCounter(int* count) : count(count) {}
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    Form1->Image1->installEventFilter(&counter);

    QCOMPARE(RunSteps(Compounded(1000000, 1.1, 10)), QString());
    QCOMPARE(paints, 0);
    QTRY_VERIFY(paints > 0);
    QCOMPARE(RedPixels(Form1->Image1->Picture()).size(), 10);
    COMPARE_CHART(ShownChart(), Form1->Image1->Picture());

    // The next calculation is shown as well, not just the first one.
    QCOMPARE(RunSteps(Compounded(10, 2, 20)), QString());
    QCOMPARE(RedPixels(Form1->Image1->Picture()).size(), 8);
    QTRY_COMPARE(ShownChart().convertToFormat(QImage::Format_RGB32), Form1->Image1->Picture());

    // Uncovering the window repaints it whole: the same chart from the bitmap.
    const int paintsBefore = paints;
    Form1->repaint();
    QVERIFY(paints > paintsBefore);
    COMPARE_CHART(ShownChart(), Form1->Image1->Picture());
    Form1->Image1->removeEventFilter(&counter);
}

SPORENI_TEST_MAIN(TestChart)
#include "tst_chart.moc"
