#include "Unit1.h"

#include "core/FloatToStr.h"
#include "core/RoundToInt64.h"
#include "core/SavingsLength.h"
#include "core/SavingsStep.h"
#include "core/StrToFloat.h"
#include "core/StrToInt.h"
#include "gui/CalculationProgress.h"
#include "gui/QtText.h"
#include "gui/TApplication.h"
#include "gui/TColor.h"

#include <QPointer>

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

// The image whose bitmap carries both axes, drawn at this size, since its last
// ClearChart; none while they have to be drawn (again).
static QPointer<TImage> ChartAxesImage;
static int ChartAxesWidth = 0;
static int ChartAxesHeight = 0;
// The balances whose point rounds without error on the chart's scale.
static const QuotientRoundingRange ChartDrawableBalances = FindQuotientRoundingRange(100000);

TForm1::TForm1(QWidget* parent) : TForm(parent)
{
    // The resources sit in a static library, whose initialiser the linker
    // would otherwise drop.
    Q_INIT_RESOURCE(sporeni);
    setupUi(this);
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

[[gnu::always_inline]] inline void PlotBalancePointInline();

std::int32_t StepCount(bool yearlyCrediting)
{
    return yearlyCrediting ? PeriodMonths / 12 : PeriodMonths;
}

// The step sees Balance as the previous step left it; the chart reads Balance
// and PlotStep while PlotBalancePoint runs. False when the user stopped the
// run: a length can reach 2^31 - 1 steps, and a run that takes long opens a
// progress window and keeps the program responsive.
template <class Step>
bool RunSteps(std::int32_t stepCount, Step step)
{
    if (stepCount < 1)
        return true;
    CalculationProgress progress(Form1, stepCount);
    PlotStep = 1;
    for (std::int32_t i = 0; i < stepCount; ++i) {
        Balance = step();
        PlotBalancePointInline();
        // 2^31 - 1 steps leave PlotStep one past the 32-bit range; it wraps
        // there instead of being undefined.
        PlotStep = static_cast<std::int32_t>(static_cast<std::uint32_t>(PlotStep) + 1u);
        if (!progress.Continue(std::int64_t{i} + 1)) [[unlikely]]
            return false;
    }
    return true;
}

} // namespace

void TForm1::Button1Click(QObject*)
{
    const FormatSettings& settings = Application->Settings();
    Balance = StrToFloat(ToU16(Form1->Edit1->text()), settings);
    RatePercent = StrToFloat(ToU16(Form1->Edit2->text()), settings);
    PeriodMonths = StrToInt(ToU16(Form1->Edit3->text()));
    if (Form1->RadioButton7->Checked())
        PeriodMonths = MonthsOfYears(PeriodMonths);
    ClearChart();

    // The deposit periods are tested one after another, not as alternatives;
    // with one button of the group checked, one block runs. A run the user
    // stopped ends the press as if it had produced no result.
    bool completed = true;
    if (Form1->RadioButton1->Checked()) {
        if (Form1->RadioButton4->Checked())
            completed = RunSteps(StepCount(true), [] { return OnceYearlyCreditingStep(Balance, RatePercent); });
        else
            completed = RunSteps(StepCount(false), [] { return OnceMonthlyCreditingStep(Balance, RatePercent); });
        if (!completed)
            return;
        TargetAmount = Balance;
    }
    if (Form1->RadioButton2->Checked()) {
        Deposit = Balance;
        Balance = 0;
        if (Form1->RadioButton4->Checked())
            completed = RunSteps(StepCount(true), [f = YearlyCreditingFactor(RatePercent)] {
                return DepositStep(Balance, Deposit, f);
            });
        else
            completed = RunSteps(StepCount(false), [f = MonthlyCreditingFactor(RatePercent)] {
                return DepositStep(Balance, Deposit, f);
            });
        if (!completed)
            return;
        TargetAmount = Balance;
    }
    if (Form1->RadioButton3->Checked()) {
        Deposit = Balance;
        Balance = 0;
        if (Form1->RadioButton4->Checked())
            completed = RunSteps(StepCount(true), [d = TwelveDeposits(Deposit), f = YearlyCreditingFactor(RatePercent)] {
                return TwelveDepositsStep(Balance, d, f);
            });
        else
            completed = RunSteps(StepCount(false), [f = MonthlyCreditingFactor(RatePercent)] {
                return DepositStep(Balance, Deposit, f);
            });
        if (!completed)
            return;
        TargetAmount = Balance;
    }

    Form1->Edit7->setText(ToQString(FloatToStr(TargetAmount, settings)));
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
    TCanvas& canvas = Form1->Image1->Canvas();
    canvas.Rectangle(0, 0, Form1->Image1->width(), Form1->Image1->height());
    ChartAxesImage = nullptr;
}

namespace {

[[gnu::noinline]] void DrawBalancePoint(TImage* image, int width, int height, std::int64_t column)
{
    TCanvas& canvas = image->Canvas();

    // Both axes belong to every call, but drawing them over themselves changes
    // no pixel, so they are drawn only when some of them may be missing. Since
    // they were drawn, only this routine's points have touched the bitmap: a
    // red point on row 200 (R = 0) is painted black again in the same call; a
    // point on column 50 needs a step number of 0, which the calculation never
    // has (its steps count from 1), and such a point makes the next call draw
    // the axes again. A rounding error comes after the axes and before the
    // point, so it leaves them whole. Either way the pen ends where the
    // vertical axis ends.
    if (ChartAxesImage != image || ChartAxesWidth != width || ChartAxesHeight != height) {
        canvas.MoveTo(0, 200);
        canvas.LineTo(width, 200);
        canvas.MoveTo(50, 0);
        canvas.LineTo(50, height);
        ChartAxesImage = image;
        ChartAxesWidth = width;
        ChartAxesHeight = height;
    }

    const std::int64_t r = RoundToInt64(static_cast<long double>(Balance) / 100000);
    // 200 - r must not wrap; a row that far off lies outside any bitmap.
    const std::int64_t row = r < std::numeric_limits<std::int64_t>::min() / 2
        ? std::numeric_limits<std::int64_t>::max()
        : 200 - r;
    canvas.SetPixel(column, row, clRed);
    canvas.SetPixel(column, 200, clBlack);
    if (column == 50)
        ChartAxesImage = nullptr;
}

// The whole of PlotBalancePoint, forced inline so that the calculation's loop
// pays for its quick check only.
[[gnu::always_inline]] inline void PlotBalancePointInline()
{
    TImage* image = Form1->Image1;
    const int width = image->width();
    const int height = image->height();
    const std::int64_t column = 50 + std::int64_t{PlotStep};

    // A long calculation spends nearly all its steps right of the bitmap,
    // where a call can only draw axes that are already there or raise the
    // rounding error; with the axes in place and the balance inside the range
    // that rounds without error, it changes nothing and returns at once. The
    // check stays small enough to be inlined into the calculation's loop.
    if ((column < 0 || column >= width) && ChartDrawableBalances.Contains(Balance)
        && ChartAxesImage == image && ChartAxesWidth == width && ChartAxesHeight == height) [[likely]]
        return;
    DrawBalancePoint(image, width, height, column);
}

} // namespace

void PlotBalancePoint()
{
    PlotBalancePointInline();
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
