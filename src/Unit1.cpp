#include "Unit1.h"

#include "CalculationProgress.h"
#include "ChartMenu.h"
#include "StaleResultNote.h"
#include "core/BalanceTable.h"
#include "core/FloatToStr.h"
#include "core/RoundToInt64.h"
#include "core/SavingsLength.h"
#include "core/SavingsStep.h"
#include "core/StrToFloat.h"
#include "core/StrToInt.h"
#include "gui/Announcer.h"
#include "gui/QtText.h"
#include "gui/TApplication.h"
#include "gui/TColor.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

TForm1* Form1 = nullptr;

double Balance = 0;
double Deposit = 0;
double RatePercent = 0;
double TargetAmount = 0;
std::int32_t PeriodMonths = 0;
std::int32_t PlotStep = 0;

constexpr std::u16string_view CreditText = u"(c) 2026 Jiří Dvořák";
static_assert(CreditText.size() == 20);
std::int32_t CreditIndex = 0;

TForm1::TForm1(QWidget* parent) : TForm(parent)
{
    // The resources sit in a static library, whose initialiser the linker
    // would otherwise drop.
    Q_INIT_RESOURCE(sporeni);
    setupUi(this);
    new ChartMenu(this);
}

void TForm1::FormCreate(QObject*)
{
    Form1->SetWidth(800);
    Form1->SetHeight(600);
    Form1->SetCaption(QStringLiteral("Výpočet úrokování"));
    Form1->Memo1->Lines().LoadFromFile("uvod.txt");
    Form1->Image1->SetShowHint(true);
    Form1->Image1->SetHint(QStringLiteral("Popis a značení základních geometrických obrazců"));
    Form1->Edit1->SetShowHint(true);
    Form1->Edit2->SetShowHint(true);
    Form1->Edit3->SetShowHint(true);
    Form1->Edit7->SetShowHint(true);
    Form1->Edit1->SetHint(QStringLiteral("Zadejte vstupní parametry"));
    Form1->Edit2->SetHint(Form1->Edit1->Hint());
    Form1->Edit3->SetHint(Form1->Edit1->Hint());
    Form1->Edit7->SetHint(QStringLiteral("Po stisku tlačítka Výpočet zde obdržíte hodnotu vypočítané cílové částky"));
    Form1->Edit7->setReadOnly(true);
    Form1->Edit1->setEnabled(true);
    Form1->Edit2->setEnabled(true);
    Form1->Edit3->setEnabled(true);
}

