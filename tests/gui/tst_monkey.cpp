#include "TestMain.h"
#include "WindowFixture.h"

#include "CalculationProgress.h"
#include "ProgressWindow.h"
#include "Unit1.h"
#include "core/ErrorMessage.h"
#include "core/Exceptions.h"
#include "core/FloatToStr.h"
#include "core/RoundToInt64.h"
#include "core/SavingsLength.h"
#include "core/SavingsStep.h"
#include "core/StrToFloat.h"
#include "core/StrToInt.h"
#include "gui/InputHold.h"
#include "gui/QtText.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMimeData>
#include <QPushButton>

#include <cmath>
#include <random>

// Random clicks, keys, pastes and presses on the window for a bounded time,
// from a fixed seed (SPORENI_MONKEY_SEED, SPORENI_MONKEY_SECONDS). It fails
// when the window stops answering for more than two seconds, or when a press
// of "Výpočet" shows anything but what the core calculates for the inputs
// the window shows; a crash or a sanitizer report ends the process anyway.
//
// Long calculations are not avoided: the monkey types any length. A run that
// opens the progress window is stopped, with "Přerušit" or Esc, after a
// random while in which the monkey goes on acting on both windows; a run
// that ends before is checked like any other.
class TestMonkey : public QObject {
    Q_OBJECT
private slots:
    void randomInputKeepsTheWindowAnsweringAndRight();

private:
    void Act();
    void Click();
    void Type();
    void FillClipboard();
    void Retype();
    void ActThroughAccessibility();
    void ServeRun();
    void CheckPress();
    QString Expected() const;
    void Fail(const QString& what);

    std::mt19937 random_;
    qint64 errorsShown_ = 0;
    qint64 actions_ = 0;
    qint64 presses_ = 0;
    qint64 checkedResults_ = 0;
    qint64 stoppedRuns_ = 0;
    bool stopping_ = false;
    bool runServed_ = false;
    bool inRun_ = false;
    QString edit7BeforeAction_;
    qsizetype boxesBeforeAction_ = 0;
    ErrorBoxWatcher* boxes_ = nullptr;
    QStringList failures_;
    QElapsedTimer runOpenFor_;
    QElapsedTimer sinceBeat_;
    qint64 longestSilenceMs_ = 0;
    qint64 stopAfterMs_ = 0;
};

namespace {

int EnvironmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok ? value : fallback;
}

template <class Step>
double RunSteps(std::int32_t steps, double balance, Step step)
{
    for (std::int32_t i = 0; i < steps; ++i) {
        balance = StoreToDouble(step(balance));
        // The chart raises its error where the balance leaves its scale, at
        // 2^63 hundred thousands; below 9E23 the quotient always fits.
        if (std::fabs(balance) >= 9.0E23)
            RoundToInt64(Extended(balance) / 100000);
    }
    return balance;
}

const QStringList Payloads{"0",
                           "1",
                           "10",
                           "-0",
                           "12",
                           " 12",
                           "12 ",
                           "$C",
                           "0xc",
                           "-$C",
                           "1E309",
                           "1E500",
                           "1E5000",
                           "999999999999999",
                           "1000000000000000000000000",
                           "2147483647",
                           "178956970",
                           "178956971",
                           "-100",
                           "0,5",
                           "0.5",
                           ",",
                           ".",
                           "",
                           "1e-5",
                           "3E-5",
                           "1\n1\n1",
                           "ž",
                           "\t",
                           "24000000",
                           QString(3000, '9'),
                           QStringLiteral("1\n").repeated(300)};

} // namespace

