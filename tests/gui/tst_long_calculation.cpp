#include "CalculationInputs.h"
#include "TestMain.h"
#include "WindowFixture.h"

#include "CalculationProgress.h"
#include "ProgressWindow.h"
#include "Unit1.h"
#include "gui/TApplication.h"

#include <QPushButton>
#include <QtTest>

#include <bit>
#include <functional>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

// Calculations long enough to open the progress window: stopping them, what
// they leave behind, and that serving events changes no result.
class TestLongCalculation : public QObject {
    Q_OBJECT
private slots:
    void cleanup();
    void stoppedRunLeavesNoResult_data();
    void stoppedRunLeavesNoResult();
    void resultsDoNotDependOnTheProgressWindow_data();
    void resultsDoNotDependOnTheProgressWindow();
    void noSecondCalculationDuringARun();
    void closingTheWindowDuringARunEndsIt();
    void resultKeepsTheSeparatorOfThePress();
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
    QElapsedTimer clock;
    qint64 stoppedAt = -1;
    WhenProgressWindowOpens([&](ProgressWindow* progress) {
        stoppedAt = clock.elapsed();
        QTest::mouseClick(progress->StopButton(), Qt::LeftButton);
    });
    clock.start();
    Form1->Button1->click();
    QVERIFY2(stoppedAt >= 0, "the progress window opened");
    QVERIFY2(clock.elapsed() - stoppedAt < 250, "the run ends within a fraction of a second");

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

void TestLongCalculation::resultsDoNotDependOnTheProgressWindow_data()
{
    QTest::addColumn<DepositPeriod>("depositPeriod");
    QTest::addColumn<bool>("yearlyCrediting");
    QTest::addColumn<QString>("rate");
    QTest::newRow("once, monthly") << Once << false << "1E-5";
    QTest::newRow("yearly deposits, yearly") << Yearly << true << "1E-4";
    QTest::newRow("monthly deposits, yearly") << Monthly << true << "-1E-4";
    QTest::newRow("monthly deposits, monthly") << Monthly << false << "3E-5";
}

void TestLongCalculation::resultsDoNotDependOnTheProgressWindow()
{
    QFETCH(DepositPeriod, depositPeriod);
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
    QElapsedTimer clock;
    qint64 closedAt = -1;
    WhenProgressWindowOpens([&](ProgressWindow*) {
        closedAt = clock.elapsed();
        Form1->close();
    });
    clock.start();
    Form1->Button1->click();
    QVERIFY(closedAt >= 0);
    QVERIFY2(clock.elapsed() - closedAt < 250, "the run ends within a fraction of a second");
    QCOMPARE(Form1->Edit7->text(), QString());
    QTRY_VERIFY_WITH_TIMEOUT(!Form1->isVisible(), 1000);
}

void TestLongCalculation::resultKeepsTheSeparatorOfThePress()
{
    // The inputs are read with the separator of the moment of the press; a
    // locale announced while the run serves events must not switch the
    // result to another one.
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
    const QString shown = Form1->Edit7->text();
    const QChar separatorAfter = QChar(Application->Settings().DecimalSeparator);
    announce(previousLocale);
    QVERIFY(announced);
    QCOMPARE(separatorAfter, QChar(','));
    QVERIFY2(shown.contains('.') && !shown.contains(','), qPrintable(shown));
}

SPORENI_TEST_MAIN(TestLongCalculation)
#include "tst_long_calculation.moc"
