#pragma once

#include <QLocale>

// The locale of the user's number format, read afresh on every call.
// QLocale::system() reads the environment only once per process (Qt 6.4), so
// it would miss a locale change announced later.
QLocale UserNumericLocale();
