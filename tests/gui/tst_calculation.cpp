/*
 * Drives the savings calculation through the real window: each test fills the inputs, presses the
 * button and compares the result field, the error text or the globals the run leaves behind. One
 * window lives for the whole class, so results and globals carry over from test to test, while the
 * inputs go back to their defaults before each test row. The expected texts use a decimal point,
 * so a point is put in force at the start and restored by the tests that switch to a comma. The
 * separator tests and their helpers exist in two variants, one driven by the Windows regional
 * settings and one by the locale environment variables, behind the same slot names.
 */
#include "CalculationInputs.h"
#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"
#include "gui/TApplication.h"

#include <QAbstractEventDispatcher>
#include <QtTest>

#include <memory>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

// "Výpočet" pressed in the real window: inputs, the three radio groups, the
// result field, the error box and the user's decimal separator.
class TestCalculation : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanupTestCase();
    void workedExamples_data();
    void workedExamples();
    void edgeCases_data();
    void edgeCases();
    void plotStepCountsTheSteps();
    void errorsLeaveTheResultAlone_data();
    void errorsLeaveTheResultAlone();
    void longestLengthIsAccepted();
    void separatorFollowsTheAnnouncedLocale_data();
    void separatorFollowsTheAnnouncedLocale();
    void separatorChangesOnlyWhenAnnounced();

private:
    // Created in initTestCase() and released in cleanupTestCase(), so all the tests share it.
    std::unique_ptr<WindowFixture> window_;
};

namespace {

#ifdef Q_OS_WIN
// The separator as the user sets it in the regional settings, which Windows
// announces with WM_SETTINGCHANGE "intl" sent to every top-level window. The
// offscreen platform has no native window to send it to, and a message that
// carries a pointer cannot be posted, so the test hands the message to the
// native event filters as the window procedure would.
void SetUserSeparator(const QString& separator)
{
    // QVERIFY leaves only this helper when it fails; the calling test is marked as failed but runs
    // on, including its restoring steps.
    QVERIFY(
        ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, reinterpret_cast<const wchar_t*>(separator.utf16())));
}

void AnnounceRegionalSettings()
{
    // The message carries only the address of this text, so the text must outlive the handling of
    // the message; static storage guarantees that.
    static const wchar_t intl[] = L"intl";
    MSG message{};
    message.message = WM_SETTINGCHANGE;
    message.lParam = reinterpret_cast<LPARAM>(intl);
    qintptr result = 0;
    // The name is the one Qt gives to Windows messages; filters use it to tell what the second
    // argument points to.
    QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &message, &result);
    QCoreApplication::processEvents();
    // A second pass picks up events that were queued while the first was being handled.
    QCoreApplication::processEvents();
}

// The locale name is ignored here: callers on both platforms pass "C.UTF-8" to mean "back to the
// decimal point", and on Windows that is a setting rather than a name.
void AnnounceLocaleChange(const QByteArray&)
{
    SetUserSeparator(QStringLiteral("."));
    AnnounceRegionalSettings();
}
#else
void SetEnvironment(const char* name, const QByteArray& value)
{
    // A null array unsets the variable while an empty one sets it to an empty text. The row with
    // an empty LC_ALL depends on the difference, so isEmpty() would not do here.
    if (value.isNull())
        qunsetenv(name);
    else
        qputenv(name, value);
}

// Sets all three variables on each call. An argument left out is null and unsets its variable, so
// nothing from an earlier row or from the machine's own environment can decide the separator.
void AnnounceLocaleChange(const QByteArray& all, const QByteArray& numeric = QByteArray(),
                          const QByteArray& lang = QByteArray())
{
    SetEnvironment("LC_ALL", all);
    SetEnvironment("LC_NUMERIC", numeric);
    SetEnvironment("LANG", lang);
    QEvent change(QEvent::LocaleChange);
    // sendEvent delivers before it returns, which is why the event can live on the stack and why
    // callers can calculate right afterwards.
    QCoreApplication::sendEvent(Application, &change);
}
#endif

void SetDefaults()
{
    // A single deposit of 10 at 10 % for 10 years, credited yearly: 10 × 1.1^10 = 25.937424601,
    // the result many tests expect. The last two flags are yearly crediting and a length given in
    // years.
    SetInputs("10", "10", "10", Once, true, true);
}

// Presses "Výpočet" where no error is expected and returns the result field.
QString Calculate()
{
    const QString error = PressCalculate();
    if (!error.isEmpty())
        qWarning("unexpected error box: %s", qPrintable(error));
    // An error comes back as text with a prefix, so a comparison in the caller fails and shows the
    // message instead of matching a result left in the field by an earlier run.
    return error.isEmpty() ? Form1->Edit7->text() : QString("error: ") + error;
}

