#include "CalculationInputs.h"
#include "ProcessUsage.h"
#include "TestMain.h"
#include "WindowFixture.h"

#include "CalculationProgress.h"
#include "ProgressWindow.h"
#include "StaleResultNote.h"
#include "Unit1.h"
#include "gui/TApplication.h"

#include <QAccessible>
#include <QPushButton>
#include <QSignalBlocker>
#include <QtTest>

#include <algorithm>
#include <bit>
#include <functional>
#include <utility>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

// Calculations long enough to open the progress window: stopping them, what
// they leave behind, and that the window's serving events meanwhile changes
// no result.
class TestLongCalculation : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void stoppedRunLeavesNoResult_data();
    void stoppedRunLeavesNoResult();
    void stoppedRunMarksTheResultAsNotTheInputs_data();
    void stoppedRunMarksTheResultAsNotTheInputs();
    void onlyAFreshKeyPressStops();
    void resultsDoNotDependOnTheProgressWindow_data();
    void resultsDoNotDependOnTheProgressWindow();
    void errorPastTheChartShowsTheBox_data();
    void errorPastTheChartShowsTheBox();
    void noSecondCalculationDuringARun();
    void closingTheWindowDuringARunEndsIt();
    void resultKeepsTheSeparatorOfThePress_data();
    void resultKeepsTheSeparatorOfThePress();
    void runNearTheChartScalesEdgeCostsAsMuchAsOneInside();
};

void TestLongCalculation::cleanup()
{
    CalculationProgress::OpenAfterMs = 300;
    CalculationProgress::ServeAfterMs = 30;
}

void TestLongCalculation::stoppedRunLeavesNoResult_data()
{
    QTest::addColumn<QString>("length");
    QTest::addColumn<bool>("inYears");
    QTest::newRow("2147483647 months") << "2147483647" << false;
    QTest::newRow("178956970 years") << "178956970" << true;
}

void TestLongCalculation::stoppedRunLeavesNoResult()
{
    QFETCH(QString, length);
    QFETCH(bool, inYears);
    WindowFixture window;
    ErrorBoxWatcher boxes;
    Form1->Button1->click(); // the defaults, for a result to keep
    const QString shown = Form1->Edit7->text();
    const double target = TargetAmount;
    QCOMPARE(shown, QString("25.937424601"));

    // A deposit of 100000 a month at no interest climbs one row per step.
    SetInputs("100000", "0", length, Monthly, false, inYears);
    qint64 stoppedAtCpuMs = -1;
    WhenProgressWindowOpens([&](ProgressWindow* progress) {
        stoppedAtCpuMs = ProcessCpuMs();
        QTest::mouseClick(progress->StopButton(), Qt::LeftButton);
    });
    Form1->Button1->click();
    QVERIFY2(stoppedAtCpuMs >= 0, "the progress window opened");
    // Processor time, which a busy machine does not stretch as it does the
    // wall clock; the run sees the stop after its stretch of steps.
    const qint64 afterStopCpuMs = ProcessCpuMs() - stoppedAtCpuMs;
    QVERIFY2(afterStopCpuMs < 250, qPrintable(QString("the run went on for %1 ms").arg(afterStopCpuMs)));

    QCOMPARE(Form1->Edit7->text(), shown);
    QCOMPARE(std::bit_cast<quint64>(TargetAmount), std::bit_cast<quint64>(target));
    QVERIFY(boxes.Boxes().isEmpty());
    QVERIFY(!Form1->findChild<ProgressWindow*>(QString(), Qt::FindDirectChildrenOnly));
    // The points drawn before the stop stay: steps 1 to 199 stand on rows 199 to 1.
    const QImage chart = Form1->Image1->Picture();
    for (int step : {1, 100, 199})
        QCOMPARE(chart.pixel(50 + step, 200 - step), qRgb(255, 0, 0));
    QVERIFY(PlotStep > 1000);

    // The next calculation is a normal one.
    SetInputs("10", "10", "10", Once, true, true);
    Form1->Button1->click();
    QCOMPARE(Form1->Edit7->text(), QString("25.937424601"));
}

