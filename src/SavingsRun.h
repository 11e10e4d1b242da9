#pragma once

#include "CalculationProgress.h"
#include "core/BalanceTable.h"
#include "core/ChartScale.h"
#include "core/FormatSettings.h"
#include "core/SavingsStep.h"

#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>
#include <vector>

class QWidget;

// The chart's geometry: the vertical axis is column 50 and step k lands in
// column 50 + k; the balance 0 is row 200 and a balance lies R rows above
// it, R the balance / 100000 rounded to nearest with ties to even.
constexpr int ChartAxisColumn = 50;
constexpr int ChartAxisRow = 200;

inline std::int64_t ChartColumn(std::int64_t plotStep)
{
    return ChartAxisColumn + plotStep;
}

// Throws EInvalidOp where R does not fit a signed 64-bit integer.
std::int64_t ChartRow(double balance);

// How many steps, counted from 1, land inside a bitmap `width` pixels wide.
inline std::int64_t ChartStepsInside(int width)
{
    return std::max<std::int64_t>(0, width - ChartColumn(1));
}

// What a run draws on. Plot draws the point of one step and may throw, as
// the chart does for a balance beyond its scale.
class RunChart {
public:
    virtual QSize BitmapSize() const = 0;
    virtual void Plot(double balance, std::int32_t plotStep) = 0;
    virtual void Describe(const QString& summary) = 0;

protected:
    ~RunChart() = default;
};

// What a run reads and writes. The balance and the step number are the
// ones the chart reads; past the bitmap they are written once the steps
// there have ended, however they ended.
struct SavingsRun {
    double& balance;
    std::int32_t& plotStep;
    RunChart& chart;
    // The window a long run puts its progress window over; none for a run
    // that has no window.
    QWidget* window;
    // Of the press: the chart's summary writes its numbers as the result is.
    FormatSettings settings;
    // Gets a checkpoint after each stretch of steps past the bitmap, once
    // the steps there have ended.
    BalanceTable& table;
};

namespace SavingsRunDetail {

// The steps of a stretch that cannot come near the chart scale's edge, with
// nothing else in the loop: a function of its own, so that the step's
// constants stay in the processor's registers.
template <class Step>
[[gnu::noinline]] double StepsInsideScale(const Step& step, double balance, std::int64_t count)
{
    for (std::int64_t k = 0; k < count; ++k)
        balance = static_cast<double>(step(balance));
    return balance;
}

// The steps of a stretch that may come near the chart scale's edge, up to
// the first whose stored result would leave it; how many steps it took. A
// balance beyond the double range fails the test as well (infinity and NaN
// compare false), and that step is worked out again from the same balance
// with every test.
template <class Step>
[[gnu::noinline]] std::int64_t StepsNearScaleEdge(const Step& step, double& balance, std::int64_t count)
{
    double b = balance;
    std::int64_t k = 0;
    for (; k < count; ++k) {
        const double next = static_cast<double>(step(b));
        if (!(std::fabs(next) < ChartScaleEdge)) [[unlikely]]
            break;
        b = next;
    }
    balance = b;
    return k;
}

// A stretch is as many steps as take about this long: the stop flag is read
// and the count reported between two, and each leaves a checkpoint.
constexpr std::int64_t StretchNs = 1'000'000;
constexpr std::int64_t FirstStretchSteps = 1024;

// The steps of the next stretch, from the pace of the last: at most twice as
// many as last time, so that one quick stretch cannot be mistaken for the
// pace; at least one.
class StretchPace {
public:
    std::int64_t Steps() const { return steps_; }
    void Took(std::int64_t steps);

private:
    std::int64_t steps_ = FirstStretchSteps;
    std::int64_t lastNs_ = NowNs();
    static std::int64_t NowNs();
};

// Where the steps past the bitmap have got to: the balance stored after the
// last step taken, how many steps have been taken in all, and a checkpoint
// (a step and the balance after it) after each stretch.
struct PastBitmap {
    double balance;
    std::int64_t done;
    std::vector<std::pair<std::int64_t, double>> checkpoints;
};

// The steps past the bitmap up to `stepCount`, on a thread that does nothing
// else. A call of the chart there could only fail on the scale, so only a
// step whose balance leaves the stretch's bound is tested as the chart would
// test it, with the same exceptions. `at` is left at the last step taken
// whatever happens; false when the user stopped the run.
template <class Step>
bool StepsPastBitmap(const Step& step, StepGrowth growth, std::int64_t stepCount, PastBitmap& at, RunProgress& progress)
{
    StretchPace pace;
    while (at.done < stepCount) {
        if (progress.StopRequested()) [[unlikely]]
            return false;
        const std::int64_t chunk = std::min(stepCount - at.done, pace.Steps());
        std::int64_t k = chunk;
        // Where the step's growth bound keeps the stretch far inside the
        // chart's scale, and so inside the double range, no step can fail.
        if (MagnitudeBoundAfter(growth, at.balance, chunk) < ChartScaleSurelyInside) [[likely]]
            at.balance = StepsInsideScale(step, at.balance, chunk);
        else
            k = StepsNearScaleEdge(step, at.balance, chunk);
        at.done += k;
        at.checkpoints.emplace_back(at.done, at.balance);
        if (k < chunk) {
            at.balance = StoreToDouble(step(at.balance));
            static_cast<void>(ChartRow(at.balance));
            ++at.done;
        }
        progress.Report(at.done);
        pace.Took(k);
    }
    return true;
}

// What the chart has shown so far, for its summary once the run has ended.
class ChartSummary {
public:
    ChartSummary(const SavingsRun& run) : run_(run) {}
    // After the chart has drawn the point of a step.
    void Note(double balance, std::int32_t plotStep);
    // Every step taken is a point, whether it lands inside the bitmap or not.
    void Describe(std::int64_t stepsTaken, bool stopped, bool failed) const;

private:
    const SavingsRun& run_;
    double firstBalance_ = 0;
    std::int64_t pointsOffScale_ = 0;
};

} // namespace SavingsRunDetail

