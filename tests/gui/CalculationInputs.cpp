/*
 * Fills in the main window's inputs and presses its calculate button, with values passed directly
 * or fetched from the current data row; everything acts on the global Form1, so the window must
 * already exist.
 */
#include "CalculationInputs.h"

#include "Unit1.h"
#include "WindowFixture.h"

#include <QTest>

// Any period other than Once or Yearly selects RadioButton3, the button Monthly uses.
void SetInputs(const QString& deposit, const QString& rate, const QString& length, PeriodButton period,
               bool yearlyCrediting, bool inYears)
{
    Form1->Edit1->setText(deposit);
    Form1->Edit2->setText(rate);
    Form1->Edit3->setText(length);
    (period == Once         ? Form1->RadioButton1
         : period == Yearly ? Form1->RadioButton2
                            : Form1->RadioButton3)
        ->SetChecked(true);
    (yearlyCrediting ? Form1->RadioButton4 : Form1->RadioButton5)->SetChecked(true);
    (inYears ? Form1->RadioButton7 : Form1->RadioButton6)->SetChecked(true);
}

// Names and types must match the fetches in SetInputsFromRow, and rows supply their values in this
// order.
void AddInputColumns()
{
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("length");
    QTest::addColumn<PeriodButton>("period");
    QTest::addColumn<bool>("yearlyCrediting");
    QTest::addColumn<bool>("inYears");
}

void SetInputsFromRow()
{
    QFETCH(QString, deposit);
    QFETCH(QString, rate);
    QFETCH(QString, length);
    QFETCH(PeriodButton, period);
    QFETCH(bool, yearlyCrediting);
    QFETCH(bool, inYears);
    SetInputs(deposit, rate, length, period, yearlyCrediting, inYears);
}

QString PressCalculate()
{
    // Created before the click, because click() runs the handler before it returns.
    ErrorBoxWatcher boxes;
    Form1->Button1->click();
    // Only the first box counts; one with empty text reads the same as none.
    return boxes.Boxes().isEmpty() ? QString() : boxes.Boxes().first().text;
}
