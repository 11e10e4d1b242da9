#include "CalculationInputs.h"
#include "ProcessUsage.h"
#include "WindowFixture.h"

#include "Unit1.h"
#include "core/Extended.h"
#include "core/SavingsLength.h"
#include "core/StrToFloat.h"
#include "gui/TApplication.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

// Long calculations of each of the six modes through the real window (the
// chart, the overflow test, the progress window that opens after a while and
// the events it serves) against a bare loop of the same arithmetic, the two
// runs alternating, the median of each:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_long_calculation [steps] [runs] [--near-edge]
// --near-edge runs the one-time deposit modes with a balance that stays
// between 9.2E23 and the chart scale's edge (about 9.2234E23), where every
// step is tested against the edge; the deposit modes cannot start there.
// With yearly crediting a step is a year, and the length is as many years as
// the steps asked for, as far as a length in years can go.
//
// Why the calculation's loop (RunSteps in src/SavingsRun.h) has the shape it
// has, which only this measurement can confirm: the steps' own arithmetic is
// to set its pace. Each step depends on the one before only through the
// balance, which goes from the x87 register into memory as a double and back,
// the least that a double rounded from extended precision costs. The tests
// of a step (the overflow of the double range, the chart's scale) and the
// progress would each add x87 or memory operations to every step, and even
// off that chain they queue with its operations: measured, 5 to 10 per cent.
// So the loop runs stretches of steps, one between two looks at the clock,
// and a stretch whose balances the step's growth bound keeps far inside the
// chart's scale runs in a function of its own with no test at all. In the
// disassembly
//   objdump -d --no-show-raw-insn -C build/sporeni | grep -A20 'StepsInsideScale.*>:$'
// each of those loops is the bare loop's below but for how it counts, and
// the thread's processor time is to stay within 5 per cent of it.
namespace {

// The bare loops: each step's operations in extended precision and one store
// of the rounded double, the floor that the calculation's loop can reach.
// Written out here, apart from the program's code, so that they stay the
// floor whatever that code does. What does not change from step to step is
// worked out before the loop, as the calculation does.
using BareLoop = double (*)(double balance, double deposit, double rate, long steps);

#if SPORENI_HARDWARE_EXTENDED && defined(__x86_64__)
// On the x87 the loops are written out instruction by instruction, so that no
// compiler can leave the floor above the fastest loop there is: the constants
// stay on the register stack, the balance goes to memory as the rounded
// double and comes back as the next step's operand, and beside the step only
// the count is left. Every loop runs at least one step.

// (balance + added) x factor, `added` the deposit or the twelve of a year.
double BareDepositSteps(double balance, Extended added, Extended factor, long steps)
{
    asm volatile(".p2align 5\n"
                 "1:\n\t"
                 "fld %%st(0)\n\t"
                 "faddl %[balance]\n\t"
                 "fmul %%st(2), %%st\n\t"
                 "fstpl %[balance]\n\t"
                 "dec %[steps]\n\t"
                 "jnz 1b"
                 : [balance] "+m"(balance), [steps] "+r"(steps)
                 : "t"(added), "u"(factor));
    return balance;
}

// The balance is loaded straight into the register the step works on, and
// the rate copied beside it off the chain of the steps.
[[gnu::noinline]] double BareOnceYearly(double balance, double, double rate, long steps)
{
    asm volatile(".p2align 5\n"
                 "1:\n\t"
                 "fldl %[balance]\n\t"
                 "fld %%st(1)\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "fdiv %%st(3), %%st\n\t"
                 "faddp\n\t"
                 "fstpl %[balance]\n\t"
                 "dec %[steps]\n\t"
                 "jnz 1b"
                 : [balance] "+m"(balance), [steps] "+r"(steps)
                 : "t"(Extended(rate)), "u"(Extended(100)));
    return balance;
}

[[gnu::noinline]] double BareOnceMonthly(double balance, double, double rate, long steps)
{
    // The x87 has two fixed stack operands for inline assembly; the twelve
    // is pushed before the loop and popped after it.
    const double twelve = 12;
    asm volatile("fldl %[twelve]\n\t"
                 ".p2align 5\n"
                 "1:\n\t"
                 "fldl %[balance]\n\t"
                 "fld %%st(2)\n\t"
                 "fmul %%st(1), %%st\n\t"
                 "fdiv %%st(4), %%st\n\t"
                 "fdiv %%st(2), %%st\n\t"
                 "faddp\n\t"
                 "fstpl %[balance]\n\t"
                 "dec %[steps]\n\t"
                 "jnz 1b\n\t"
                 "fstp %%st(0)"
                 : [balance] "+m"(balance), [steps] "+r"(steps)
                 : "t"(Extended(rate)), "u"(Extended(100)), [twelve] "m"(twelve));
    return balance;
}
#else
template <class Step>
double BareSteps(double balance, long steps, Step step)
{
    for (long i = 0; i < steps; ++i)
        balance = static_cast<double>(step(balance));
    return balance;
}

double BareDepositSteps(double balance, Extended added, Extended factor, long steps)
{
    return BareSteps(balance, steps, [added, factor](double b) { return (added + b) * factor; });
}

[[gnu::noinline]] double BareOnceYearly(double balance, double, double rate, long steps)
{
    return BareSteps(balance, steps, [rate](double b) { return (Extended(b) * rate) / 100 + b; });
}

[[gnu::noinline]] double BareOnceMonthly(double balance, double, double rate, long steps)
{
    return BareSteps(balance, steps, [rate](double b) { return (Extended(b) * rate) / 100 / 12 + b; });
}
#endif

[[gnu::noinline]] double BareDepositYearly(double balance, double deposit, double rate, long steps)
{
    const Extended f = Extended(rate) / 100 + 1;
    return BareDepositSteps(balance, deposit, f, steps);
}

[[gnu::noinline]] double BareDepositMonthly(double balance, double deposit, double rate, long steps)
{
    const Extended f = Extended(rate) / 100 / 12 + 1;
    return BareDepositSteps(balance, deposit, f, steps);
}

[[gnu::noinline]] double BareTwelveDepositsYearly(double balance, double deposit, double rate, long steps)
{
    const Extended f = Extended(rate) / 100 + 1;
    return BareDepositSteps(balance, 12 * Extended(deposit), f, steps);
}

struct Mode {
    const char* name;
    PeriodButton depositPeriod;
    bool yearlyCrediting;
    BareLoop bare;
};

const std::array<Mode, 6> Modes{{
    {"once, yearly crediting", Once, true, BareOnceYearly},
    {"once, monthly crediting", Once, false, BareOnceMonthly},
    {"yearly deposits, yearly crediting", Yearly, true, BareDepositYearly},
    {"yearly deposits, monthly crediting", Yearly, false, BareDepositMonthly},
    {"monthly deposits, yearly crediting", Monthly, true, BareTwelveDepositsYearly},
    {"monthly deposits, monthly crediting", Monthly, false, BareDepositMonthly},
}};

// A deposit of 10 at 1E-7 % keeps every balance of such a run far from any
// error, and every operation has operands as real as any.
const char* DepositText = "10";
double DepositValue = 10;
const char* RateText = "1E-7";
double RateValue = 1e-7;

// Near the edge: a balance that falls by a part in 10^14 a year stays above
// 9.2E23 for the longest run. The values as the program reads the texts, for
// the bare loops to start where the window does.
void NearEdge(const FormatSettings& settings)
{
    DepositText = "9.2233E23";
    DepositValue = StrToFloat(u"9.2233E23", settings);
    RateText = "-1E-12";
    RateValue = StrToFloat(u"-1E-12", settings);
}

// Both clocks: the wall clock is what a user waits, the thread's processor
// time leaves out the time the thread was not running at all, which on a
// loaded machine is most of the noise.
struct Timing {
    std::vector<double> wallMs;
    std::vector<double> cpuMs;
};

class Stopwatch {
public:
    Stopwatch()
    {
        wall_.start();
        cpuStartNs_ = ThreadCpuNs();
    }
    void AddTo(Timing& timing) const
    {
        timing.cpuMs.push_back(double(ThreadCpuNs() - cpuStartNs_) / 1e6);
        timing.wallMs.push_back(double(wall_.nsecsElapsed()) / 1e6);
    }

private:
    QElapsedTimer wall_;
    qint64 cpuStartNs_;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// The bare loop of one mode alone, for a driver that times the program from
// outside and alternates it with this: prints the wall-clock and processor
// milliseconds and the result.
int RunBare(const char* modeArg, const char* stepsArg)
{
    const int m = std::atoi(modeArg);
    const long steps = std::atol(stepsArg);
    if (m < 0 || m >= static_cast<int>(Modes.size()) || steps < 1)
        return 2;
    volatile double depositSource = DepositValue;
    volatile double rateSource = RateValue;
    Timing timing;
    const Stopwatch stopwatch;
    const double deposit = depositSource;
    const double start = Modes[m].depositPeriod == Once ? deposit : 0;
    const double balance = Modes[m].bare(start, deposit, rateSource, steps);
    stopwatch.AddTo(timing);
    std::printf("%.3f %.3f %.17g\n", timing.wallMs.front(), timing.cpuMs.front(), balance);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc == 4 && std::strcmp(argv[1], "--bare") == 0)
        return RunBare(argv[2], argv[3]);
    const bool nearEdge = argc > 3 && std::strcmp(argv[3], "--near-edge") == 0;
    const long steps = argc > 1 ? std::atol(argv[1]) : 300000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 5;
    if (steps < 1 || steps > 2147483647 || runs < 1) {
        std::fprintf(stderr, "usage: bench_long_calculation [steps 1..2147483647] [runs] [--near-edge]\n");
        return 2;
    }
    const long years = std::min<long>(steps, MaxSavingsYears);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    TApplication application(qtArgc, argv);
    WindowFixture window;
    if (nearEdge)
        NearEdge(application.Settings());