// The result is written with the separator in force, and the inputs are read
// with it, and only with it.
void CheckSeparatorInForce(const QString& separator)
{
    // Relies on the defaults from init(): they contain no separator, so they can be read under
    // either one and this first check concerns the output alone. The next checks cover reading:
    // "10" with the separator and a zero gives the same result, and the opposite separator is
    // refused. Edit1 is left with the refused text until init() runs again.
    QCOMPARE(Calculate(), "25" + separator + "937424601");
    Form1->Edit1->setText("10" + separator + "0");
    QCOMPARE(Calculate(), "25" + separator + "937424601");
    const QString other = separator == "," ? "." : ",";
    Form1->Edit1->setText("10" + other + "0");
    QCOMPARE(PressCalculate(), "'10" + other + "0' is not a valid floating point value.");
}

} // namespace

void TestCalculation::initTestCase()
{
    window_ = std::make_unique<WindowFixture>();
    QVERIFY(Form1);
    // Puts the decimal point in force whatever the regional settings of the machine are. The
    // window is created first, so it is there to follow the announcement.
    AnnounceLocaleChange("C.UTF-8");
}

// Qt Test calls this before each data row as well as before each plain test. It resets the inputs
// only; Edit7 and PlotStep keep what the last run left.
void TestCalculation::init()
{
    SetDefaults();
}

void TestCalculation::cleanupTestCase()
{
    // A comparison that fails inside a separator test can return before that test restores the
    // point, so it is restored here once more.
    AnnounceLocaleChange("C.UTF-8");
    window_.reset();
}

void TestCalculation::workedExamples_data()
{
    // The values streamed into a row must follow the column order: deposit, rate, length, period,
    // yearly crediting, length in years, then the column added here. Plain string literals are
    // stored as QString, which is what the columns hold.
    AddInputColumns();
    QTest::addColumn<QString>("result");
    // Deposits earn interest from the step they are made in: 1000 at 5 % over two yearly steps
    // gives 1000 × (1.05 + 1.1025) = 2152.5, and twelve monthly deposits a year give 12 times
    // that, 25830. With monthly crediting the deposit is added at each monthly step for both
    // deposit periods, so those two rows expect equal results.
    const struct {
        const char* name;
        PeriodButton period;
        bool yearlyCrediting;
        const char* tenYears;
        const char* twentyFourMonths;
    } rows[] = {
        {"once, yearly", Once, true, "25.937424601", "1102.5"},
        {"once, monthly", Once, false, "27.0704149086225", "1104.94133555833"},
        {"yearly deposit, yearly", Yearly, true, "175.311670611", "2152.5"},
        {"yearly deposit, monthly", Yearly, false, "2065.52020394333", "25290.8618695569"},
        {"monthly deposit, yearly", Monthly, true, "2103.740047332", "25830"},
        {"monthly deposit, monthly", Monthly, false, "2065.52020394333", "25290.8618695569"},
    };
    // Each choice runs with both sets of inputs, once with the length in years and once in months,
    // which makes twelve rows.
    for (const auto& row : rows) {
        QTest::addRow("10, 10, 10 years: %s", row.name)
            << "10" << "10" << "10" << row.period << row.yearlyCrediting << true << row.tenYears;
        QTest::addRow("1000, 5, 24 months: %s", row.name)
            << "1000" << "5" << "24" << row.period << row.yearlyCrediting << false << row.twentyFourMonths;
    }
}

void TestCalculation::workedExamples()
{
    QFETCH(QString, result);
    SetInputsFromRow();
    QCOMPARE(Calculate(), result);
    // A second press with the same inputs gives the same result.
    QCOMPARE(Calculate(), result);
}