namespace {

// What the chart shows, for its summary: the balance of its first point, and
// how many of its points fell outside the bitmap on the vertical scale
// (those right of it are counted from the step count).
double ChartFirstBalance = 0;
std::int64_t ChartPointsOffScale = 0;

// The rows of the press being calculated: the run leaves a checkpoint after
// each stretch, and the chart's menu gets them once the run has completed.
BalanceTable PressBalanceTable;

// Czech counts 1, 2 to 4, and 5 or more with three forms of the noun.
QString Counted(std::int64_t count, const char* one, const char* few, const char* many)
{
    const std::int64_t n = count < 0 ? -count : count;
    const char* noun = n == 1 ? one : n >= 2 && n <= 4 ? few : many;
    return QString::number(count) + u' ' + QString::fromUtf8(noun);
}

QString Number(double value)
{
    return ToQString(FloatToStr(value, Application->Settings()));
}

// The chart in words once a run has ended, `stepsDrawn` points on it.
void DescribeChart(std::int64_t stepsDrawn, bool stopped, bool failed)
{
    QString summary;
    if (stepsDrawn < 1) {
        summary = QStringLiteral("Graf je prázdný.");
    } else {
        const std::int64_t rightOfBitmap =
            std::max<std::int64_t>(0, stepsDrawn - std::max(0, Form1->Image1->Picture().width() - 51));
        const std::int64_t off = rightOfBitmap + ChartPointsOffScale;
        summary = QStringLiteral("Graf: %1, zůstatek po prvním %2")
                      .arg(Counted(stepsDrawn, "krok", "kroky", "kroků"), Number(ChartFirstBalance));
        if (!failed && stepsDrawn > 1)
            summary += QStringLiteral(", po posledním ") + Number(Balance);
        if (off == 0)
            summary += QStringLiteral("; všechny body jsou v grafu.");
        else
            summary += (off >= 2 && off <= 4 ? QStringLiteral("; mimo graf jsou ") : QStringLiteral("; mimo graf je "))
                + Counted(off, "bod", "body", "bodů") + u'.';
    }
    if (stopped)
        summary = QStringLiteral("Výpočet přerušen. ") + summary;
    if (failed)
        summary = QStringLiteral("Výpočet skončil chybou. ") + summary;
    Form1->Image1->SetSummary(summary);
}

std::int32_t StepCount(bool yearlyCrediting)
{
    return yearlyCrediting ? PeriodMonths / 12 : PeriodMonths;
}

// R = Balance / 100000 fits a signed 64-bit integer for the balances from
// -2^63 x 100000 (about -9.2234E23) up to, not including, 2^63 x 100000. A
// stretch whose growth bound keeps every balance below the double nearest
// 9.2E23, which the loop loads as a double, a quarter of the work of loading
// an extended constant, needs no test at all.
constexpr double ChartScaleSurelyInside = 9.2e23;

// A stored balance below this in magnitude gives an R that fits: the double
// is exactly 2^63 x 100000, and the one below it, 2^27 less, gives an R
// more than a thousand inside the range. Tested on the stored double, an SSE
// compare off the x87 chain of the steps, the test costs a step next to
// nothing; a balance at or beyond it is left to PlotBalancePoint, which
// decides exactly.
constexpr double ChartScaleEdge = 3125.0 * 0x1p68;

// The steps of a stretch that cannot come near the chart scale's edge, with
// nothing else in the loop: the arithmetic alone sets the pace. A function of
// its own, so that the step's constants stay in the processor's registers
// rather than being reloaded from memory on every step, as they are in a
// loop that also calls out.
template <class Step>
[[gnu::noinline]] double RunStepsInsideScale(const Step& step, double balance, std::int64_t count)
{
    for (std::int64_t k = 0; k < count; ++k)
        balance = static_cast<double>(step(balance));
    return balance;
}

// The steps of a stretch that may come near the chart scale's edge, up to
// the first whose stored result would leave it to PlotBalancePoint; how many
// steps it took. A balance beyond the double range fails the test as well
// (infinity and NaN compare false), and that step is worked out again from
// the same balance with every test.
template <class Step>
[[gnu::noinline]] std::int64_t RunStepsNearScaleEdge(const Step& step, double& balance, std::int64_t count)
{
    double b = balance;
    std::int64_t k = 0;
    for (; k < count; ++k) {
        const double next = static_cast<double>(step(b));
        if (!(std::fabs(next) < ChartScaleEdge)) [[unlikely]]
            break;
        b = next;
    }
    balance = b;
    return k;
}

// The step takes the balance the previous step left; the chart reads Balance
// and PlotStep while PlotBalancePoint runs, and both are up to date whenever
// the run serves events. False when the user stopped the run: a length can
// reach 2^31 - 1 steps, and a run that takes long opens a progress window and
// keeps the program responsive.
//
// Only the balance carries a step into the next, and the tests read the
// extended result; why, and how to check it: bench/bench_long_calculation.cpp.
//
// Only the steps whose points fall inside the bitmap draw; the first of them
// also draws the axes. Right of the bitmap a call of PlotBalancePoint would
// draw the axes over themselves (a point of a step numbered 1 or more never
// touches the vertical axis, and one on the horizontal axis is painted black
// again at once) and clip both pixels: all it can still do is fail on the
// scale, so there the loop calls it only for a balance near the scale's edge.
template <class Step>
bool RunSteps(std::int32_t stepCount, Step step, StepGrowth growth)
{
    if (stepCount < 1) {
        DescribeChart(0, false, false);
        return true;
    }
    // Whichever way the run ends: PlotStep is one past the last step drawn.
    struct Described {
        bool stopped = false;
        ~Described()
        {
            const std::int64_t drawn = std::int64_t{static_cast<std::uint32_t>(PlotStep)} - 1;
            DescribeChart(drawn, stopped, std::uncaught_exceptions() > 0);
        }
    } described;
    CalculationProgress progress(Form1, stepCount);
    // 2^31 - 1 steps leave PlotStep one past the 32-bit range; it wraps there
    // instead of being undefined.
    const auto advancePlotStep = [](std::int64_t steps) {
        PlotStep = static_cast<std::int32_t>(static_cast<std::uint32_t>(PlotStep) + static_cast<std::uint32_t>(steps));
    };
    // The bitmap keeps the size it was created with; a step k lands in column
    // 50 + k. At least the first step draws, for the axes.
    const std::int64_t drawnSteps =
        std::min<std::int64_t>(stepCount, std::max(1, Form1->Image1->Picture().width() - 51));
    PlotStep = 1;
    std::int64_t done = 0;
    const auto drawingStep = [&] {
        Balance = StoreToDouble(step(Balance));
        PlotBalancePoint();
        advancePlotStep(1);
        return progress.Continue(++done);
    };
    // Past the drawn steps, those between two looks at the clock form a
    // stretch. Where the step's growth bound shows that the stretch stays far
    // inside the chart's scale, and so inside the double range, no step of it
    // can fail and it runs without a test. Otherwise each step's stored
    // result is tested against the scale's edge, and the step that reaches
    // it is worked out again from the same balance with every test.
    while (done < stepCount) {
        bool goOn = true;
        if (done < drawnSteps) {
            goOn = drawingStep();
        } else {
            const std::int64_t chunk = std::min<std::int64_t>(stepCount - done, progress.StepsBeforeCheck());
            std::int64_t k = chunk;
            if (MagnitudeBoundAfter(growth, Balance, chunk) < ChartScaleSurelyInside) [[likely]] {
                Balance = RunStepsInsideScale(step, Balance, chunk);
            } else {
                k = RunStepsNearScaleEdge(step, Balance, chunk);
            }
            advancePlotStep(k);
            done += k;
            PressBalanceTable.AddCheckpoint(done, Balance);
            goOn = k < chunk ? drawingStep() : progress.Continue(done, k);
        }
        if (!goOn) [[unlikely]] {
            described.stopped = true;
            return false;
        }
    }
    return true;
}

} // namespace

