#pragma once

#include <QLocale>
#include <QString>

// The locale of the user's number format, read afresh on every call.
// QLocale::system() reads the environment only once per process (Qt 6.4), so
// it would miss a locale change announced later. On Linux the LC_* variables
// announce it, on Windows the user's regional settings.
QLocale UserNumericLocale();

// The decimal separator the user's number format has; on Windows the one set
// in the regional settings, which may differ from their locale's.
QString UserDecimalSeparator();