void TestCalculation::edgeCases_data()
{
    AddInputColumns();
    QTest::addColumn<QString>("result");
    // Yearly crediting counts whole years, and 11 months hold none. Without a step a single
    // deposit stays as it is, while repeated deposits have not been made yet and give 0.
    QTest::newRow("11 months, yearly crediting: no step, once")
        << "10" << "10" << "11" << Once << true << false << "10";
    QTest::newRow("11 months, yearly crediting: no step, yearly deposits")
        << "10" << "10" << "11" << Yearly << true << false << "0";
    QTest::newRow("11 months, yearly crediting: no step, monthly deposits")
        << "10" << "10" << "11" << Monthly << true << false << "0";
    QTest::newRow("length 0, monthly crediting, once") << "10" << "10" << "0" << Once << false << true << "10";
    QTest::newRow("length 0, monthly crediting, monthly deposits")
        << "10" << "10" << "0" << Monthly << false << false << "0";
    QTest::newRow("negative length") << "10" << "10" << "-13" << Once << true << false << "10";
    QTest::newRow("negative length, deposits") << "10" << "10" << "-2" << Yearly << false << true << "0";
    QTest::newRow("120 months as 10 years") << "10" << "10" << "120" << Once << true << false << "25.937424601";
    QTest::newRow("rate 0, once") << "10" << "0" << "10" << Once << true << true << "10";
    QTest::newRow("rate 0, yearly deposits, yearly") << "10" << "0" << "10" << Yearly << true << true << "100";
    QTest::newRow("rate 0, monthly deposits, yearly") << "10" << "0" << "10" << Monthly << true << true << "1200";
    // 120 monthly steps add 10 each, hence 1200 and not the 100 of yearly crediting.
    QTest::newRow("rate 0, yearly deposits, monthly") << "10" << "0" << "10" << Yearly << false << true << "1200";
    QTest::newRow("rate 0, monthly deposits, monthly") << "10" << "0" << "10" << Monthly << false << true << "1200";
    QTest::newRow("rate -100 empties the balance") << "10" << "-100" << "10" << Once << true << true << "0";
    QTest::newRow("negative rate") << "10" << "-10" << "1" << Once << true << true << "9";
    QTest::newRow("negative deposit") << "-10" << "10" << "10" << Once << true << true << "-25.937424601";
    // 999999999999999 × 1.1 is 1099999999999998.9; rounded to fifteen significant digits it
    // becomes 1.1E15.
    QTest::newRow("large deposit") << "999999999999999" << "10" << "1" << Once << true << true << "1.1E15";
    QTest::newRow("negative zero deposit") << "-0" << "10" << "10" << Once << true << true << "0";
    QTest::newRow("separator alone") << "." << "10" << "10" << Once << true << true << "0";
    QTest::newRow("deposit with spaces and exponent")
        << "  1E1 " << "1e1" << "10" << Once << true << true << "25.937424601";
    QTest::newRow("length with leading space") << "10" << "10" << " 12" << Once << true << false << "11";
    // The hexadecimal spellings here all mean 12, so 12 months make one yearly step: 10 × 1.1 =
    // 11.
    QTest::newRow("length $C") << "10" << "10" << "$C" << Once << true << false << "11";
    QTest::newRow("length xC") << "10" << "10" << "xC" << Once << true << false << "11";
    QTest::newRow("length 0xc") << "10" << "10" << "0xc" << Once << true << false << "11";
    QTest::newRow("length -$C: no step") << "10" << "10" << "-$C" << Once << true << false << "10";
    QTest::newRow("1E24 without a step") << "1000000000000000000000000" << "10" << "0" << Once << true << true
                                         << "1E24";
    // Times 12 this is -2147483640, which still fits in 32 bits, so the length is accepted and
    // simply gives no step.
    QTest::newRow("most negative length in years") << "10" << "10" << "-178956970" << Once << false << true << "10";
    // Results whose last digit differs where the steps round to binary128
    // (…267, …217, …84337) or to double (…11422, …84319) instead of the
    // x87 format.
    QTest::newRow("extended precision, once")
        << "382630.84" << "16.61" << "356" << Once << false << false << "51067937.4033266";
    QTest::newRow("extended precision, yearly deposits")
        << "669613.65" << "10.40" << "48" << Yearly << true << true << "813764007.114218";
    QTest::newRow("extended precision, monthly deposits")
        << "707780.93" << "14.38" << "389" << Monthly << false << false << "6091028782.84338";
}

void TestCalculation::edgeCases()
{
    QFETCH(QString, result);
    // A previous result that none of the rows gives.
    SetInputs("1", "1", "1", Once, true, true);
    // 1 at 1 % for one year. Several rows expect "10" or "0", so without this run a result field
    // that was never rewritten could still match through the row before.
    QCOMPARE(Calculate(), QString("1.01"));
    SetInputsFromRow();
    QCOMPARE(Calculate(), result);
}