namespace {

// A stopped run leaves the result box as it was: a result kept there is
// marked as not the inputs' own, on screen and for a reader.
void ShowStop()
{
    const QString kept = Form1->Edit7->text();
    if (!kept.isEmpty())
        StaleResultNote::Show(Form1);
    Announcer::Say(Form1,
                   kept.isEmpty() ? QStringLiteral("Výpočet přerušen.")
                                  : QStringLiteral("Výpočet přerušen. ") + Form1->Label5->text() + u' ' + kept
                           + QStringLiteral(" beze změny."));
}

} // namespace

void TForm1::Button1Click(QObject*)
{
    // A copy: a long run serves events, and a change of the user's locale
    // among them must not change the separator between reading the inputs
    // and writing the result.
    const FormatSettings settings = Application->Settings();
    Balance = StrToFloat(ToU16(Form1->Edit1->text()), settings);
    RatePercent = StrToFloat(ToU16(Form1->Edit2->text()), settings);
    PeriodMonths = StrToInt(ToU16(Form1->Edit3->text()));
    if (Form1->RadioButton7->Checked())
        PeriodMonths = MonthsOfYears(PeriodMonths);
    ClearChart();
    PressBalanceTable = BalanceTableOfPress(settings);

    // The deposit periods are tested one after another, not as alternatives;
    // with one button of the group checked, one block runs. A run the user
    // stopped ends the press as if it had produced no result.
    bool completed = true;
    const auto depositSteps = [](bool yearlyCrediting) {
        const Extended f = yearlyCrediting ? YearlyCreditingFactor(RatePercent) : MonthlyCreditingFactor(RatePercent);
        return RunSteps(
            StepCount(yearlyCrediting), [d = Deposit, f](double b) { return DepositStep(b, d, f); },
            DepositStepGrowth(Deposit, f));
    };
    if (Form1->RadioButton1->Checked()) {
        const double r = RatePercent;
        if (Form1->RadioButton4->Checked())
            completed = RunSteps(
                StepCount(true), [r](double b) { return OnceYearlyCreditingStep(b, r); }, OnceYearlyCreditingGrowth(r));
        else
            completed = RunSteps(
                StepCount(false), [r](double b) { return OnceMonthlyCreditingStep(b, r); },
                OnceMonthlyCreditingGrowth(r));
        if (!completed)
            return ShowStop();
        TargetAmount = Balance;
    }
    if (Form1->RadioButton2->Checked()) {
        Deposit = Balance;
        Balance = 0;
        completed = depositSteps(Form1->RadioButton4->Checked());
        if (!completed)
            return ShowStop();
        TargetAmount = Balance;
    }
    if (Form1->RadioButton3->Checked()) {
        Deposit = Balance;
        Balance = 0;
        if (Form1->RadioButton4->Checked()) {
            const Extended d = TwelveDeposits(Deposit);
            const Extended f = YearlyCreditingFactor(RatePercent);
            completed = RunSteps(
                StepCount(true), [d, f](double b) { return TwelveDepositsStep(b, d, f); }, DepositStepGrowth(d, f));
        } else {
            completed = depositSteps(false);
        }
        if (!completed)
            return ShowStop();
        TargetAmount = Balance;
    }

    Form1->Edit7->setText(ToQString(FloatToStr(TargetAmount, settings)));
    ChartMenu::Of(Form1)->SetTable(std::move(PressBalanceTable));
    StaleResultNote::Hide(Form1);
    // The focus stays on "Výpočet", so a reader would not hear the result.
    Announcer::Say(Form1, Form1->Label5->text() + u' ' + Form1->Edit7->text());
}

