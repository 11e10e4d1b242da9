/*
 * Drives the target-amount dialog of a live main window through its menu, fields, keys and
 * buttons, and checks its answers against what the window itself calculates. A test sets the
 * separator where it matters, fills the main window's fields, opens the dialog from the chart's
 * menu, and lets a search run to its end before reading the answer text. The global Form1 is
 * shared by the helpers and tests, so a window must exist before any of them run; init and cleanup
 * give each data row its own. Separator and progress delay outlive a row, which is why cleanup
 * resets both.
 */
#include "CalculationInputs.h"
#include "TestMain.h"
#include "WindowFixture.h"

#include "ChartMenu.h"
#include "ProgressWindow.h"
#include "TargetDialog.h"
#include "Unit1.h"
#include "gui/TApplication.h"

#include <QAccessible>
#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#ifdef Q_OS_WIN
#include <QAbstractEventDispatcher>
#include <qt_windows.h>
#endif

// Lets QtTest keep the enum in a data column and hand it back through QFETCH.
Q_DECLARE_METATYPE(SoughtInput)

// The dialog that finds what to put in to reach a target amount, driven as a
// user drives it: from the chart's menu, by keys, and on to "Výpočet".
class TestTargetAmount : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void useShowsTheReachedResult_data();
    void useShowsTheReachedResult();
    void noAnswerSaysWhy_data();
    void noAnswerSaysWhy();
    void byKeysAlone();
    void stopLeavesTheDialogAsItWas();

private:
    // Owned from init to cleanup. The tests don't use this pointer; they reach the window through
    // Form1.
    WindowFixture* window_ = nullptr;
};

namespace {

#ifdef Q_OS_WIN
// The separator as the user sets it in the regional settings, announced as
// Windows announces it.
void UseSeparator(const QString& separator)
{
    // This changes the setting of the user account running the test, not just of this process, so
    // cleanup has to put a point back.
    QVERIFY(
        ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, reinterpret_cast<const wchar_t*>(separator.utf16())));
    static const wchar_t intl[] = L"intl";
    MSG message{};
    message.message = WM_SETTINGCHANGE;
    message.lParam = reinterpret_cast<LPARAM>(intl);
    qintptr result = 0;
    // The message goes straight to the application's native event filters under the type name Qt
    // uses for Windows messages; it is not posted to any window.
    QAbstractEventDispatcher::instance()->filterNativeEvent("windows_generic_MSG", &message, &result);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}
#else
void UseSeparator(const QString& separator)
{
    // LC_ALL outranks LANG and the other LC_ variables, so the result doesn't depend on the
    // machine's own locale. Anything but a comma selects the point.
    qputenv("LC_ALL", separator == u"," ? "cs_CZ.UTF-8" : "C.UTF-8");
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(Application, &change);
}
#endif

// Returns null when the menu item is disabled. The dialog is fetched right after the trigger, so
// it has to exist by the time the action returns.
TargetDialog* OpenDialog()
{
    ChartMenu* menu = ChartMenu::Of(Form1);
    if (!menu->TargetAction()->isEnabled())
        return nullptr;
    menu->TargetAction()->trigger();
    return menu->Target();
}

// Presses "Dopočítat" and waits for the search to end.
QString Find(TargetDialog* dialog)
{
    QTest::mouseClick(dialog->FindButton(), Qt::LeftButton);
    // The search ends while events are being processed, so the wait must keep the event loop
    // running. After a minute a text no row expects comes back, and the caller's comparison fails
    // with it in view.
    if (!QTest::qWaitFor([dialog] { return !dialog->Searching(); }, 60000))
        return QStringLiteral("(still searching)");
    return dialog->AnswerView()->toPlainText();
}

// The numbers that follow "výsledek" in the answer, line by line.
QStringList Results(const QString& answer)
{
    QStringList results;
    // The full stop that ends the sentence stays outside the capture although \S+ could swallow
    // it: "výsledek 250000.5." gives 250000.5. A result followed by more text on its line is not
    // found.
    static const QRegularExpression result(QStringLiteral("výsledek (\\S+)\\.$"), QRegularExpression::MultilineOption);
    for (const QRegularExpressionMatch& match : result.globalMatch(answer))
        results << match.captured(1);
    return results;
}

