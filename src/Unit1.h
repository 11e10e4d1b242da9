#pragma once

#include "core/SavingsMode.h"
#include "gui/TForm.h"
#include "ui_Unit1.h"

#include <cstdint>
#include <optional>
#include <string_view>

// The main window. Its components come from the layout res/Unit1.ui, which
// also names the handler of each event.
class TForm1 : public TForm, public Ui_TForm1 {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

public slots:
    void FormCreate(QObject* Sender);
    void Button1Click(QObject* Sender);
    void CheckBox1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void CheckBox2Click(QObject* Sender);
    void Timer1Timer(QObject* Sender);
};

extern TForm1* Form1;

// The loop a press of "Výpočet" runs, from the deposit and crediting periods
// checked now: the run, its table of balances and whatever else asks what a
// press would compute read it here. None where no deposit period is checked.
std::optional<SavingsMode> PressedSavingsMode();
// The deposit period the same press reads, as the table of balances names it.
std::optional<DepositPeriod> PressedDepositPeriod();

// The growth chart on Image1: cleared once per calculation, one point per step.
void ClearChart();
void PlotBalancePoint();

// The next letter of the credit line, drawn on the window's own surface.
void DrawCreditLetter();

// The calculation's working values; the chart reads Balance and PlotStep.
extern double Balance;
extern double Deposit;
extern double RatePercent;
extern double TargetAmount;
extern std::int32_t PeriodMonths;
extern std::int32_t PlotStep;

// The credit line along the bottom of the window: its 20 letters, and the
// position (1 to 20) of the one drawn last, 0 before the first.
extern const std::u16string_view CreditText;
extern std::int32_t CreditIndex;