void TForm1::CheckBox1Click(QObject*)
{
}

void TForm1::Button2Click(QObject*)
{
    Form1->Memo1->Lines().LoadFromFile("uvod.txt");
}

void TForm1::CheckBox2Click(QObject*)
{
    if (!Form1->CheckBox2->Checked())
        return;
    Form1->CheckBox1->SetChecked(true);
    Form1->Memo1->Lines().LoadFromFile("M5.txt");
}

void TForm1::Timer1Timer(QObject*)
{
    DrawCreditLetter();
}

void ClearChart()
{
    ChartPointsOffScale = 0;
    TCanvas& canvas = Form1->Image1->Canvas();
    canvas.Rectangle(0, 0, Form1->Image1->width(), Form1->Image1->height());
}

void PlotBalancePoint()
{
    TCanvas& canvas = Form1->Image1->Canvas();
    canvas.MoveTo(0, 200);
    canvas.LineTo(Form1->Image1->width(), 200);
    canvas.MoveTo(50, 0);
    canvas.LineTo(50, Form1->Image1->height());
    const std::int64_t r = RoundToInt64(Extended(Balance) / 100000);
    const std::int64_t column = 50 + std::int64_t{PlotStep};
    // 200 - r must not wrap; a row that far off lies outside any bitmap.
    const std::int64_t row =
        r < std::numeric_limits<std::int64_t>::min() / 2 ? std::numeric_limits<std::int64_t>::max() : 200 - r;
    if (PlotStep == 1)
        ChartFirstBalance = Balance;
    const QSize bitmap = Form1->Image1->Picture().size();
    if (column < bitmap.width() && (row < 0 || row >= bitmap.height()))
        ++ChartPointsOffScale;
    canvas.SetPixel(column, row, clRed);
    canvas.SetPixel(column, 200, clBlack);
}

void DrawCreditLetter()
{
    Form1->Canvas()->Font()->SetName(QStringLiteral("Courier New"));
    ++CreditIndex;
    if (CreditIndex > static_cast<std::int32_t>(CreditText.size())) {
        CreditIndex = 1;
        const int red = Application->Random().Random(256);
        Form1->Canvas()->Font()->SetColor(red);
    }
    // Read at every tick, so the line follows the window when it is resized.
    const int x = Form1->Width() / 2 - 150 + 14 * CreditIndex;
    const int y = Form1->Height() - 48;
    Form1->Canvas()->TextOut(x, y, QString(QChar(CreditText[CreditIndex - 1])));
}
