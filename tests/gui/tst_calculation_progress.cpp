#include "CalculationInputs.h"
#include "ProcessUsage.h"
#include "TestMain.h"
#include "Unit1.h"
#include "WindowFixture.h"

#include "CalculationProgress.h"
#include "ProgressWindow.h"
#include "gui/Announcer.h"
#include "gui/EventBinding.h"
#include "gui/InputHold.h"
#include "gui/TApplication.h"
#include "gui/TMemo.h"
#include "gui/TTimer.h"

#include <QAccessible>
#include <QAction>
#include <QDial>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTextDocument>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <ctime>
#include <functional>
#include <optional>
#include <thread>

// How the user asks a running calculation to stop.
enum class StopRequest { Button, Escape, Close };
Q_DECLARE_METATYPE(StopRequest)

// A long loop on a thread of its own under CalculationProgress: when the
// window opens, what is served meanwhile, and the ways the user stops it.
class TestCalculationProgress : public QObject {
    Q_OBJECT
private slots:
    void shortRunServesNothing();
    void servesBeforeTheWindowOpens();
    void inputBeforeTheWindowIsDeliveredAfterTheRun();
    void longRunOpensWindowAndKeepsTimersGoing();
    void barFollowsTheCount();
    void stopsOnRequest_data();
    void stopsOnRequest();
    void mainWindowTakesNoInput();
    void closingMainWindowStopsAndCloses();
    void windowSettings();
    void percentageInCzech_data();
    void percentageInCzech();
    void readerHearsHowTheRunEnded_data();
    void readerHearsHowTheRunEnded();
    void stopButtonShowsFocusFrameFromTheStart();
    void accessibilityChangesNothingDuringARun_data();
    void accessibilityChangesNothingDuringARun();
    void accessibilityPressBehindTheErrorBoxStartsNothing();
    void accessibilityChangesNothingBehindTheErrorBox_data();
    void accessibilityChangesNothingBehindTheErrorBox();
    void panelEditsDuringARunAreRefused();
    void heldByWhereTheEventComesFrom_data();
    void heldByWhereTheEventComesFrom();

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
};

TestCalculationProgress::Run TestCalculationProgress::Loop(std::int64_t total, qint64 limitMs)
{
    Run run;
    QElapsedTimer clock;
    clock.start();
    // Only a window's thread that serves events sees the progress window.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (OpenProgressWindow() && OpenProgressWindow()->isVisible())
            run.windowShown = true;
    });
    watch.start(5);
    run.stopped = !CalculationProgress::Run(Form1, total, [&](RunProgress& progress) {
        volatile double sink = 1;
        for (; run.steps < total; ++run.steps) {
            sink = std::sqrt(sink + 1.0);
            if ((run.steps & 0xFFF) != 0)
                continue;
            if (progress.StopRequested())
                return false;
            progress.Report(run.steps);
            if (clock.elapsed() > limitMs)
                break;
        }
        return true;
    });
    run.elapsedMs = clock.elapsed();
    return run;
}

ProgressWindow* TestCalculationProgress::OpenProgressWindow()
{
    return Form1->findChild<ProgressWindow*>(QString(), Qt::FindDirectChildrenOnly);
}

void TestCalculationProgress::shortRunServesNothing()
{
    WindowFixture window;
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    // Short is shorter than the first serving: a whole second here, so that
    // a busy machine or a sanitizer cannot stretch these steps past it.
    CalculationProgress::ServeAfterMs = 1000;
    CalculationProgress::OpenAfterMs = 1000;
    const Run run = Loop(100000);
    CalculationProgress::ServeAfterMs = 30;
    CalculationProgress::OpenAfterMs = 300;
    QCOMPARE(run.steps, std::int64_t(100000));
    QVERIFY(!run.windowShown);
    QVERIFY2(!served, "a short calculation hands no control to the event loop");
    QCoreApplication::processEvents();
    QVERIFY(served);
}

