#pragma once

#include "gui/InputHold.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <memory>
#include <optional>

class ProgressWindow;
class QWidget;

// Keeps the program alive while a calculation runs for long: once it has run
// for a few tens of milliseconds, the event loop is served every few
// milliseconds while no input reaches the main window (repaints, the clock's
// ticks and accessibility clients are answered), the pointer shows that the
// program is busy, and a little later a progress window opens. Input to the
// main window before that window opens is kept and delivered, in the order it
// came, once the calculation has ended, as the platform would have delivered
// it to a program that served nothing; once the window is open, the main
// window refuses input. A calculation that ends sooner serves no event at
// all.
class CalculationProgress : public QObject {
    Q_OBJECT
public:
    // Tests set it to 0 to run any calculation with the window open.
    static inline int OpenAfterMs = 300;
    // Nothing should wait longer than this for the window to answer; the
    // progress window waits longer, so that a run the user hardly notices
    // flashes no window. Serving starts with the window at the latest.
    static inline int ServeAfterMs = 30;
    // What the user waits at most for anything the window has to do, beside
    // the work it takes; a serve that finds nothing pending is cheap beside
    // the steps between two (bench/bench_long_calculation.cpp measures it).
    static constexpr int ServeEveryMs = 10;
    // While a screen reader asks, a serving goes on answering until it has
    // been quiet this long, for at most the second bound, so a reader that
    // never stops asking still leaves the calculation room.
    static constexpr int ReaderQuietMs = 50;
    static constexpr int ReaderAnswersForMs = 500;

    CalculationProgress(QWidget* mainWindow, std::int64_t totalSteps);
    ~CalculationProgress() override;

    // Called by the loop after one step or after `steps` of them; cheap
    // while no check is due. False once the user has asked to stop.
    bool Continue(std::int64_t stepsDone, std::int64_t steps = 1)
    {
        untilCheck_ -= steps;
        if (untilCheck_ > 0)
            return true;
        return Check(stepsDone);
    }

    // How many steps a loop may run without calling Continue; at least one.
    std::int64_t StepsBeforeCheck() const { return untilCheck_; }

    bool WindowShown() const { return window_ != nullptr; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool Check(std::int64_t stepsDone);
    void Serve();

    QPointer<QWidget> mainWindow_;
    std::int64_t totalSteps_;
    std::int64_t untilCheck_;
    std::int64_t lastCheckSteps_ = 0;
    std::int64_t lastCheckNs_ = 0;
    std::int64_t lastServedNs_ = 0;
    QElapsedTimer clock_;
    std::unique_ptr<ProgressWindow> window_;
    // Keeps the main window's input for after the run until the progress
    // window opens, refuses it from then on; while it lives, no handler of
    // the user's runs, so nothing can start a second calculation inside
    // this one.
    std::optional<InputHold::Hold> hold_;
    int callsServed_ = 0;
    bool busyCursor_ = false;
};
