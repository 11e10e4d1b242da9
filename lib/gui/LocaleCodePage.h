#pragma once

#include <QLocale>

// The ANSI code page that Windows gives a user of `locale`'s language (and
// script, where a language is written in more than one): 1250 for the Central
// European languages, 1251 Cyrillic, 1253 Greek, 1254 Turkish, 1255 Hebrew,
// 1256 Arabic, 1257 Baltic, 1258 Vietnamese, 874 Thai, 932 Japanese, 936
// Chinese simplified, 949 Korean, 950 Chinese traditional; 1252 for every
// other language, the C locale included.
int AnsiCodePageOfLocale(const QLocale& locale);

// The code page of the user's locale as the environment sets it; on Windows
// the system's ANSI code page.
int SystemAnsiCodePage();
