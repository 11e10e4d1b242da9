#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include "gui/CalculationProgress.h"
#include "gui/ProgressWindow.h"

#include <QElapsedTimer>
#include <QPushButton>

#include <cmath>
#include <functional>

// How the user asks a running calculation to stop.
enum class StopRequest { Button, Escape, Close };
Q_DECLARE_METATYPE(StopRequest)

// A long loop under CalculationProgress: when the window opens, what is
// served meanwhile, and the ways the user stops it.
class TestCalculationProgress : public QObject {
    Q_OBJECT
private slots:
    void shortRunServesNothing();
    void longRunOpensWindowAndKeepsTimersGoing();
    void stopsOnRequest_data();
    void stopsOnRequest();
    void mainWindowTakesNoInput();
    void closingMainWindowStopsAndCloses();

private:
    struct Run {
        std::int64_t steps = 0;
        bool stopped = false;
        qint64 elapsedMs = 0;
        bool windowShown = false;
    };
    // Runs up to `total` steps of busy work, or until `limitMs` has passed.
    static Run Loop(std::int64_t total, qint64 limitMs = 20000);
    static ProgressWindow* OpenProgressWindow();
    static void WhenWindowOpens(std::function<void(ProgressWindow*)> action);
};

TestCalculationProgress::Run TestCalculationProgress::Loop(std::int64_t total, qint64 limitMs)
{
    Run run;
    QElapsedTimer clock;
    clock.start();
    CalculationProgress progress(Form1, total);
    volatile double sink = 1;
    for (; run.steps < total; ++run.steps) {
        sink = std::sqrt(sink + 1.0);
        if (!progress.Continue(run.steps)) {
            run.stopped = true;
            break;
        }
        if ((run.steps & 0xFFFF) == 0 && clock.elapsed() > limitMs)
            break;
    }
    run.windowShown = progress.WindowShown();
    run.elapsedMs = clock.elapsed();
    return run;
}

ProgressWindow* TestCalculationProgress::OpenProgressWindow()
{
    return Form1->findChild<ProgressWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

void TestCalculationProgress::WhenWindowOpens(std::function<void(ProgressWindow*)> action)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, action] {
        if (ProgressWindow* window = OpenProgressWindow(); window && window->isVisible()) {
            poll->stop();
            poll->deleteLater();
            action(window);
        }
    });
    poll->start(20);
}

void TestCalculationProgress::shortRunServesNothing()
{
    WindowFixture window;
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    const Run run = Loop(100000);
    QCOMPARE(run.steps, std::int64_t(100000));
    QVERIFY(!run.windowShown);
    QVERIFY2(!served, "a short calculation hands no control to the event loop");
    QCoreApplication::processEvents();
    QVERIFY(served);
}

void TestCalculationProgress::longRunOpensWindowAndKeepsTimersGoing()
{
    WindowFixture window;
    int ticks = 0;
    QObject::connect(Form1->Timer1, &TTimer::OnTimer, Form1, [&] { ++ticks; });
    QElapsedTimer clock;
    clock.start();
    qint64 openedAt = -1;
    QString label;
    WhenWindowOpens([&](ProgressWindow* progress) {
        openedAt = clock.elapsed();
        label = progress->findChild<QLabel*>()->text();
    });
    const Run run = Loop(std::int64_t(1) << 40, 1200);
    QVERIFY(!run.stopped);
    QVERIFY(run.windowShown);
    QVERIFY2(openedAt >= CalculationProgress::OpenAfterMs && openedAt < 700, qPrintable(QString::number(openedAt)));
    QCOMPARE(label, QString("Probíhá výpočet…"));
    QVERIFY2(ticks >= 5, qPrintable(QString("timer ticks during the run: %1").arg(ticks)));
    QVERIFY(!OpenProgressWindow() || !OpenProgressWindow()->isVisible());
}

void TestCalculationProgress::stopsOnRequest_data()
{
    QTest::addColumn<StopRequest>("how");
    QTest::newRow("Přerušit") << StopRequest::Button;
    QTest::newRow("Esc") << StopRequest::Escape;
    QTest::newRow("closing the progress window") << StopRequest::Close;
}

void TestCalculationProgress::stopsOnRequest()
{
    QFETCH(StopRequest, how);
    WindowFixture window;
    QElapsedTimer clock;
    qint64 requestedAt = -1;
    WhenWindowOpens([&](ProgressWindow* progress) {
        QCOMPARE(progress->StopButton()->text(), QString("Přerušit"));
        requestedAt = clock.elapsed();
        switch (how) {
        case StopRequest::Button:
            QTest::mouseClick(progress->StopButton(), Qt::LeftButton);
            break;
        case StopRequest::Escape:
            QTest::keyClick(progress, Qt::Key_Escape);
            break;
        case StopRequest::Close:
            progress->close();
            break;
        }
    });
    clock.start();
    const Run run = Loop(std::int64_t(1) << 40, 10000);
    QVERIFY(run.stopped);
    QVERIFY(requestedAt >= 0);
    QVERIFY2(clock.elapsed() - requestedAt < 250, "stops within a fraction of a second");
}

void TestCalculationProgress::mainWindowTakesNoInput()
{
    WindowFixture window;
    Form1->Memo1->SetText("edited");
    WhenWindowOpens([&](ProgressWindow* progress) {
        // "Zadání" would reload the assignment over the edit.
        QTest::mouseClick(Form1->Button2, Qt::LeftButton);
        QTest::keyClick(Form1->Memo1, Qt::Key_X);
        QTimer::singleShot(100, progress->StopButton(), &QPushButton::click);
    });
    const Run run = Loop(std::int64_t(1) << 40, 10000);
    QVERIFY(run.stopped);
    QCOMPARE(Form1->Memo1->Text(), QString("edited"));

    // Afterwards the window takes input again.
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    QCOMPARE(Form1->Memo1->Text(), QString("Zadání\r\n"));
}

void TestCalculationProgress::closingMainWindowStopsAndCloses()
{
    WindowFixture window;
    WhenWindowOpens([&](ProgressWindow*) { Form1->close(); });
    const Run run = Loop(std::int64_t(1) << 40, 10000);
    QVERIFY(run.stopped);
    QVERIFY2(Form1->isVisible(), "the window closes once the loop has returned, not inside it");
    QTRY_VERIFY_WITH_TIMEOUT(!Form1->isVisible(), 1000);
}

SPORENI_TEST_MAIN(TestCalculationProgress)
#include "tst_calculation_progress.moc"