QString TestMonkey::Expected() const
{
    const FormatSettings& settings = Application->Settings();
    try {
        double balance = StrToFloat(ToU16(Form1->Edit1->text()), settings);
        const double rate = StrToFloat(ToU16(Form1->Edit2->text()), settings);
        std::int32_t months = StrToInt(ToU16(Form1->Edit3->text()));
        if (Form1->RadioButton7->isChecked())
            months = MonthsOfYears(months);
        const bool yearly = Form1->RadioButton4->isChecked();
        const std::int32_t steps = yearly ? months / 12 : months;
        if (Form1->RadioButton1->isChecked()) {
            balance = yearly ? RunSteps(steps, balance, [rate](double b) { return OnceYearlyCreditingStep(b, rate); })
                             : RunSteps(steps, balance, [rate](double b) { return OnceMonthlyCreditingStep(b, rate); });
        } else if (Form1->RadioButton2->isChecked()) {
            const Extended factor = yearly ? YearlyCreditingFactor(rate) : MonthlyCreditingFactor(rate);
            balance =
                RunSteps(steps, 0, [deposit = balance, factor](double b) { return DepositStep(b, deposit, factor); });
        } else {
            const double deposit = balance;
            balance = yearly ? RunSteps(steps, 0,
                                        [d = TwelveDeposits(deposit), f = YearlyCreditingFactor(rate)](double b) {
                                            return TwelveDepositsStep(b, d, f);
                                        })
                             : RunSteps(steps, 0, [deposit, f = MonthlyCreditingFactor(rate)](double b) {
                                   return DepositStep(b, deposit, f);
                               });
        }
        return ToQString(FloatToStr(balance, settings));
    } catch (const Exception& error) {
        return QStringLiteral("!") + ToQString(MessageWithFullStop(error.Message()));
    }
}

void TestMonkey::Fail(const QString& what)
{
    failures_ << QStringLiteral("after %1 actions: %2 (inputs \"%3\", \"%4\", \"%5\")")
                     .arg(actions_)
                     .arg(what, Form1->Edit1->text().left(60), Form1->Edit2->text().left(60),
                          Form1->Edit3->text().left(60));
}

// Runs after Button1Click has returned, with the inputs still as it read
// them: nothing may change them while it runs.
void TestMonkey::CheckPress()
{
    // Refused inside a run and behind the error box, where an accessibility
    // press can still arrive.
    if (InputHold::Active(Form1))
        return;
    ++presses_;
    // Any click on "Přerušit" may have stopped the run, not only the
    // monkey's deliberate one.
    const bool served = runServed_;
    runServed_ = false;
    stopping_ = false;
    // An accessibility press arrives as a click a moment later: the boxes
    // since the action began are compared, not counted per press.
    const QList<ErrorBoxWatcher::Box> boxes = boxes_->Boxes().mid(boxesBeforeAction_);
    if (served && boxes.isEmpty() && Form1->Edit7->text() == edit7BeforeAction_) {
        ++stoppedRuns_;
        return;
    }
    // The core's own calculation takes as long as the window's did; that is
    // the test's time, not a silence of the window.
    longestSilenceMs_ = std::max(longestSilenceMs_, sinceBeat_.elapsed());
    const QString expected = Expected();
    sinceBeat_.restart();
    ++checkedResults_;
    if (expected.startsWith('!')) {
        ++errorsShown_;
        // Very long messages may be shortened to fit the screen.
        const QString message = expected.mid(1);
        if (boxes.isEmpty() || (message.size() < 200 && boxes.last().text != message))
            Fail(QStringLiteral("expected the error \"%1\", saw %2 box(es)%3")
                     .arg(message.left(200))
                     .arg(boxes.size())
                     .arg(boxes.isEmpty() ? QString() : ": " + boxes.last().text.left(200)));
        else if (Form1->Edit7->text() != edit7BeforeAction_)
            Fail(QStringLiteral("a failed calculation changed the result"));
    } else if (!boxes.isEmpty() || Form1->Edit7->text() != expected) {
        Fail(QStringLiteral("expected \"%1\", the window shows \"%2\"%3")
                 .arg(expected, Form1->Edit7->text(),
                      boxes.isEmpty() ? QString() : " and a box: " + boxes.first().text));
    }
    edit7BeforeAction_ = Form1->Edit7->text();
}

void TestMonkey::FillClipboard()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    const QClipboard::Mode mode =
        clipboard->supportsSelection() && random_() % 2 ? QClipboard::Selection : QClipboard::Clipboard;
    switch (random_() % 4) {
    case 0:
        clipboard->clear(mode);
        break;
    case 1: {
        // Data that holds no text at all.
        auto* data = new QMimeData();
        data->setData(QStringLiteral("application/octet-stream"), QByteArray("\x00\x01", 2));
        clipboard->setMimeData(data, mode);
        break;
    }
    default:
        clipboard->setText(Payloads[int(random_() % Payloads.size())], mode);
    }
}