TEdit* FieldOf(SoughtInput sought)
{
    return sought == SoughtInput::Deposit ? Form1->Edit1 : sought == SoughtInput::Rate ? Form1->Edit2 : Form1->Edit3;
}

double Read(const QString& shown, const QString& separator)
{
    return QString(shown).replace(separator, QStringLiteral(".")).toDouble();
}

} // namespace

void TestTargetAmount::init()
{
    window_ = new WindowFixture;
}

// Also runs after a failed row, so a test that stops halfway can't pass its separator or its zero
// progress delay on to the next.
void TestTargetAmount::cleanup()
{
    delete window_;
    window_ = nullptr;
    UseSeparator(QStringLiteral("."));
    TargetDialog::ProgressAfterMs = 300;
}

void TestTargetAmount::useShowsTheReachedResult_data()
{
    // Rows are filled in the order the columns were added, so these shared ones (deposit, rate,
    // length, period, yearly crediting, length in years) must come before the three below. Each
    // row leaves the sought field empty.
    AddInputColumns();
    QTest::addColumn<SoughtInput>("sought");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QString>("target");

    QTest::newRow("deposit, monthly, comma")
        << "" << "3,5" << "20" << Monthly << false << true << SoughtInput::Deposit << "," << "1 000 000";
    QTest::newRow("deposit, once, point")
        << "" << "2.25" << "30" << Once << true << true << SoughtInput::Deposit << "." << "250000.5";
    QTest::newRow("rate, yearly deposits, comma")
        << "12000" << "" << "15" << Yearly << true << true << SoughtInput::Rate << "," << "300 000,25";
    QTest::newRow("rate, once, months, point")
        << "1000" << "" << "130" << Once << false << false << SoughtInput::Rate << "." << "2000";
    // 30 months hold two whole years; the other six months earn nothing under yearly crediting.
    // This row and the next are the ones whose answer must carry the remark about whole years.
    QTest::newRow("deposit, 30 months, yearly crediting, comma")
        << "" << "1,5" << "30" << Yearly << true << false << SoughtInput::Deposit << "," << "12 345";
    QTest::newRow("length in months, yearly crediting, comma")
        << "500" << "4,2" << "" << Monthly << true << false << SoughtInput::Length << "," << "100000";
    QTest::newRow("length in years, monthly crediting, point")
        << "10000" << "6.5" << "" << Once << false << true << SoughtInput::Length << "." << "2.5E5";
}

// The answer goes into its field and "Výpočet" shows the result the dialog
// said it reaches; one unit less, typed by hand, falls short as it said.
void TestTargetAmount::useShowsTheReachedResult()
{
    QFETCH(QString, separator);
    QFETCH(SoughtInput, sought);
    QFETCH(QString, target);
    QFETCH(bool, yearlyCrediting);
    QFETCH(bool, inYears);
    // Has to come before the inputs are filled in, as rows such as "3,5" are numbers only under
    // their own separator.
    UseSeparator(separator);
    SetInputsFromRow();
    // The sought field is what the search replaces, so unreadable text in it must not stop the
    // search.
    FieldOf(sought)->setText(QStringLiteral("neplatné"));
    TargetDialog* dialog = OpenDialog();
    QVERIFY(dialog);
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Cílová částka"));
    QCOMPARE(dialog->parentWidget(), Form1);
    dialog->TargetEdit()->setText(target);
    dialog->Choice(sought)->setChecked(true);
    const QString answer = Find(dialog);
    const QStringList results = Results(answer);
    // The first result belongs to the value found, the second to the value one unit less.
    QVERIFY2(results.size() == 2, qPrintable(answer));
    QVERIFY(dialog->UseButton()->isEnabled());
    // Months short of a whole year count for nothing where interest is
    // credited yearly, and the answer says so.
    QCOMPARE(answer.contains(QStringLiteral("z délky v měsících počítají jen celé roky")), yearlyCrediting && !inYears);

    QTest::mouseClick(dialog->UseButton(), Qt::LeftButton);
    // Read without waiting: by the end of the click the value must be in its field and the
    // calculation done.
    QCOMPARE(Form1->Edit7->text(), results[0]);
    const double targetValue = Read(QString(target).remove(u' '), separator);
    QVERIFY(Read(Form1->Edit7->text(), separator) >= targetValue);
    const QString used = FieldOf(sought)->text();
    QVERIFY2(answer.contains(used), qPrintable(used));
    // The value written into the field must use the separator in force, never the other one.
    QVERIFY(!used.contains(separator == u"," ? u'.' : u','));

    // The value one unit less, as the answer's second line names it.
    const QString shortOf = answer.section(u'\n', 1, 1).section(QStringLiteral(", o "), 0, 0);
    // Takes the number at the end of the text, with or without one unit word: "11 měsíců" gives
    // 11. The number must not be grouped, since "1 234" would be taken as 1 with the unit 234.
    static const QRegularExpression value(QStringLiteral("(-?[0-9]+(?:[.,][0-9]+)?)(?: \\S+)?$"));
    const QRegularExpressionMatch match = value.match(shortOf);
    QVERIFY2(match.hasMatch(), qPrintable(shortOf));
    FieldOf(sought)->setText(match.captured(1));
    QCOMPARE(PressCalculate(), QString());
    QCOMPARE(Form1->Edit7->text(), results[1]);
    // Together with the check above for at least the target, this proves the answer is the
    // smallest step that reaches it: one unit less is strictly below.
    QVERIFY(Read(Form1->Edit7->text(), separator) < targetValue);
}

