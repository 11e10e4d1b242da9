/*
 * Maps a locale's language to a Windows ANSI code page number, looking at the script only for the
 * languages that the switch splits by it. The system lookup takes the code page Windows reports
 * when the table knows it, and otherwise runs the system locale through the same switch. No state
 * is kept between calls.
 */
#include "gui/LocaleCodePage.h"

#include "core/AnsiCodePageTable.h"

#include <algorithm>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

int AnsiCodePageOfLocale(const QLocale& locale)
{
    const QLocale::Script script = locale.script();
    switch (locale.language()) {
    case QLocale::Albanian:
    case QLocale::Croatian:
    case QLocale::Czech:
    case QLocale::Hungarian:
    case QLocale::Polish:
    case QLocale::Romanian:
    case QLocale::Slovak:
    case QLocale::Slovenian:
    case QLocale::Turkmen:
        return 1250;
    case QLocale::Bosnian:
    case QLocale::Serbian:
        // Any script but Cyrillic counts as Latin here: Serbian in Latin script gives 1250, in
        // Cyrillic 1251.
        return script == QLocale::CyrillicScript ? 1251 : 1250;
    case QLocale::Bashkir:
    case QLocale::Belarusian:
    case QLocale::Bulgarian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Macedonian:
    case QLocale::Russian:
    case QLocale::Sakha:
    case QLocale::Tajik:
    case QLocale::Tatar:
    case QLocale::Ukrainian:
        return 1251;
    case QLocale::Mongolian:
        // In its traditional script Mongolian has no ANSI code page at all.
        return script == QLocale::MongolianScript ? 1252 : 1251;
    case QLocale::Greek:
        return 1253;
    case QLocale::Turkish:
        return 1254;
    case QLocale::Azerbaijani:
        return script == QLocale::CyrillicScript ? 1251 : 1254;
    case QLocale::Uzbek:
        // Three ways: Cyrillic gives 1251, Arabic 1256, and any other script, Latin among them,
        // 1254.
        if (script == QLocale::CyrillicScript)
            return 1251;
        return script == QLocale::ArabicScript ? 1256 : 1254;
    case QLocale::Hebrew:
    case QLocale::Yiddish:
        return 1255;
    case QLocale::Arabic:
    case QLocale::CentralKurdish:
    case QLocale::Persian:
    case QLocale::Sindhi:
    case QLocale::Urdu:
    case QLocale::Uyghur:
        return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return 1257;
    case QLocale::Vietnamese:
        return 1258;
    case QLocale::Thai:
        return 874;
    case QLocale::Japanese:
        return 932;
    case QLocale::Korean:
        return 949;
    case QLocale::Chinese:
        // Only the traditional script is tested, so Chinese in any other script gives 936.
        return script == QLocale::TraditionalHanScript ? 950 : 936;
    default:
        return 1252;
    }
}

int SystemAnsiCodePage()
{
#ifdef Q_OS_WIN
    // Windows names its ANSI code page itself; one that is no ANSI code page
    // (UTF-8, set as a beta option) leaves the choice to the locale.
    const int codePage = static_cast<int>(::GetACP());
    // A number missing from the table falls through to the locale's choice below, rather than
    // reaching the caller.
    if (std::find(AnsiCodePages.begin(), AnsiCodePages.end(), codePage) != AnsiCodePages.end())
        return codePage;
#endif
    return AnsiCodePageOfLocale(QLocale::system());
}