void TestMonkey::Click()
{
    QWidget* window =
        random_() % 5 == 0 && QApplication::activeModalWidget() ? QApplication::activeModalWidget() : Form1;
    QWidget* target = nullptr;
    QPoint local;
    const QList<QWidget*> controls = window->findChildren<QWidget*>();
    if (random_() % 2 && !controls.isEmpty()) {
        // Most of the window is empty; half the clicks aim at a control.
        target = controls[int(random_() % controls.size())];
        local = QPoint(int(random_() % std::max(1, target->width())), int(random_() % std::max(1, target->height())));
    } else {
        const QPoint at(int(random_() % std::max(1, window->width())), int(random_() % std::max(1, window->height())));
        target = window->childAt(at);
        if (!target)
            target = window;
        local = target->mapFrom(window, at);
    }
    if (!target->isVisible())
        return;
    static const Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::LeftButton, Qt::LeftButton, Qt::RightButton,
                                              Qt::MiddleButton};
    const Qt::MouseButton button = buttons[random_() % 5];
    if (random_() % 6 == 0)
        QTest::mouseDClick(target, button, Qt::NoModifier, local);
    else
        QTest::mouseClick(target, button, Qt::NoModifier, local);
    // A context menu would wait for a choice; the user closes it.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
}

void TestMonkey::Type()
{
    QWidget* target = QApplication::focusWidget();
    if (!target)
        target = QApplication::activeWindow() ? QApplication::activeWindow() : Form1;
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    };
    static const Key keys[] = {
        {Qt::Key_0, {}},
        {Qt::Key_1, {}},
        {Qt::Key_2, {}},
        {Qt::Key_9, {}},
        {Qt::Key_Minus, {}},
        {Qt::Key_Comma, {}},
        {Qt::Key_Period, {}},
        {Qt::Key_E, {}},
        {Qt::Key_Dollar, {}},
        {Qt::Key_X, {}},
        {Qt::Key_Space, {}},
        {Qt::Key_Backspace, {}},
        {Qt::Key_Delete, {}},
        {Qt::Key_Tab, {}},
        {Qt::Key_Backtab, Qt::ShiftModifier},
        {Qt::Key_Return, {}},
        {Qt::Key_Enter, {}},
        {Qt::Key_Escape, {}},
        {Qt::Key_Left, {}},
        {Qt::Key_Right, {}},
        {Qt::Key_Up, {}},
        {Qt::Key_Down, {}},
        {Qt::Key_Home, {}},
        {Qt::Key_End, Qt::ShiftModifier},
        {Qt::Key_V, Qt::ControlModifier},
        {Qt::Key_Insert, Qt::ShiftModifier},
        {Qt::Key_A, Qt::ControlModifier},
        {Qt::Key_X, Qt::ControlModifier},
        {Qt::Key_C, Qt::ControlModifier},
        {Qt::Key_Z, Qt::ControlModifier},
        {Qt::Key_Y, Qt::ControlModifier},
        {Qt::Key_V, Qt::AltModifier},
        {Qt::Key_F4, Qt::AltModifier},
    };
    const Key& key = keys[random_() % std::size(keys)];
    QTest::keyClick(target, key.key, key.modifiers);
}

// Typed nonsense stays in a box until someone clears it; this puts a fresh
// value there, by keys or by a paste, so that many presses calculate.
void TestMonkey::Retype()
{
    TEdit* const boxes[] = {Form1->Edit1, Form1->Edit2, Form1->Edit3};
    TEdit* box = boxes[random_() % 3];
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    static const QStringList values{"1", "10", "100000", "0", "5", "-3", "12", "120", "1000", "30000000", "2147483647"};
    const QString value = values[int(random_() % values.size())];
    if (random_() % 2) {
        QTest::keyClicks(box, value);
    } else {
        QGuiApplication::clipboard()->setText(value);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    }
}