    // Read through volatile so that the compiler cannot fold the operands
    // into the bare loops.
    volatile double depositSource = DepositValue;
    volatile double rateSource = RateValue;

    std::array<Timing, Modes.size()> windowTimes;
    std::array<Timing, Modes.size()> bareTimes;
    for (int run = 0; run < runs; ++run) {
        for (std::size_t m = 0; m < Modes.size(); ++m) {
            const Mode& mode = Modes[m];
            if (nearEdge && mode.depositPeriod != Once)
                continue;
            const long modeSteps = mode.yearlyCrediting ? years : steps;
            SetInputs(DepositText, RateText, QString::number(modeSteps), mode.depositPeriod, mode.yearlyCrediting,
                      mode.yearlyCrediting);
            double viaWindow = 0;
            double bare = 0;
            const auto timeWindow = [&] {
                const Stopwatch stopwatch;
                Form1->Button1->click();
                stopwatch.AddTo(windowTimes[m]);
                viaWindow = TargetAmount;
            };
            const auto timeBare = [&] {
                const Stopwatch stopwatch;
                const double deposit = depositSource;
                const double start = mode.depositPeriod == Once ? deposit : 0;
                bare = mode.bare(start, deposit, rateSource, modeSteps);
                stopwatch.AddTo(bareTimes[m]);
            };
            // Alternating which goes first evens out a machine that speeds
            // up or slows down within a run.
            if (run % 2 == 0) {
                timeWindow();
                timeBare();
            } else {
                timeBare();
                timeWindow();
            }
            if (std::memcmp(&bare, &viaWindow, sizeof bare) != 0) {
                std::fprintf(stderr, "%s: results differ: %.17g through the window, %.17g bare\n", mode.name, viaWindow,
                             bare);
                return 1;
            }
        }
    }

    std::printf("%ld steps a run (yearly crediting: %ld years), median of %d alternating runs\n", steps, years, runs);
    const auto table = [](const char* title, auto times) {
        std::printf("\n%s\n%-36s %12s %12s %7s\n", title, "mode", "window ms", "bare ms", "ratio");
        for (std::size_t m = 0; m < Modes.size(); ++m) {
            if (times(m).first.empty())
                continue;
            const auto [window, bare] = times(m);
            const double w = Median(window);
            const double b = Median(bare);
            std::printf("%-36s %12.1f %12.1f %7.3f\n", Modes[m].name, w, b, w / b);
        }
    };
    table("thread processor time", [&](std::size_t m) { return std::pair(windowTimes[m].cpuMs, bareTimes[m].cpuMs); });
    table("wall clock", [&](std::size_t m) { return std::pair(windowTimes[m].wallMs, bareTimes[m].wallMs); });
    return 0;
}
