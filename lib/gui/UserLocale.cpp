#include "gui/UserLocale.h"

#include <QByteArray>
#include <QString>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

QLocale UserNumericLocale()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // The C library's order for the numeric category: LC_ALL overrides
    // LC_NUMERIC, which overrides LANG; none of them means the C locale.
    // QLocale maps "cs_CZ.UTF-8" and the like by name, whether or not the C
    // library has that locale installed, as QLocale::system() does.
    for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
        const QByteArray name = qgetenv(variable);
        if (!name.isEmpty())
            return QLocale(QString::fromLocal8Bit(name));
    }
    return QLocale::c();
#elif defined(Q_OS_WIN)
    wchar_t name[LOCALE_NAME_MAX_LENGTH] = {};
    if (::GetUserDefaultLocaleName(name, LOCALE_NAME_MAX_LENGTH) > 0)
        return QLocale(QString::fromWCharArray(name));
    return QLocale::system();
#else
    return QLocale::system();
#endif
}

QString UserDecimalSeparator()
{
#ifdef Q_OS_WIN
    // The user may have set a separator of their own in the regional
    // settings, which no locale name tells.
    wchar_t separator[8] = {};
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, separator, 8) > 1)
        return QString::fromWCharArray(separator);
#endif
    return UserNumericLocale().decimalPoint();
}