void TestCalculation::plotStepCountsTheSteps()
{
    QCOMPARE(Calculate(), QString("25.937424601"));
    // One more than the number of steps: ten yearly steps leave 11, and the 24 monthly steps
    // further down leave 25.
    QCOMPARE(PlotStep, 11);
    // No step: PlotStep keeps the count of the previous run.
    Form1->Edit3->setText("0");
    QCOMPARE(Calculate(), QString("10"));
    QCOMPARE(PlotStep, 11);
    SetInputs("1000", "5", "24", Yearly, false, false);
    QCOMPARE(Calculate(), QString("25290.8618695569"));
    QCOMPARE(PlotStep, 25);
    QCOMPARE(PeriodMonths, 24);
}

void TestCalculation::errorsLeaveTheResultAlone_data()
{
    AddInputColumns();
    QTest::addColumn<QString>("message");
    const QString notFloat = "'%1' is not a valid floating point value.";
    // The doubled quotes are part of the expected text; the floating point message has single
    // ones.
    const QString notInteger = "''%1'' is not a valid integer value.";
    const QString overflow = "Floating point overflow.";
    QTest::newRow("empty deposit") << "" << "10" << "10" << Once << true << true << notFloat.arg("");
    QTest::newRow("deposit with the other separator")
        << "1,5" << "10" << "10" << Once << true << true << notFloat.arg("1,5");
    // The message quotes the input exactly as typed, with its outer spaces.
    QTest::newRow("deposit with spaces inside")
        << " 1 000 " << "10" << "10" << Yearly << true << true << notFloat.arg(" 1 000 ");
    QTest::newRow("rate with a percent sign") << "10" << "5 %" << "10" << Once << true << true << notFloat.arg("5 %");
    QTest::newRow("deposit exponent beyond 500")
        << "1E5000" << "10" << "10" << Once << true << true << notFloat.arg("1E5000");
    // 1E309 and 1E500 are read as numbers but exceed the largest double, about 1.8E308, so they
    // give an overflow; 1E5000 in the row before is already refused as text.
    QTest::newRow("deposit too large") << "1E309" << "10" << "10" << Once << true << true << overflow;
    QTest::newRow("rate 1E500") << "10" << "1E500" << "10" << Monthly << false << true << overflow;
    QTest::newRow("length with a comma") << "10" << "10" << "2,5" << Once << true << true << notInteger.arg("2,5");
    // Leading spaces are accepted in a length, trailing ones are not.
    QTest::newRow("length with a trailing space")
        << "10" << "10" << "12 " << Once << true << false << notInteger.arg("12 ");
    QTest::newRow("empty length") << "10" << "10" << "" << Once << true << true << notInteger.arg("");
    QTest::newRow("length beyond 32 bits")
        << "10" << "10" << "2147483648" << Once << false << false << notInteger.arg("2147483648");
    // 178956971 × 12 = 2147483652, just above the 32-bit limit of 2147483647; one year less gives
    // 2147483640 and fits.
    QTest::newRow("years beyond the month counter") << "10" << "10" << "178956971" << Once << true << true
                                                    << QString("Délka spoření může být nejvýše 178956970 let.");
    QTest::newRow("negative years beyond the month counter")
        << "10" << "10" << "-178956971" << Once << true << true
        << QString("Délka spoření může být nejméně -178956970 let.");
    // Inputs that fit in a double while the first step does not: 1E308 doubled at 100 % is 2E308.
    QTest::newRow("first step overflows, once") << "1E308" << "100" << "1" << Once << true << true << overflow;
    QTest::newRow("first step overflows, monthly deposits")
        << "1E308" << "10" << "1" << Monthly << true << true << overflow;
    // At 1000 % a year one month multiplies by 1 + 1000/1200, about 1.83, so -1.7E308 passes the
    // limit on the negative side.
    QTest::newRow("first step overflows, monthly crediting")
        << "-1.7E308" << "1000" << "1" << Yearly << false << false << overflow;
}

void TestCalculation::errorsLeaveTheResultAlone()
{
    QFETCH(QString, message);

    // Gives the field and TargetAmount a known value, 1000 × 1.05² = 1102.5, which the failing
    // press must leave in both.
    SetInputs("1000", "5", "24", Once, true, false);
    QCOMPARE(Calculate(), QString("1102.5"));

    SetInputsFromRow();
    QCOMPARE(PressCalculate(), message);
    QCOMPARE(Form1->Edit7->text(), QString("1102.5"));
    // QCOMPARE on doubles allows a tiny relative difference, so this does not demand equal bits.
    QCOMPARE(TargetAmount, 1102.5);

    // The window stays usable: the next press calculates normally.
    SetDefaults();
    QCOMPARE(Calculate(), QString("25.937424601"));
    QCOMPARE(TargetAmount, 25.937424601);
}

