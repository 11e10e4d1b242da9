#pragma once

#include <QMetaType>
#include <QString>

// The calculation's inputs as a user sets them, for tests that press
// "Výpočet" on the window built by WindowFixture.
enum PeriodButton { Once = 1, Yearly = 2, Monthly = 3 };
Q_DECLARE_METATYPE(PeriodButton)

void SetInputs(const QString& deposit, const QString& rate, const QString& length, PeriodButton period,
               bool yearlyCrediting, bool inYears);

// The columns deposit, rate, length, period, yearlyCrediting and inYears of a
// _data() table, and the inputs set from the current row.
void AddInputColumns();
void SetInputsFromRow();

// Presses "Výpočet"; returns the text of the error box it showed, empty when
// none came up.
QString PressCalculate();