void TestTargetAmount::noAnswerSaysWhy_data()
{
    AddInputColumns();
    QTest::addColumn<SoughtInput>("sought");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("message");

    // Spaces alone count as an empty target.
    QTest::newRow("empty target") << "10" << "10" << "10" << Once << true << true << SoughtInput::Deposit << "  "
                                  << "Zadejte cílovou částku.";
    QTest::newRow("negative target") << "10" << "10" << "10" << Once << true << true << SoughtInput::Deposit << "-5"
                                     << "Cílová částka nesmí být záporná.";
    QTest::newRow("not a number") << "10" << "10" << "10" << Once << true << true << SoughtInput::Deposit << "1,2,3"
                                  << "Cílová částka „1,2,3“ není číslo. Zapište ji například jako 1 000 000 nebo 2,5.";
    // The empty deposit is the sought field and goes unmentioned; only the rate, which the search
    // needs, is reported.
    QTest::newRow("rate unreadable") << "" << "x" << "10" << Once << true << true << SoughtInput::Deposit << "100"
                                     << "Údaje hlavního okna nelze přečíst: 'x' is not a valid floating point value.";
    // The trailing space is deliberate: it makes the length unreadable as an integer, and the
    // message quotes it.
    QTest::newRow("length unreadable") << "10" << "" << "12 " << Once << true << true << SoughtInput::Rate << "100"
                                       << "Údaje hlavního okna nelze přečíst: ''12 '' is not a valid integer value.";
    // Without interest a single deposit of 1000 stays 1000 however long it is kept, so 1001 is out
    // of reach.
    QTest::newRow("one-time deposit at 0 %")
        << "1000" << "0" << "" << Once << false << false << SoughtInput::Length << "1001"
        << "Cílové částky 1001 nedosáhne žádná hodnota pole „Délka spoření“.";
    // The target itself lies above the chart's limit of about 9,22E23, so any deposit large enough
    // would make the calculation fail.
    QTest::newRow("beyond the chart's scale")
        << "" << "5" << "10" << Monthly << false << true << SoughtInput::Deposit << "1E24"
        << "Hodnoty pole „Vklad“, které by cílové částky 1E24 dosáhly, vedou k chybě výpočtu: zůstatek by přesáhl "
           "rozsah grafu (asi 9,22E23) nebo rozsah čísel.";
}

void TestTargetAmount::noAnswerSaysWhy()
{
    QFETCH(SoughtInput, sought);
    QFETCH(QString, target);
    QFETCH(QString, message);
    SetInputsFromRow();
    TargetDialog* dialog = OpenDialog();
    dialog->TargetEdit()->setText(target);
    dialog->Choice(sought)->setChecked(true);
    // The whole answer is compared, so nothing may stand before or after the message. With no
    // value found there is nothing to put in, and the button must stay disabled.
    QCOMPARE(Find(dialog), message);
    QVERIFY(!dialog->UseButton()->isEnabled());
}