void TestCalculation::longestLengthIsAccepted()
{
    // 178956970 years are 2147483640 months; the huge rate ends the run
    // within two steps, by an error that is not the length's.
    SetInputs("10", "1E300", "178956970", Once, true, true);
    // The first step gives about 1E299 and the second would give about 1E597, far beyond a double.
    const QString message = PressCalculate();
    QVERIFY(!message.isEmpty());
    QVERIFY2(!message.startsWith("Délka"), qPrintable(message));
    // The length in months is stored even though the run ended in an error.
    QCOMPARE(PeriodMonths, 2147483640);
}

#ifdef Q_OS_WIN
void TestCalculation::separatorFollowsTheAnnouncedLocale_data()
{
    QTest::addColumn<QString>("separator");
    QTest::newRow("comma") << ",";
    QTest::newRow("point") << ".";
}

void TestCalculation::separatorFollowsTheAnnouncedLocale()
{
    QFETCH(QString, separator);
    // The setting has to be written before it is announced, since the announcement itself carries
    // no separator.
    SetUserSeparator(separator);
    AnnounceRegionalSettings();
    // A failed comparison in there returns only from the helper, so the point is still restored
    // below.
    CheckSeparatorInForce(separator);
    AnnounceLocaleChange("C.UTF-8");
}

void TestCalculation::separatorChangesOnlyWhenAnnounced()
{
    // Changes the stored setting without announcing it; the next result must still show a point.
    SetUserSeparator(QStringLiteral(","));
    QCOMPARE(Calculate(), QString("25.937424601"));
    AnnounceRegionalSettings();
    QCOMPARE(Calculate(), QString("25,937424601"));
    AnnounceLocaleChange("C.UTF-8");
    QCOMPARE(Calculate(), QString("25.937424601"));
}
#else
// LC_ALL outranks LC_NUMERIC, which outranks LANG, and an empty variable counts as not set. The
// rows about precedence give the lower-ranked variable a locale with the opposite separator, so
// reading the wrong one changes the expected character.
void TestCalculation::separatorFollowsTheAnnouncedLocale_data()
{
    QTest::addColumn<QByteArray>("all");
    QTest::addColumn<QByteArray>("numeric");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<QString>("separator");
    QTest::newRow("Czech in LC_ALL") << QByteArray("cs_CZ.UTF-8") << QByteArray() << QByteArray() << ",";
    QTest::newRow("C in LC_ALL") << QByteArray("C") << QByteArray() << QByteArray() << ".";
    QTest::newRow("English in LC_ALL") << QByteArray("en_US.UTF-8") << QByteArray() << QByteArray() << ".";
    QTest::newRow("LC_ALL before LC_NUMERIC")
        << QByteArray("en_US.UTF-8") << QByteArray("cs_CZ.UTF-8") << QByteArray("cs_CZ.UTF-8") << ".";
    QTest::newRow("LC_NUMERIC when LC_ALL is empty")
        << QByteArray("") << QByteArray("cs_CZ.UTF-8") << QByteArray("en_US.UTF-8") << ",";
    QTest::newRow("LC_NUMERIC before LANG")
        << QByteArray() << QByteArray("en_GB.UTF-8") << QByteArray("cs_CZ.UTF-8") << ".";
    QTest::newRow("LANG alone") << QByteArray() << QByteArray() << QByteArray("de_DE.UTF-8") << ",";
    QTest::newRow("nothing set") << QByteArray() << QByteArray() << QByteArray() << ".";
}

void TestCalculation::separatorFollowsTheAnnouncedLocale()
{
    QFETCH(QByteArray, all);
    QFETCH(QByteArray, numeric);
    QFETCH(QByteArray, lang);
    QFETCH(QString, separator);
    AnnounceLocaleChange(all, numeric, lang);
    CheckSeparatorInForce(separator);
    AnnounceLocaleChange("C.UTF-8");
}

void TestCalculation::separatorChangesOnlyWhenAnnounced()
{
    // Only the environment changes here, with no event sent, so the separator in force must stay a
    // point until the announcement below.
    qputenv("LC_ALL", "cs_CZ.UTF-8");
    QCOMPARE(Calculate(), QString("25.937424601"));
    AnnounceLocaleChange("cs_CZ.UTF-8");
    QCOMPARE(Calculate(), QString("25,937424601"));
    AnnounceLocaleChange("C.UTF-8");
    QCOMPARE(Calculate(), QString("25.937424601"));
}
#endif

// The Q_OBJECT class is defined in this .cpp, so the code that moc generates for it has to be
// included after the class.
SPORENI_TEST_MAIN(TestCalculation)
#include "tst_calculation.moc"