// Runs `stepCount` steps from run.balance: each draws its point while it
// lands inside the bitmap (the first always does, for the axes). A length
// can reach 2^31 - 1 steps: the steps past the bitmap run on a thread of
// their own while the window's thread serves the window and, for a run that
// takes long, a progress window (CalculationProgress). False when the user
// stopped the run.
template <class Step>
bool RunSteps(const SavingsRun& run, std::int32_t stepCount, Step step, StepGrowth growth)
{
    using namespace SavingsRunDetail;
    ChartSummary summary(run);
    if (stepCount < 1) {
        summary.Describe(0, false, false);
        return true;
    }
    // Whichever way the run ends: plotStep is one past the last step taken.
    struct Described {
        const SavingsRun& run;
        const ChartSummary& summary;
        bool stopped = false;
        ~Described()
        {
            summary.Describe(std::int64_t{static_cast<std::uint32_t>(run.plotStep)} - 1, stopped,
                             std::uncaught_exceptions() > 0);
        }
    } described{run, summary};
    // 2^31 - 1 steps leave plotStep one past the 32-bit range; it wraps there
    // instead of being undefined.
    const auto advancePlotStep = [&run](std::int64_t steps) {
        run.plotStep =
            static_cast<std::int32_t>(static_cast<std::uint32_t>(run.plotStep) + static_cast<std::uint32_t>(steps));
    };
    // The bitmap keeps the size it was created with.
    const std::int64_t stepsInsideBitmap =
        std::min<std::int64_t>(stepCount, std::max<std::int64_t>(1, ChartStepsInside(run.chart.BitmapSize().width())));
    run.plotStep = 1;
    for (std::int64_t done = 0; done < stepsInsideBitmap; ++done) {
        run.balance = StoreToDouble(step(run.balance));
        run.chart.Plot(run.balance, run.plotStep);
        summary.Note(run.balance, run.plotStep);
        advancePlotStep(1);
    }
    if (stepsInsideBitmap == stepCount)
        return true;

    PastBitmap at{run.balance, stepsInsideBitmap, {}};
    // The worker's state is its own until it has ended; then the run's.
    const auto takeOver = [&] {
        run.balance = at.balance;
        advancePlotStep(at.done - stepsInsideBitmap);
        for (const auto& [done, balance] : at.checkpoints)
            run.table.AddCheckpoint(done, balance);
    };
    bool completed = false;
    try {
        completed = CalculationProgress::Run(run.window, stepCount, [&](RunProgress& progress) {
            return StepsPastBitmap(step, growth, stepCount, at, progress);
        });
    } catch (...) {
        takeOver();
        throw;
    }
    takeOver();
    described.stopped = !completed;
    return completed;
}