enum class AfterStop { Calculation, TypedDeposit, ChosenCrediting };
Q_DECLARE_METATYPE(AfterStop)

void TestLongCalculation::stoppedRunMarksTheResultAsNotTheInputs_data()
{
    QTest::addColumn<AfterStop>("after");
    QTest::newRow("the next completed calculation") << AfterStop::Calculation;
    QTest::newRow("a digit typed into Vklad") << AfterStop::TypedDeposit;
    QTest::newRow("yearly crediting chosen") << AfterStop::ChosenCrediting;
}

// The result box keeps the previous inputs' result after a stop; a note
// beside it, which a reader hears with the box, says that it is not the
// result of the inputs shown, until they change or a calculation completes.
void TestLongCalculation::stoppedRunMarksTheResultAsNotTheInputs()
{
    QFETCH(AfterStop, after);
    WindowFixture window;
    Form1->Button1->click();
    QCOMPARE(Form1->Edit7->text(), QString("25.937424601"));
    const QImage unmarked = Form1->grab().toImage();

    // Stopped as soon as the progress window shows, a run too long to end
    // before the stop lands.
    SetInputs("20", "0", "2000000000", Monthly, false, false);
    WhenProgressWindowOpens([](ProgressWindow* progress) { QTest::keyClick(progress->StopButton(), Qt::Key_Space); });
    CalculationProgress::OpenAfterMs = 0;
    Form1->Button1->setFocus();
    QTest::keyClick(Form1->Button1, Qt::Key_Space);
    CalculationProgress::OpenAfterMs = 300;
    QCOMPARE(Form1->Edit7->text(), QString("25.937424601"));

    const StaleResultNote* note = StaleResultNote::Of(Form1);
    QVERIFY(note && note->isVisible());
    QCOMPARE(note->text(), QString("Předchozí výsledek"));
    // Beside the box, over its caption's row, inside the window and over no
    // other control, its text shown whole.
    const QRect place = note->geometry();
    QVERIFY(Form1->rect().contains(place));
    QVERIFY(place.left() > Form1->Label5->geometry().right());
    QVERIFY(place.right() <= Form1->Edit7->geometry().right());
    QCOMPARE(place.bottom() + 1 <= Form1->Edit7->y(), true);
    for (const QWidget* control : Form1->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (control != note && control->isVisible())
            QVERIFY2(!control->geometry().intersects(place), qPrintable(control->objectName()));
    QVERIFY(note->fontMetrics().horizontalAdvance(note->text()) <= place.width());
    QVERIFY(Form1->grab().toImage() != unmarked);
    // What a reader reads with the result box.
    QAccessibleInterface* result = QAccessible::queryAccessibleInterface(Form1->Edit7);
    QVERIFY(result->text(QAccessible::Description).startsWith("Předchozí výsledek"));
    QVERIFY(QAccessible::queryAccessibleInterface(const_cast<StaleResultNote*>(note))->text(QAccessible::Name)
            == "Předchozí výsledek");

    switch (after) {
    case AfterStop::Calculation: {
        // A run short enough to complete. The length is changed behind the
        // note's back, which any change of an input would take away, so
        // that only the completed calculation is left to do it.
        {
            const QSignalBlocker unheard(Form1->Edit3);
            Form1->Edit3->setText("3000000");
        }
        QVERIFY(note->isVisible());
        Form1->Button1->click();
        QCOMPARE(Form1->Edit7->text(), QString("60000000"));
        break;
    }
    case AfterStop::TypedDeposit:
        QTest::keyClick(Form1->Edit1, Qt::Key_5);
        break;
    case AfterStop::ChosenCrediting:
        QTest::mouseClick(Form1->RadioButton4, Qt::LeftButton, Qt::NoModifier, QPoint(6, 8));
        QVERIFY(Form1->RadioButton4->isChecked());
        break;
    }
    QVERIFY(!note->isVisible());
    QCOMPARE(result->text(QAccessible::Description), QString());
    QCOMPARE(Form1->grab().toImage().copy(place), unmarked.copy(place));
}

// Autorepeat of a Space held since before the progress window came does not
// press "Přerušit", which has the focus; a fresh press does.
void TestLongCalculation::onlyAFreshKeyPressStops()
{
    WindowFixture window;
    SetInputs("10", "0", "2147483647", Monthly, false, false);
    bool runningAfterRepeats = false;
    WhenProgressWindowOpens([&](ProgressWindow* progress) {
        QPushButton* stop = progress->StopButton();
        // The first press went to the main window; the window sees only
        // the repeats and the release.
        for (const auto& [key, text] : {std::pair{Qt::Key_Space, " "}, std::pair{Qt::Key_Return, "\r"}}) {
            for (int repeat = 0; repeat < 5; ++repeat) {
                QKeyEvent repeated(QEvent::KeyPress, key, Qt::NoModifier, text, true);
                QCoreApplication::sendEvent(stop, &repeated);
                QKeyEvent released(QEvent::KeyRelease, key, Qt::NoModifier, text, true);
                QCoreApplication::sendEvent(stop, &released);
            }
            QKeyEvent released(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QCoreApplication::sendEvent(stop, &released);
        }
        runningAfterRepeats = !progress->StopRequested();
        QTimer::singleShot(50, stop, [stop] { QTest::keyClick(stop, Qt::Key_Space); });
    });
    Form1->Button1->click();
    QVERIFY(runningAfterRepeats);
    QCOMPARE(Form1->Edit7->text(), QString());
}

void TestLongCalculation::resultsDoNotDependOnTheProgressWindow_data()
{
    QTest::addColumn<DepositButton>("depositPeriod");
    QTest::addColumn<bool>("yearlyCrediting");
    QTest::addColumn<QString>("rate");
    QTest::newRow("once, monthly") << Once << false << "1E-5";
    QTest::newRow("yearly deposits, yearly") << Yearly << true << "1E-4";
    QTest::newRow("monthly deposits, yearly") << Monthly << true << "-1E-4";
    QTest::newRow("monthly deposits, monthly") << Monthly << false << "3E-5";
}

void TestLongCalculation::resultsDoNotDependOnTheProgressWindow()
{
    QFETCH(DepositButton, depositPeriod);
    QFETCH(bool, yearlyCrediting);
    QFETCH(QString, rate);
    WindowFixture window;
    SetInputs("100000", rate, "24000000", depositPeriod, yearlyCrediting, false);

    struct Outcome {
        QString shown;
        quint64 target;
        QImage chart;
        bool served;
    };
    const auto calculate = [] {
        bool served = false;
        QTimer::singleShot(0, [&] { served = true; });
        Form1->Button1->click();
        const Outcome outcome{Form1->Edit7->text(), std::bit_cast<quint64>(TargetAmount),
                              Form1->Image1->Picture().copy(), served};
        QCoreApplication::processEvents();
        return outcome;
    };

    CalculationProgress::OpenAfterMs = 1000000;
    CalculationProgress::ServeAfterMs = 1000000;
    const Outcome quiet = calculate();
    QVERIFY(!quiet.served);
    CalculationProgress::OpenAfterMs = 0;
    const Outcome served = calculate();
    QVERIFY2(served.served, "events were served during the run");

    QVERIFY(!quiet.shown.isEmpty());
    QCOMPARE(served.shown, quiet.shown);
    QCOMPARE(served.target, quiet.target);
    QCOMPARE(served.chart, quiet.chart);
}

void TestLongCalculation::errorPastTheChartShowsTheBox_data()
{
    QTest::addColumn<DepositButton>("depositPeriod");
    QTest::addColumn<QString>("deposit");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<qint64>("failingStep");
    // Deposits of 2^56 at no interest add up exactly, and step k leaves
    // k x 2^56: the first balance whose row no longer fits 64 bits is
    // 2^63 x 100000, at step 2^7 x 100000.
    QTest::newRow("monthly deposits reach the edge exactly")
        << Monthly << "72057594037927936" << "0" << qint64(12'800'000);
    // Interest alone carries 1E23 past the edge some millions of steps on.
    QTest::newRow("interest carries the balance past the edge") << Once << "1E23" << "0.00053" << qint64(-1);
}

// A balance beyond the chart's scale on the run's thread reaches the window
// as the error box, the same with the progress window open or not: the
// result box keeps its result, the chart what it drew, and the balance and
// the step number are the failing step's.
void TestLongCalculation::errorPastTheChartShowsTheBox()
{
    QFETCH(DepositButton, depositPeriod);
    QFETCH(QString, deposit);
    QFETCH(QString, rate);
    QFETCH(qint64, failingStep);
    WindowFixture window;
    Form1->Button1->click(); // the defaults, for a result to keep
    const QString kept = Form1->Edit7->text();
    SetInputs(deposit, rate, "100000000", depositPeriod, false, false);

    struct Outcome {
        QList<ErrorBoxWatcher::Box> boxes;
        QString shown;
        quint64 balance;
        std::int32_t plotStep;
        QImage chart;
        QString summary;
    };
    const auto calculate = []() -> Outcome {
        ErrorBoxWatcher boxes;
        Form1->Button1->click();
        // The box shows once the handler has thrown, and closes at once.
        static_cast<void>(QTest::qWaitFor([&] { return !boxes.Boxes().isEmpty(); }, 5000));
        return Outcome{boxes.Boxes(),
                       Form1->Edit7->text(),
                       std::bit_cast<quint64>(Balance),
                       PlotStep,
                       Form1->Image1->Picture().copy(),
                       Form1->Image1->Summary()};
    };
    CalculationProgress::OpenAfterMs = 1000000;
    CalculationProgress::ServeAfterMs = 1000000;
    const Outcome quiet = calculate();
    CalculationProgress::OpenAfterMs = 0;
    CalculationProgress::ServeAfterMs = 30;
    bool windowOpened = false;
    WhenProgressWindowOpens([&](ProgressWindow*) { windowOpened = true; });
    const Outcome served = calculate();
    QVERIFY(windowOpened);

    for (const Outcome& outcome : {quiet, served}) {
        QCOMPARE(outcome.boxes.size(), 1);
        QCOMPARE(outcome.boxes.first().text, QString("Invalid floating point operation."));
        QCOMPARE(outcome.shown, kept);
        QVERIFY(outcome.summary.startsWith("Výpočet skončil chybou. "));
        QVERIFY2(std::bit_cast<double>(outcome.balance) >= 0x1p63 * 100000, qPrintable(outcome.summary));
        QVERIFY(outcome.plotStep > Form1->Image1->width());
    }
    if (failingStep > 0) {
        QCOMPARE(qint64(quiet.plotStep), failingStep);
        QCOMPARE(std::bit_cast<double>(quiet.balance), double(failingStep) * 0x1p56);
    }
    QCOMPARE(served.balance, quiet.balance);
    QCOMPARE(served.plotStep, quiet.plotStep);
    QCOMPARE(served.chart, quiet.chart);
    QCOMPARE(served.summary, quiet.summary);
    QVERIFY(!Form1->findChild<ProgressWindow*>(QString(), Qt::FindDirectChildrenOnly));
}

void TestLongCalculation::noSecondCalculationDuringARun()
{
    WindowFixture window;
    ErrorBoxWatcher boxes;
    SetInputs("10", "0", "2147483647", Monthly, false, false);
    int presses = 0;
    WhenProgressWindowOpens([&](ProgressWindow* progress) {
        // A short calculation, were it let through, would finish at once and
        // fill the result box.
        Form1->Edit3->setText("12");
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
        Form1->Button1->setFocus();
        QTest::keyClick(Form1->Button1, Qt::Key_Space);
        presses = 2;
        QTimer::singleShot(50, progress, [progress] { QTest::keyClick(progress, Qt::Key_Escape); });
    });
    Form1->Button1->click();
    QCOMPARE(presses, 2);
    QCOMPARE(Form1->Edit7->text(), QString());
    QVERIFY(boxes.Boxes().isEmpty());
}

void TestLongCalculation::closingTheWindowDuringARunEndsIt()
{
    WindowFixture window;
    SetInputs("10", "0", "2147483647", Monthly, false, false);
    qint64 closedAtCpuMs = -1;
    WhenProgressWindowOpens([&](ProgressWindow*) {
        closedAtCpuMs = ProcessCpuMs();
        Form1->close();
    });
    Form1->Button1->click();
    QVERIFY(closedAtCpuMs >= 0);
    const qint64 afterCloseCpuMs = ProcessCpuMs() - closedAtCpuMs;
    QVERIFY2(afterCloseCpuMs < 250, qPrintable(QString("the run went on for %1 ms").arg(afterCloseCpuMs)));
    QCOMPARE(Form1->Edit7->text(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!Form1->isVisible(), 1000);
}

void TestLongCalculation::resultKeepsTheSeparatorOfThePress_data()
{
    // Where a number of the press is shown: the result box, or in the
    // chart's summary the balance after its first step or after its last.
    QTest::addColumn<QString>("shownIn");
    QTest::newRow("result box") << "Edit7";
    QTest::newRow("chart's summary, first balance") << "po prvním ([^;]*), po posledním";
    QTest::newRow("chart's summary, last balance") << "po posledním ([^;]*);";
}

void TestLongCalculation::resultKeepsTheSeparatorOfThePress()
{
    // The inputs are read with the separator of the moment of the press; a
    // locale announced while the run serves events must not switch the
    // result, nor the chart's words about it, to another one.
    QFETCH(QString, shownIn);
    WindowFixture window;
    const QByteArray previousLocale = qgetenv("LC_ALL");
    const auto announce = [](const QByteArray& locale) {
#ifdef Q_OS_WIN
        // Windows keeps the number format in the user's regional settings.
        const wchar_t* separator = locale.startsWith("cs_CZ") ? L"," : L".";
        QVERIFY(::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator));
#else
        qputenv("LC_ALL", locale);
#endif
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(Application, &change);
    };
    announce("C.UTF-8");
    SetInputs("100000", "1E-5", "24000000", Once, false, false);
    CalculationProgress::OpenAfterMs = 0;
    bool announced = false;
    WhenProgressWindowOpens([&](ProgressWindow*) {
        announce("cs_CZ.UTF-8");
        announced = true;
    });
    Form1->Button1->click();
    QString shown = Form1->Edit7->text();
    const QString summary = Form1->Image1->Summary();
    const QChar separatorAfter = QChar(Application->Settings().DecimalSeparator);
    announce(previousLocale);
    QVERIFY(announced);
    QCOMPARE(separatorAfter, QChar(','));
    if (shownIn != "Edit7") {
        const QRegularExpressionMatch number = QRegularExpression(shownIn).match(summary);
        QVERIFY2(number.hasMatch(), qPrintable(summary));
        shown = number.captured(1);
    }
    QVERIFY2(shown.contains('.') && !shown.contains(','), qPrintable(shown));
}

// A balance that stays between 9.2E23 and the chart scale's edge (about
// 9.2234E23) is tested at every step, and that test must cost next to
// nothing: the same run just inside 9.2E23, which needs no test at all,
// sets the pace. Processor time, the least of three runs each.
void TestLongCalculation::runNearTheChartScalesEdgeCostsAsMuchAsOneInside()
{
    WindowFixture window;
    ErrorBoxWatcher boxes;
    const auto cost = [](const QString& deposit) {
        // At no interest the once mode keeps the deposit as the balance.
        SetInputs(deposit, "0", "20000000", Once, false, false);
        qint64 least = -1;
        for (int run = 0; run < 3; ++run) {
            const qint64 start = ProcessCpuMs();
            Form1->Button1->click();
            const qint64 spent = ProcessCpuMs() - start;
            least = least < 0 ? spent : std::min(least, spent);
        }
        return least;
    };
    const qint64 inside = cost("9.1E23");
    QCOMPARE(Form1->Edit7->text(), QString("9.1E23"));
    const qint64 nearEdge = cost("9.223E23");
    QCOMPARE(Form1->Edit7->text(), QString("9.223E23"));
    QVERIFY(boxes.Boxes().isEmpty());
    qInfo("20000000 steps: %lld ms of processor time just inside 9.2E23, %lld ms near the edge", inside, nearEdge);
    QVERIFY2(nearEdge < 2 * inside + 50, qPrintable(QString("%1 ms against %2 ms").arg(nearEdge).arg(inside)));
}

SPORENI_TEST_MAIN(TestLongCalculation)
#include "tst_long_calculation.moc"
