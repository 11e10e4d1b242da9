#include "gui/UserLocale.h"

#include <QByteArray>
#include <QString>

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
#else
    return QLocale::system();
#endif
}
