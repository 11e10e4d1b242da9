/*
 * Runs a table of locale names through AnsiCodePageOfLocale and compares each result with the
 * expected code page. Rows that share a language but differ in script or territory, as for Serbian
 * and Chinese, show that the language alone does not decide.
 */
#include "gui/LocaleCodePage.h"

#include <QtTest>

// Which ANSI code page a file without a byte-order mark is read in, by the
// user's language and script.
class TestLocaleCodePage : public QObject {
    Q_OBJECT
private slots:
    // Qt Test finds this by its _data suffix and calls it first; the test then runs once per row.
    void ansiCodePageOfLocale_data();
    void ansiCodePageOfLocale();
};

void TestLocaleCodePage::ansiCodePageOfLocale_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("codePage");
    for (const char* name :
         {"cs_CZ", "sk_SK", "pl_PL", "hu_HU", "sl_SI", "hr_HR", "ro_RO", "sq_AL", "bs_BA", "sr_Latn_RS"})
        QTest::newRow(name) << name << 1250;
    // sr_RS names no script and QLocale takes it as Cyrillic, so it expects 1251 where sr_Latn_RS
    // expects 1250.
    for (const char* name : {"ru_RU", "uk_UA", "bg_BG", "sr_RS", "be_BY", "mk_MK", "kk_KZ", "az_Cyrl_AZ", "uz_Cyrl_UZ"})
        QTest::newRow(name) << name << 1251;
    QTest::newRow("el_GR") << "el_GR" << 1253;
    QTest::newRow("tr_TR") << "tr_TR" << 1254;
    // Without a script Azerbaijani is Latin, hence 1254 against 1251 for az_Cyrl_AZ.
    QTest::newRow("az_AZ") << "az_AZ" << 1254;
    QTest::newRow("he_IL") << "he_IL" << 1255;
    for (const char* name : {"ar_EG", "ar_SA", "fa_IR", "ur_PK"})
        QTest::newRow(name) << name << 1256;
    for (const char* name : {"et_EE", "lv_LV", "lt_LT"})
        QTest::newRow(name) << name << 1257;
    QTest::newRow("vi_VN") << "vi_VN" << 1258;
    QTest::newRow("th_TH") << "th_TH" << 874;
    QTest::newRow("ja_JP") << "ja_JP" << 932;
    QTest::newRow("zh_CN") << "zh_CN" << 936;
    QTest::newRow("zh_SG") << "zh_SG" << 936;
    QTest::newRow("ko_KR") << "ko_KR" << 949;
    QTest::newRow("zh_TW") << "zh_TW" << 950;
    QTest::newRow("zh_HK") << "zh_HK" << 950;
    // Devanagari has no ANSI code page, so hi_IN expects 1252 too.
    for (const char* name : {"en_US", "en_GB", "de_DE", "fr_FR", "es_ES", "hi_IN", "C", "POSIX"})
        QTest::newRow(name) << name << 1252;
}

void TestLocaleCodePage::ansiCodePageOfLocale()
{
    QFETCH(QString, locale);
    QFETCH(int, codePage);
    QCOMPARE(AnsiCodePageOfLocale(QLocale(locale)), codePage);
}

// Creates no application object; QLocale works without one.
QTEST_APPLESS_MAIN(TestLocaleCodePage)
#include "tst_locale_code_page.moc"