// What a screen reader or another assistive client may do: press, toggle,
// or set a control's text, by calling it directly.
void TestMonkey::ActThroughAccessibility()
{
    const QList<QWidget*> controls = Form1->findChildren<QWidget*>();
    QWidget* control = controls[int(random_() % controls.size())];
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control);
    if (!accessible)
        return;
    if (QAccessibleActionInterface* actions = accessible->actionInterface(); actions && random_() % 3 != 0) {
        const QStringList names = actions->actionNames();
        if (!names.isEmpty())
            actions->doAction(names[int(random_() % names.size())]);
    } else if (accessible->editableTextInterface()) {
        accessible->setText(QAccessible::Value, Payloads[int(random_() % Payloads.size())]);
    }
}

// A run that serves events: the monkey keeps acting on both windows, then
// stops the run a random while after it opened.
void TestMonkey::ServeRun()
{
    auto* progress = Form1->findChild<ProgressWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!progress || !progress->isVisible() || inRun_) {
        if (!progress || !progress->isVisible())
            runOpenFor_.invalidate();
        return;
    }
    runServed_ = true;
    if (!runOpenFor_.isValid()) {
        runOpenFor_.start();
        stopAfterMs_ = qint64(random_() % 1500);
    }
    inRun_ = true;
    if (runOpenFor_.elapsed() < stopAfterMs_) {
        Act();
    } else if (!stopping_) {
        stopping_ = true;
        if (random_() % 2)
            QTest::mouseClick(progress->StopButton(), Qt::LeftButton);
        else
            QTest::keyClick(progress, Qt::Key_Escape);
    }
    inRun_ = false;
}

void TestMonkey::Act()
{
    ++actions_;
    switch (random_() % 11) {
    case 0:
    case 1:
    case 2:
    case 3:
        Click();
        break;
    case 4:
    case 5:
    case 6:
        Type();
        break;
    case 7:
        if (random_() % 2)
            FillClipboard();
        else
            Retype();
        break;
    case 8:
        ActThroughAccessibility();
        break;
    default:
        // Presses on "Výpočet" often enough to check many results.
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    }
}

void TestMonkey::randomInputKeepsTheWindowAnsweringAndRight()
{
    const int seconds = EnvironmentNumber("SPORENI_MONKEY_SECONDS", 10);
    const int seed = EnvironmentNumber("SPORENI_MONKEY_SEED", 20261215);
    random_.seed(std::uint32_t(seed));
    qInfo("seed %d, %d s", seed, seconds);

    WindowFixture window;
    window.WriteFile("M5.txt", "Celý program\r\n");
    ErrorBoxWatcher boxes;
    boxes_ = &boxes;
    QObject::connect(Form1->Button1, &QAbstractButton::clicked, Form1, [this] { CheckPress(); });

    // The window answers as long as its event loop runs: this timer measures
    // the longest stretch without it.
    QTimer heartbeat;
    QObject::connect(&heartbeat, &QTimer::timeout,
                     [this] { longestSilenceMs_ = std::max(longestSilenceMs_, sinceBeat_.restart()); });
    sinceBeat_.start();
    heartbeat.start(20);
    QTimer runServer;
    QObject::connect(&runServer, &QTimer::timeout, [this] { ServeRun(); });
    runServer.start(50);

    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < qint64(seconds) * 1000 && failures_.isEmpty() && Form1->isVisible()) {
        edit7BeforeAction_ = Form1->Edit7->text();
        boxesBeforeAction_ = boxes.Boxes().size();
        stopping_ = false;
        runServed_ = false;
        Act();
        QCoreApplication::processEvents();
        if (longestSilenceMs_ > 2000)
            Fail(QStringLiteral("the window did not answer for %1 ms").arg(longestSilenceMs_));
    }
    qInfo("%lld actions, %lld presses of Výpočet, %lld results checked (%lld of them errors), %lld runs stopped, "
          "longest silence %lld ms",
          actions_, presses_, checkedResults_, errorsShown_, stoppedRuns_, longestSilenceMs_);
    boxes_ = nullptr;
    QVERIFY2(failures_.isEmpty(), qPrintable(failures_.join('\n')));
    QVERIFY2(Form1->isVisible(), "the window stays open");
    QVERIFY2(checkedResults_ > 0, "at least one result was checked against the core");
}

SPORENI_TEST_MAIN(TestMonkey)
#include "tst_monkey.moc"
