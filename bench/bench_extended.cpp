#include "core/Extended.h"
#include "core/PortableExtended.h"
#include "core/SavingsStep.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// Each of the six modes' steps in the portable extended type against the
// same steps in the program's own type (the x87's long double on x86), in
// the same run: a run of steps, each reading the balance the one before
// stored, as the calculation's loop does.
//   build/bench/bench_extended --benchmark_min_time=1
namespace {

enum Mode : std::int64_t { OnceYearly, OnceMonthly, DepositYearly, DepositMonthly, TwelveDepositsYearly };

constexpr int StepsPerRun = 1000;

template <class X>
void Steps(benchmark::State& state)
{
    const auto mode = static_cast<Mode>(state.range(0));
    // Rates and amounts with full significands, so no step takes a short
    // cut; the balance stays far from the double's range over a run.
    const double deposit = 1234.5678;
    const double rate = 3.7;
    const X yearly = YearlyCreditingFactor<X>(rate);
    const X monthly = MonthlyCreditingFactor<X>(rate);
    const X twelve = TwelveDeposits<X>(deposit);
    for (auto _ : state) {
        double balance = 98765.4321;
        for (int i = 0; i < StepsPerRun; ++i) {
            switch (mode) {
            case OnceYearly:
                balance = StoreToDouble(OnceYearlyCreditingStep<X>(balance, rate));
                break;
            case OnceMonthly:
                balance = StoreToDouble(OnceMonthlyCreditingStep<X>(balance, rate));
                break;
            case DepositYearly:
                balance = StoreToDouble(DepositStep(balance, deposit, yearly));
                break;
            case DepositMonthly:
                balance = StoreToDouble(DepositStep(balance, deposit, monthly));
                break;
            case TwelveDepositsYearly:
                balance = StoreToDouble(TwelveDepositsStep(balance, twelve, yearly));
                break;
            }
            benchmark::DoNotOptimize(balance);
        }
    }
    state.SetItemsProcessed(state.iterations() * StepsPerRun);
}

void Modes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->ArgName("mode");
    for (const Mode mode : {OnceYearly, OnceMonthly, DepositYearly, DepositMonthly, TwelveDepositsYearly})
        benchmark->Arg(mode);
}

} // namespace

#if SPORENI_HARDWARE_EXTENDED
BENCHMARK_TEMPLATE(Steps, long double)->Apply(Modes);
#endif
BENCHMARK_TEMPLATE(Steps, PortableExtended)->Apply(Modes);

BENCHMARK_MAIN();