// A run too short for the progress window keeps the window answering all
// the same, and keeps the user's input for after it.
void TestCalculationProgress::servesBeforeTheWindowOpens()
{
    WindowFixture window;
    CalculationProgress::OpenAfterMs = 1000000;
    bool served = false;
    QTimer::singleShot(0, [&] { served = true; });
    const QString before = Form1->Edit1->text();
    QTimer::singleShot(0, [] { QTest::keyClick(Form1->Edit1, Qt::Key_5); });
    const Run run = Loop(std::int64_t(1) << 40, 3 * CalculationProgress::ServeAfterMs + 100);
    CalculationProgress::OpenAfterMs = 300;
    QVERIFY(served);
    QVERIFY(!run.windowShown);
    QVERIFY(!OpenProgressWindow());
    QCOMPARE(Form1->Edit1->text(), before);
    QTRY_COMPARE(Form1->Edit1->text(), before + "5");
}

// What a user clicks and types while a calculation runs, before its progress
// window shows, reaches the window once the run is over, in the order given,
// through the main window as the platform hands it in: a click into "Vklad",
// two digits, then a click on "Výpočet", which runs a second calculation
// after the first with the digits in the deposit. Meanwhile the pointer
// shows that the program is busy.
void TestCalculationProgress::inputBeforeTheWindowIsDeliveredAfterTheRun()
{
    WindowFixture window;
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QWindow* platformWindow = Form1->windowHandle();
    CalculationProgress::OpenAfterMs = 1000000;
    // Monthly deposits at no interest: the result counts the steps.
    SetInputs("1", "0", "200000000", Monthly, false, false);
    const auto centreOf = [](QWidget* control) { return control->mapTo(Form1, control->rect().center()); };
    QString depositDuringRun;
    std::optional<Qt::CursorShape> pointer;
    bool given = false;
    // Given 50 ms after the press, once the window's thread serves events.
    QTimer::singleShot(50, [&] {
        pointer = QGuiApplication::overrideCursor() ? std::optional(QGuiApplication::overrideCursor()->shape())
                                                    : std::nullopt;
        QTest::mouseClick(platformWindow, Qt::LeftButton, Qt::NoModifier, centreOf(Form1->Edit1));
        QTest::keyClick(platformWindow, Qt::Key_7);
        QTest::keyClick(platformWindow, Qt::Key_7);
        QTest::mouseClick(platformWindow, Qt::LeftButton, Qt::NoModifier, centreOf(Form1->Button1));
        depositDuringRun = Form1->Edit1->text();
        given = true;
    });
    Form1->Button1->click();
    CalculationProgress::OpenAfterMs = 300;
    QVERIFY2(given, "the run served events");
    QCOMPARE(pointer, std::optional(Qt::BusyCursor));
    QCOMPARE(depositDuringRun, QString("1"));
    QCOMPARE(Form1->Edit7->text(), QString("200000000"));
    QVERIFY(!QGuiApplication::overrideCursor());

    QTRY_COMPARE_WITH_TIMEOUT(Form1->Edit7->text(), QString("35400000000"), 60000);
    QCOMPARE(Form1->Edit1->text(), QString("177"));
    QVERIFY(!OpenProgressWindow());
}

void TestCalculationProgress::longRunOpensWindowAndKeepsTimersGoing()
{
    WindowFixture window;
    // Letters of the credit line drawn during the run, not merely timer
    // signals: a tick whose handler is held back draws nothing.
    int letters = 0;
    int lastLetter = CreditIndex;
    QTimer sampler;
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        if (CreditIndex != lastLetter)
            ++letters;
        lastLetter = CreditIndex;
    });
    sampler.start(10);
    QElapsedTimer clock;
    clock.start();
    qint64 openedAt = -1;
    qint64 openedAtCpuMs = -1;
    const qint64 startCpuMs = ProcessCpuMs();
    QString label;
    WhenProgressWindowOpens([&](ProgressWindow* progress) {
        openedAt = clock.elapsed();
        openedAtCpuMs = ProcessCpuMs() - startCpuMs;
        label = progress->findChild<QLabel*>()->text();
    });
    const Run run = Loop(std::int64_t(1) << 40, 1200);
    QVERIFY(!run.stopped);
    QVERIFY(run.windowShown);
    // Opened once the run had gone on for a while, and without running on far
    // past that: the processor time the run had taken by then, which a busy
    // machine does not inflate as it does the wall clock.
    QVERIFY2(openedAt >= CalculationProgress::OpenAfterMs, qPrintable(QString::number(openedAt)));
    QVERIFY2(openedAtCpuMs < 700, qPrintable(QString::number(openedAtCpuMs)));
    QCOMPARE(label, QString("Probíhá výpočet…"));
    QVERIFY2(letters >= 5, qPrintable(QString("credit letters drawn during the run: %1").arg(letters)));
    QVERIFY(!OpenProgressWindow() || !OpenProgressWindow()->isVisible());
}

