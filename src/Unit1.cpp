#include "Unit1.h"

#include "core/FloatToStr.h"
#include "core/SavingsLength.h"
#include "core/SavingsStep.h"
#include "core/StrToFloat.h"
#include "core/StrToInt.h"
#include "gui/QtText.h"
#include "gui/TApplication.h"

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

std::int32_t StepCount(bool yearlyCrediting)
{
    return yearlyCrediting ? PeriodMonths / 12 : PeriodMonths;
}

// The step sees Balance as the previous step left it; the chart reads Balance
// and PlotStep while PlotBalancePoint runs.
template <class Step>
void RunSteps(std::int32_t stepCount, Step step)
{
    if (stepCount < 1)
        return;
    PlotStep = 1;
    for (std::int32_t i = 0; i < stepCount; ++i) {
        Balance = step();
        PlotBalancePoint();
        // 2^31 - 1 steps leave PlotStep one past the 32-bit range; it wraps
        // there instead of being undefined.
        PlotStep = static_cast<std::int32_t>(static_cast<std::uint32_t>(PlotStep) + 1u);
    }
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
    // with one button of the group checked, one block runs.
    if (Form1->RadioButton1->Checked()) {
        if (Form1->RadioButton4->Checked())
            RunSteps(StepCount(true), [] { return OnceYearlyCreditingStep(Balance, RatePercent); });
        else
            RunSteps(StepCount(false), [] { return OnceMonthlyCreditingStep(Balance, RatePercent); });
        TargetAmount = Balance;
    }
    if (Form1->RadioButton2->Checked()) {
        Deposit = Balance;
        Balance = 0;
        if (Form1->RadioButton4->Checked())
            RunSteps(StepCount(true), [] { return YearlyDepositYearlyCreditingStep(Balance, Deposit, RatePercent); });
        else
            RunSteps(StepCount(false), [] { return DepositMonthlyCreditingStep(Balance, Deposit, RatePercent); });
        TargetAmount = Balance;
    }
    if (Form1->RadioButton3->Checked()) {
        Deposit = Balance;
        Balance = 0;
        if (Form1->RadioButton4->Checked())
            RunSteps(StepCount(true), [] { return MonthlyDepositYearlyCreditingStep(Balance, Deposit, RatePercent); });
        else
            RunSteps(StepCount(false), [] { return DepositMonthlyCreditingStep(Balance, Deposit, RatePercent); });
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
}

void PlotBalancePoint()
{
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
