#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

class QWidget;

// What a calculation running on a thread of its own shares with the window's
// thread: how many steps it has done, for the progress bar, and whether the
// user has asked it to stop, which it reads between two stretches of steps.
// Neither orders anything else: the run's results reach the window's thread
// when the thread is joined.
class RunProgress {
public:
    void Report(std::int64_t stepsDone) noexcept { done_.store(stepsDone, std::memory_order_relaxed); }
    std::int64_t Reported() const noexcept { return done_.load(std::memory_order_relaxed); }
    void RequestStop() noexcept { stop_.store(true, std::memory_order_relaxed); }
    bool StopRequested() const noexcept { return stop_.load(std::memory_order_relaxed); }

private:
    std::atomic<std::int64_t> done_{0};
    std::atomic<bool> stop_{false};
};

// Runs a long calculation on a thread of its own while the window's thread
// waits for it. A calculation that ends within ServeAfterMs is simply waited
// for: nothing is served, so nothing the user gives meanwhile can overtake
// it. After that the window's thread serves every event as it comes while
// the pointer shows that the program is busy, and at OpenAfterMs a progress
// window opens, modal for the main window. Input to the main window before
// that window opens is kept and delivered, in the order it came, once the
// calculation has ended; from then on it is refused. No handler of the
// user's runs meanwhile, so nothing can start a second calculation inside
// this one.
class CalculationProgress {
public:
    // Tests set it to 0 to run any calculation with the window open.
    static inline int OpenAfterMs = 300;
    static inline int ServeAfterMs = 30;
    // How often the bar follows the count: Qt repaints a progress bar and
    // tells accessibility clients whenever its value changes.
    static constexpr int ShowEveryMs = 100;

    // Runs `work` with the floating-point settings the calculation needs and
    // returns what it returned, false for a calculation the user stopped;
    // what it throws is thrown here. `mainWindow` may be none, for a run
    // that has no window.
    static bool Run(QWidget* mainWindow, std::int64_t totalSteps, const std::function<bool(RunProgress&)>& work);
};