// The bar follows the count the run reports from its thread, whatever the
// run does meanwhile.
void TestCalculationProgress::barFollowsTheCount()
{
    WindowFixture window;
    std::atomic<bool> windowOpen = false;
    std::atomic<bool> reportedHalf = false;
    QStringList shown;
    WhenProgressWindowOpens([&](ProgressWindow* progress) {
        auto* bar = progress->findChild<QProgressBar*>();
        shown << bar->text();
        windowOpen = true;
        QVERIFY(QTest::qWaitFor([&] { return reportedHalf.load(); }, 10000));
        QTRY_COMPARE_WITH_TIMEOUT(bar->text(), QString("50\u00A0%"), 5000);
        shown << bar->text();
        progress->StopButton()->click();
    });
    CalculationProgress::OpenAfterMs = 0;
    const bool completed = CalculationProgress::Run(Form1, 1'000'000, [&](RunProgress& progress) {
        while (!progress.StopRequested()) {
            if (windowOpen && !reportedHalf) {
                progress.Report(500'000);
                reportedHalf = true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    });
    CalculationProgress::OpenAfterMs = 300;
    QVERIFY(!completed);
    QCOMPARE(shown, (QStringList{"0\u00A0%", "50\u00A0%"}));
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
    qint64 requestedAtCpuMs = -1;
    WhenProgressWindowOpens([&](ProgressWindow* progress) {
        QCOMPARE(progress->StopButton()->text(), QString("Přerušit"));
        requestedAtCpuMs = ProcessCpuMs();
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
    const Run run = Loop(std::int64_t(1) << 40, 10000);
    QVERIFY(run.stopped);
    QVERIFY(requestedAtCpuMs >= 0);
    // Processor time, which a busy machine does not stretch as it does the
    // wall clock.
    const qint64 afterRequestCpuMs = ProcessCpuMs() - requestedAtCpuMs;
    QVERIFY2(afterRequestCpuMs < 250, qPrintable(QString("the loop went on for %1 ms").arg(afterRequestCpuMs)));
}

void TestCalculationProgress::mainWindowTakesNoInput()
{
    WindowFixture window;
    Form1->Memo1->SetText("edited");
    WhenProgressWindowOpens([&](ProgressWindow* progress) {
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
    WhenProgressWindowOpens([&](ProgressWindow*) { Form1->close(); });
    const Run run = Loop(std::int64_t(1) << 40, 10000);
    QVERIFY(run.stopped);
    QVERIFY2(Form1->isVisible(), "the window closes once the loop has returned, not inside it");
    QTRY_VERIFY_WITH_TIMEOUT(!Form1->isVisible(), 1000);
}

void TestCalculationProgress::windowSettings()
{
    WindowFixture window;
    ProgressWindow progress(Form1, 100);
    progress.show();
    QVERIFY(QTest::qWaitForWindowExposed(&progress));

    // The main window's font, in the window and in what it holds.
    QCOMPARE(progress.font(), Form1->font());
    for (const QWidget* child : progress.findChildren<QWidget*>())
        QCOMPARE(QFontInfo(child->font()).pixelSize(), QFontInfo(Form1->font()).pixelSize());
    QCOMPARE(QFontInfo(progress.StopButton()->font()).family(), QFontInfo(Form1->font()).family());

    // A dialog with a close button only, under a title of its own.
    const Qt::WindowFlags flags = progress.windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowTitleHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QCOMPARE(progress.minimumSize(), progress.maximumSize());
    QVERIFY(progress.width() >= progress.sizeHint().width() && progress.height() >= progress.sizeHint().height());
    QCOMPARE(progress.windowTitle(), QString("Průběh výpočtu"));
    QVERIFY(progress.windowTitle() != Form1->windowTitle());
}

void TestCalculationProgress::percentageInCzech_data()
{
    QTest::addColumn<qint64>("total");
    QTest::addColumn<qint64>("done");
    QTest::addColumn<QString>("shown");
    QTest::newRow("start") << qint64(100) << qint64(0) << QString("0\u00A0%");
    QTest::newRow("29 of 100") << qint64(100) << qint64(29) << QString("29\u00A0%");
    QTest::newRow("half of the longest run") << qint64(2147483647) << qint64(1073741824) << QString("50\u00A0%");
    QTest::newRow("done") << qint64(7) << qint64(7) << QString("100\u00A0%");
}

void TestCalculationProgress::percentageInCzech()
{
    QFETCH(qint64, total);
    QFETCH(qint64, done);
    QFETCH(QString, shown);
    WindowFixture window;
    ProgressWindow progress(Form1, total);
    progress.SetStepsDone(done);
    auto* bar = progress.findChild<QProgressBar*>();
    QVERIFY(bar);
    QVERIFY(bar->isTextVisible());
    QCOMPARE(bar->text(), shown);
}

void TestCalculationProgress::readerHearsHowTheRunEnded_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("stop");
    QTest::addColumn<QString>("heard");
    QTest::newRow("completed") << "25.937424601" << false << "Vypočítaná cílová částka: 3000000";
    QTest::newRow("stopped") << "25.937424601" << true
                             << "Výpočet přerušen. Vypočítaná cílová částka: 25.937424601 beze změny.";
    QTest::newRow("stopped before any result") << "" << true << "Výpočet přerušen.";
}

void TestCalculationProgress::readerHearsHowTheRunEnded()
{
    QFETCH(QString, before);
    QFETCH(bool, stop);
    QFETCH(QString, heard);
    WindowFixture window;
    Form1->Edit7->setText(before);
    Form1->Button1->setFocus();
    // Monthly deposits of 1 at no interest: the result counts the steps.
    SetInputs("1", "0", stop ? "2000000000" : "3000000", Monthly, false, false);
    if (stop)
        WhenProgressWindowOpens([](ProgressWindow* progress) { progress->StopButton()->click(); });
    CalculationProgress::OpenAfterMs = 0;
    Form1->Button1->click();
    CalculationProgress::OpenAfterMs = 300;
    QCOMPARE(Form1->Edit7->text(), stop ? before : QString("3000000"));

    // Once the main window is active again, or after the wait at most.
    QTRY_VERIFY(Announcer::Of(Form1) && !Announcer::Of(Form1)->Pending());
    Announcer* announcer = Announcer::Of(Form1);
    QCOMPARE(announcer->Message(), heard);
    QVERIFY(announcer->isVisible());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(announcer);
    QCOMPARE(accessible->role(), QAccessible::Notification);
    QCOMPARE(accessible->text(QAccessible::Name), heard);
    QVERIFY(!accessible->state().invisible);
    QVERIFY(!accessible->state().focusable);
}

void TestCalculationProgress::stopButtonShowsFocusFrameFromTheStart()
{
    WindowFixture window;
    // The run starts from a mouse click, so no window has seen a Tab yet.
    QTest::mouseClick(Form1->Button2, Qt::LeftButton);
    bool focused = false;
    QStyle::State state;
    QImage shownButton;
    QImage unmarkedButton;
    WhenProgressWindowOpens([&](ProgressWindow* progress) {
        QPushButton* stop = progress->StopButton();
        // Shown, the window is activated and hands the focus to its button.
        focused = QTest::qWaitFor([stop] { return stop->hasFocus(); }, 2000);
        QStyleOptionButton option;
        option.initFrom(stop);
        state = option.state;
        // The frame shows in what is painted, not just in the style's state.
        shownButton = stop->grab().toImage();
        progress->setAttribute(Qt::WA_KeyboardFocusChange, false);
        unmarkedButton = stop->grab().toImage();
        stop->click();
    });
    const Run run = Loop(std::int64_t(1) << 40, 10000);
    QVERIFY(run.stopped);
    QVERIFY(focused);
    QVERIFY(state & QStyle::State_HasFocus);
    QVERIFY(state & QStyle::State_KeyboardFocusChange);
    QVERIFY(!shownButton.isNull());
    QVERIFY2(shownButton != unmarkedButton, "the focused button looks the same with and without its frame");
}

// What the window shows of its inputs, its result, the panel and its choices.
struct Shown {
    QStringList texts;
    QList<bool> checked;
    bool operator==(const Shown&) const = default;
};

Shown ShownNow()
{
    Shown now;
    for (QLineEdit* edit : {Form1->Edit1, Form1->Edit2, Form1->Edit3, Form1->Edit7})
        now.texts << edit->text();
    now.texts << Form1->Memo1->Text();
    for (QAbstractButton* button : Form1->findChildren<QAbstractButton*>())
        if (button->window() == Form1)
            now.checked << button->isChecked();
    return now;
}

// What an accessibility client does to a control, "control:how:argument".
void Act(const QString& action)
{
    const QStringList parts = action.split(':');
    QObject* control = Form1->findChild<QObject*>(parts[0]);
    QVERIFY2(control, qPrintable(parts[0]));
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    QVERIFY(accessible);
    const QString how = parts[1];
    const QString argument = parts.value(2);
    if (how == "text") {
        accessible->setText(QAccessible::Value, argument);
    } else if (how == "replace" || how == "insert") {
        QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
        QVERIFY2(editable, qPrintable(parts[0]));
        if (how == "insert")
            editable->insertText(0, argument);
        else
            editable->replaceText(0, accessible->textInterface()->characterCount(), argument);
    } else {
        QAccessibleActionInterface* actionInterface = accessible->actionInterface();
        QVERIFY2(actionInterface, qPrintable(parts[0]));
        const QString name =
            how == "Press" ? QAccessibleActionInterface::pressAction() : QAccessibleActionInterface::toggleAction();
        const auto* button = qobject_cast<QAbstractButton*>(control);
        QVERIFY2(button && button->isCheckable() == (how == "Toggle"), qPrintable(action));
        // Every action here comes while the window is held: the control
        // offers it as ever, and refuses it when called.
        QVERIFY2(actionInterface->actionNames().contains(name), qPrintable(action));
        actionInterface->doAction(name);
    }
}

void TestCalculationProgress::accessibilityChangesNothingDuringARun_data()
{
    QTest::addColumn<QStringList>("actions");
    // control:how:argument; "how" is an action's name, "text" for setText of
    // the value, "replace" and "insert" for the editable text interface.
    QTest::newRow("Press on Výpočet") << QStringList{"Button1:Press", "Button1:Press"};
    QTest::newRow("Press on Zadání") << QStringList{"Button2:Press"};
    QTest::newRow("text of the inputs and the result")
        << QStringList{"Edit1:text:5", "Edit2:text:10", "Edit3:text:12", "Edit7:text:24"};
    QTest::newRow("editable text of the inputs and the result")
        << QStringList{"Edit1:replace:7", "Edit3:insert:1", "Edit7:replace:24"};
    QTest::newRow("editable text of the panel") << QStringList{"Memo1:insert:typed", "Memo1:replace:"};
    QTest::newRow("toggle of radio buttons")
        << QStringList{"RadioButton1:Toggle", "RadioButton4:Toggle", "RadioButton7:Toggle"};
    QTest::newRow("toggle of the unchecked radio buttons")
        << QStringList{"RadioButton2:Toggle", "RadioButton5:Toggle", "RadioButton6:Toggle"};
    QTest::newRow("Celý program") << QStringList{"CheckBox2:Toggle"};
    QTest::newRow("everything, then Výpočet")
        << QStringList{"Edit3:text:12", "RadioButton1:Toggle", "CheckBox2:Toggle", "Memo1:insert:x", "Button1:Press"};
}

// An accessibility client acts on the controls by calling them directly while
// the run serves events. The run must end as if nobody had touched anything,
// and the window must show what it showed before.
void TestCalculationProgress::accessibilityChangesNothingDuringARun()
{
    QFETCH(QStringList, actions);
    WindowFixture window({.uvod = "Zadání\r\n"});
    ErrorBoxWatcher boxes;
    window.WriteFile("M5.txt", "Program\r\n");
    Form1->Memo1->SetText("edited before");
    // Monthly deposits of 1 at no interest: the result counts the steps.
    SetInputs("1", "0", "60000000", Monthly, false, false);

    CalculationProgress::OpenAfterMs = 0;
    Form1->Button1->click();
    CalculationProgress::OpenAfterMs = 300;
    const QString undisturbed = Form1->Edit7->text();
    QCOMPARE(undisturbed, QString("60000000"));
    const double balance = Balance;
    const std::int32_t plotStep = PlotStep;
    const Shown before = ShownNow();

    int progressWindows = 0;
    bool heldDuringRun = false;
    // The most progress windows open at once: the run may have ended by the
    // last look where refusing an action takes long (a beep under Wine).
    const auto countWindows = [&] {
        progressWindows = std::max(progressWindows, int(Form1->findChildren<ProgressWindow*>().size()));
    };
    WhenProgressWindowOpens([&](ProgressWindow*) {
        countWindows();
        for (const QString& action : actions) {
            Act(action);
            countWindows();
        }
        // A press comes as a click a moment later; let it arrive.
        QTest::qWait(300);
        countWindows();
        heldDuringRun = ShownNow() == before;
    });
    CalculationProgress::OpenAfterMs = 0;
    Form1->Button1->click();
    CalculationProgress::OpenAfterMs = 300;
    QVERIFY2(progressWindows == 1, "one progress window, no second run inside the first");
    QVERIFY2(heldDuringRun, "the window showed what it showed before");
    QCOMPARE(Form1->Edit7->text(), undisturbed);
    QCOMPARE(Balance, balance);
    QCOMPARE(PlotStep, plotStep);
    QCoreApplication::processEvents();
    QVERIFY(ShownNow() == before);
    QVERIFY(boxes.Boxes().isEmpty());
}

void TestCalculationProgress::accessibilityChangesNothingBehindTheErrorBox_data()
{
    accessibilityChangesNothingDuringARun_data();
}

// Behind the error box the window takes no input, from an accessibility
// client either: after OK it shows what it showed before, and no check box
// is ticked without its handler having run.
void TestCalculationProgress::accessibilityChangesNothingBehindTheErrorBox()
{
    QFETCH(QStringList, actions);
    WindowFixture window({.uvod = "Zadání\r\n"});
    window.WriteFile("M5.txt", "Program\r\n");
    ErrorBoxWatcher boxes(600);
    SetInputs("x", "10", "10", Once, true, true);
    const Shown before = ShownNow();
    bool acted = false;
    QTimer::singleShot(100, [&] {
        for (const QString& action : actions)
            Act(action);
        acted = true;
    });
    Form1->Button1->click();
    QVERIFY(acted);
    QTest::qWait(300);
    QCOMPARE(boxes.Boxes().size(), 1);
    QCOMPARE(ShownNow().texts, before.texts);
    QCOMPARE(ShownNow().checked, before.checked);
}

// An accessibility client's edit of the panel during a run is refused at the
// call, even right after the user's typing, into whose undo step it could
// merge: nothing comes back with redo, and the user's typing still undoes.
void TestCalculationProgress::panelEditsDuringARunAreRefused()
{
    WindowFixture window;
    Form1->Memo1->setFocus();
    Form1->Memo1->moveCursor(QTextCursor::End);
    QTest::keyClicks(Form1->Memo1, "ab");
    const QString typed = Form1->Memo1->Text();
    QCOMPARE(typed, QString("Zadání\r\nab"));
    SetInputs("1", "0", "60000000", Monthly, false, false);
    QString duringRun;
    WhenProgressWindowOpens([&](ProgressWindow* progress) {
        const int end = Form1->Memo1->document()->characterCount() - 1;
        Act("Memo1:insert:c");
        QAccessible::queryAccessibleInterface(Form1->Memo1)->editableTextInterface()->insertText(end, "d");
        QAccessible::queryAccessibleInterface(Form1->Memo1)->editableTextInterface()->deleteText(0, 2);
        QTest::qWait(50);
        duringRun = Form1->Memo1->Text();
        progress->StopButton()->click();
    });
    Form1->Button1->click();
    QCoreApplication::processEvents();
    QCOMPARE(duringRun, typed);
    QCOMPARE(Form1->Memo1->Text(), typed);
    QTest::keyClick(Form1->Memo1, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(Form1->Memo1, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(Form1->Memo1->Text(), typed);
    // The user's own typing is still theirs to take back.
    QTest::keyClick(Form1->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(Form1->Memo1->Text(), QString("Zadání\r\n"));
}

// The error box holds the window's input while it is open; a press through
// the accessibility bus must not run a calculation behind it.
void TestCalculationProgress::accessibilityPressBehindTheErrorBoxStartsNothing()
{
    WindowFixture window;
    ErrorBoxWatcher boxes(600);
    SetInputs("x", "10", "10", Once, true, true);
    bool pressed = false;
    QTimer::singleShot(100, [&] {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Form1->Button1);
        QVERIFY(accessible && accessible->actionInterface());
        accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        pressed = true;
    });
    Form1->Button1->click();
    QVERIFY(pressed);
    // A press arrives as a click a moment later; give it time to show a box.
    QTest::qWait(300);
    QCOMPARE(boxes.Boxes().size(), 1);
    QVERIFY(Form1->Edit7->text().isEmpty());
}

// A window's handler, bound as the layout binds one, that counts its runs.
class CountingHandler : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int runs = 0;

public slots:
    void Handler(QObject*) { ++runs; }
};

enum class Holder { Nothing, ErrorBox, LongRun };
Q_DECLARE_METATYPE(Holder)

void TestCalculationProgress::heldByWhereTheEventComesFrom_data()
{
    QTest::addColumn<QString>("sender");
    QTest::addColumn<Holder>("holder");
    QTest::addColumn<int>("runs");
    for (const QString sender : {"control of a kind the window does not have", "sender that is no widget"}) {
        QTest::addRow("%s, nothing held", qPrintable(sender)) << sender << Holder::Nothing << 1;
        QTest::addRow("%s, behind the error box", qPrintable(sender)) << sender << Holder::ErrorBox << 0;
        QTest::addRow("%s, during a run", qPrintable(sender)) << sender << Holder::LongRun << 0;
    }
    QTest::newRow("clock, behind the error box") << "clock" << Holder::ErrorBox << 1;
    QTest::newRow("clock, during a run") << "clock" << Holder::LongRun << 1;
}

// What a binding holds back is decided by where its event came from: the
// user (whatever kind of control or object raised it) or the clock.
void TestCalculationProgress::heldByWhereTheEventComesFrom()
{
    QFETCH(QString, sender);
    QFETCH(Holder, holder);
    QFETCH(int, runs);
    WindowFixture window;
    auto* handler = new CountingHandler(Form1);
    const QMetaMethod method = handler->metaObject()->method(handler->metaObject()->indexOfSlot("Handler(QObject*)"));

    QDial dial(Form1);
    QAction action;
    TTimer clock(Form1);
    clock.SetEnabled(false);
    clock.SetInterval(10);
    QObject* source = sender == "clock"        ? static_cast<QObject*>(&clock)
        : sender == "sender that is no widget" ? static_cast<QObject*>(&action)
                                               : static_cast<QObject*>(&dial);
    auto* binding = new EventBinding(source, handler, method, [](const std::function<void()>& run) { run(); });
    QObject::connect(&dial, &QDial::valueChanged, binding, &EventBinding::Fire);
    QObject::connect(&action, &QAction::triggered, binding, &EventBinding::Fire);
    QObject::connect(&clock, &TTimer::OnTimer, binding, &EventBinding::Fire);

    const auto raise = [&] {
        if (source == &clock) {
            clock.SetEnabled(true);
            QTRY_VERIFY_WITH_TIMEOUT(handler->runs > 0, 5000);
            clock.SetEnabled(false);
        } else if (source == &action) {
            action.trigger();
        } else {
            dial.setValue(dial.value() + 1);
        }
    };
    if (holder == Holder::ErrorBox) {
        ErrorBoxWatcher boxes(500);
        QTimer::singleShot(100, raise);
        Application->ShowException(QStringLiteral("held"));
        QCOMPARE(boxes.Boxes().size(), 1);
    } else if (holder == Holder::LongRun) {
        const InputHold::Hold hold;
        raise();
    } else {
        raise();
    }
    // The clock may tick more than once while it is waited for.
    QCOMPARE(handler->runs > 0, runs > 0);
    if (source != &clock)
        QCOMPARE(handler->runs, runs);
}

SPORENI_TEST_MAIN(TestCalculationProgress)
#include "tst_calculation_progress.moc"