// The menu item by its letter, Return finds, Tab reaches the answer, whose
// label names it, and Escape closes.
void TestTargetAmount::byKeysAlone()
{
    SetInputs("10", "10", "", Monthly, false, true);
    ChartMenu* menu = ChartMenu::Of(Form1);
    QCOMPARE(menu->TargetAction()->text(), QStringLiteral("&Dopočítat k cílové částce…"));
    Form1->Image1->setFocus();
    QTest::keyClick(Form1->Image1, Qt::Key_Menu);
    QTRY_VERIFY(menu->Menu()->isVisible());
    QTest::keyClick(menu->Menu(), Qt::Key_D);
    QTRY_VERIFY(menu->Target() && menu->Target()->isVisible());
    TargetDialog* dialog = menu->Target();
    // The keys that follow are meant for the target field, so the dialog must have given it the
    // focus on opening.
    QTRY_COMPARE(QApplication::focusWidget(), dialog->TargetEdit());

    QTest::keyClicks(dialog->TargetEdit(), QStringLiteral("5 000"));
    QTest::keyClick(dialog->TargetEdit(), Qt::Key_K, Qt::AltModifier);
    QTRY_VERIFY(dialog->Choice(SoughtInput::Length)->isChecked());
    // Sent to whichever widget has the focus after Alt+K, since Return must start the search from
    // there too.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(!dialog->Searching());
    const QString answer = dialog->AnswerView()->toPlainText();
    QVERIFY2(answer.startsWith(QStringLiteral("Délka spoření ")), qPrintable(answer));
    // The target typed as "5 000" is repeated without its space.
    QVERIFY2(answer.contains(QStringLiteral(" dosáhne cílové částky 5000: výsledek ")), qPrintable(answer));

    QAccessibleInterface* target = QAccessible::queryAccessibleInterface(dialog->TargetEdit());
    QCOMPARE(target->text(QAccessible::Name), QStringLiteral("Cílová částka:"));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(dialog->AnswerView());
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("Odpověď:"));
    QVERIFY(view->state().readOnly);
    QVERIFY(view->state().focusable);
    // A screen reader must get the full answer through the text interface, not just the label's
    // name.
    QCOMPARE(view->textInterface()->text(0, view->textInterface()->characterCount()), answer);

    // Alt+O is the key that moves the focus to the answer here. Escape must then close the dialog
    // even from inside the read-only text.
    QTest::keyClick(dialog->TargetEdit(), Qt::Key_O, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), dialog->AnswerView());
    QTest::keyClick(dialog->AnswerView(), Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
}

// A search long enough for the progress window; "Přerušit" ends it, the
// answer of the search before stays, and so does the window's result.
void TestTargetAmount::stopLeavesTheDialogAsItWas()
{
    // A deposit of 1 each month at no interest makes the balance equal the number of months: a
    // target of 12 takes 12 months, and one of 2 000 000 000 takes long enough to interrupt.
    SetInputs("1", "0", "", Monthly, false, false);
    TargetDialog* dialog = OpenDialog();
    dialog->TargetEdit()->setText(QStringLiteral("12"));
    dialog->Choice(SoughtInput::Length)->setChecked(true);
    const QString before = Find(dialog);
    QVERIFY2(before.startsWith(QStringLiteral("Délka spoření 12 měsíců")), qPrintable(before));
    QVERIFY(dialog->UseButton()->isEnabled());

    // Set only after the first search, so that the progress window comes up at once for the
    // second.
    TargetDialog::ProgressAfterMs = 0;
    dialog->TargetEdit()->setText(QStringLiteral("2 000 000 000"));
    // Find is not used here because it would wait for the end of the search that is to be
    // interrupted.
    QTest::mouseClick(dialog->FindButton(), Qt::LeftButton);
    QTRY_VERIFY(dialog->Progress() && dialog->Progress()->isVisible());
    QVERIFY(dialog->Searching());
    QTest::mouseClick(dialog->Progress()->StopButton(), Qt::LeftButton);
    QTRY_VERIFY(!dialog->Searching());
    QVERIFY(!dialog->Progress());
    QCOMPARE(dialog->AnswerView()->toPlainText(), before);
    QVERIFY(dialog->UseButton()->isEnabled());
}

SPORENI_TEST_MAIN(TestTargetAmount)
#include "tst_target_amount.moc"
