#include "WindowFixture.h"

#include "Unit1.h"

#include "core/SavingsStep.h"
#include "gui/TApplication.h"

#include <benchmark/benchmark.h>

// One compounding step alone against the same step followed by its chart
// point, inside the bitmap and outside it.
namespace {

// The calculation's step for a one-time deposit with yearly crediting. A rate
// of 1E-12 % keeps the balance where each benchmark puts it for billions of
// steps, with operands as real as any.
void CompoundOnce()
{
    Balance = StoreToDouble(OnceYearlyCreditingStep(Balance, RatePercent));
}

void StartCalculation(double balance, std::int32_t firstStep)
{
    ClearChart();
    Balance = balance;
    RatePercent = 1e-12;
    PlotStep = firstStep;
}

void BareStep(benchmark::State& state)
{
    StartCalculation(5000000, 1);
    for (auto _ : state) {
        CompoundOnce();
        // As in the calculation, every step stores Balance and the next one
        // reads it back; without this the compiler keeps it in a register.
        benchmark::ClobberMemory();
    }
}

// Steps 1 to 221 over and over: every point lands inside the frame.
void StepAndPlot(benchmark::State& state, double balance, std::int32_t firstStep)
{
    StartCalculation(balance, firstStep);
    for (auto _ : state) {
        CompoundOnce();
        PlotBalancePoint();
        if (++PlotStep > firstStep + 220)
            PlotStep = firstStep;
    }
}

void PointInside(benchmark::State& state)
{
    StepAndPlot(state, 5000000, 1);
}

// R = 10000: the red pixel is clipped, the black one on the axis is not.
void PointAboveTheTop(benchmark::State& state)
{
    StepAndPlot(state, 1e9, 1);
}

// Steps beyond 222: both pixels are clipped.
void PointRightOfTheBitmap(benchmark::State& state)
{
    StepAndPlot(state, 5000000, 300);
}

}

BENCHMARK(BareStep);
BENCHMARK(PointInside);
BENCHMARK(PointAboveTheTop);
BENCHMARK(PointRightOfTheBitmap);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    TApplication app(argc, argv);
    // Shown, so that drawing asks for repaints as it does in the program.
    WindowFixture window;
    QCoreApplication::processEvents();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
