#include "Unit1.h"

#include "ChartMenu.h"
#include "SavingsRun.h"
#include "StaleResultNote.h"
#include "core/FloatToStr.h"
#include "core/SavingsLength.h"
#include "core/StrToFloat.h"
#include "core/StrToInt.h"
#include "gui/Announcer.h"
#include "gui/QtText.h"
#include "gui/TApplication.h"
#include "gui/TColor.h"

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

// The chart of Image1 as a run draws on it.
class Image1Chart final : public RunChart {
public:
    QSize BitmapSize() const override { return Form1->Image1->Picture().size(); }
    // PlotBalancePoint reads the Balance and PlotStep the run has just written.
    void Plot(double, std::int32_t) override { PlotBalancePoint(); }
    void Describe(const QString& summary) override { Form1->Image1->SetSummary(summary); }
};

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
    // Until this press completes, the rows shown are the previous result's.
    ChartMenu::Of(Form1)->PressStarted();
    Balance = StrToFloat(ToU16(Form1->Edit1->text()), settings);
    RatePercent = StrToFloat(ToU16(Form1->Edit2->text()), settings);
    PeriodMonths = StrToInt(ToU16(Form1->Edit3->text()));
    if (Form1->RadioButton7->Checked())
        PeriodMonths = MonthsOfYears(PeriodMonths);
    ClearChart();
    BalanceTable table = BalanceTableOfPress(settings);
    Image1Chart chart;
    const SavingsRun run{Balance, PlotStep, chart, Form1, settings, table};

    // A run the user stopped ends the press as if it had produced no result.
    if (const std::optional<SavingsMode> mode = PressedSavingsMode()) {
        if (!DepositsOnce(*mode)) {
            Deposit = Balance;
            Balance = 0;
        }
        const bool completed = WithStep(*mode, Deposit, RatePercent, [&](const auto& step, StepGrowth growth) {
            return RunSteps(run, StepCountOf(*mode, PeriodMonths), step, growth);
        });
        if (!completed)
            return ShowStop();
        TargetAmount = Balance;
    }

    Form1->Edit7->setText(ToQString(FloatToStr(TargetAmount, settings)));
    ChartMenu::Of(Form1)->SetTable(std::move(table));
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

std::optional<DepositPeriod> PressedDepositPeriod()
{
    // The deposit periods are tested one after another, not as alternatives;
    // with one button of the group checked, the first checked is the one.
    if (Form1->RadioButton1->Checked())
        return DepositPeriod::Once;
    if (Form1->RadioButton2->Checked())
        return DepositPeriod::Yearly;
    if (Form1->RadioButton3->Checked())
        return DepositPeriod::Monthly;
    return std::nullopt;
}

std::optional<SavingsMode> PressedSavingsMode()
{
    const std::optional<DepositPeriod> deposits = PressedDepositPeriod();
    if (!deposits)
        return std::nullopt;
    return ModeOf(*deposits, Form1->RadioButton4->Checked());
}

void ClearChart()
{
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
    const std::int64_t column = ChartColumn(PlotStep);
    canvas.SetPixel(column, ChartRow(Balance), clRed);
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
