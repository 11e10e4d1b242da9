#pragma once

#include "core/SavingsStep.h"

#include <cstdint>

// The loops of the six choices of deposit and crediting period: the yearly
// and the monthly deposits with monthly crediting run the same one.
enum class SavingsMode {
    OnceYearlyCrediting,
    OnceMonthlyCrediting,
    DepositYearlyCrediting,
    DepositMonthlyCrediting,
    TwelveDepositsYearlyCrediting,
};

enum class DepositPeriod { Once, Yearly, Monthly };

constexpr SavingsMode ModeOf(DepositPeriod deposits, bool yearlyCrediting)
{
    switch (deposits) {
    case DepositPeriod::Once:
        return yearlyCrediting ? SavingsMode::OnceYearlyCrediting : SavingsMode::OnceMonthlyCrediting;
    case DepositPeriod::Yearly:
        return yearlyCrediting ? SavingsMode::DepositYearlyCrediting : SavingsMode::DepositMonthlyCrediting;
    case DepositPeriod::Monthly:
        break;
    }
    return yearlyCrediting ? SavingsMode::TwelveDepositsYearlyCrediting : SavingsMode::DepositMonthlyCrediting;
}

// Whether a step is a year: interest credited yearly.
constexpr bool StepsAreYears(SavingsMode mode)
{
    return mode == SavingsMode::OnceYearlyCrediting || mode == SavingsMode::DepositYearlyCrediting
        || mode == SavingsMode::TwelveDepositsYearlyCrediting;
}

// Whether the balance starts at the deposit and nothing goes in later, or
// starts at 0 with a deposit going in at every step.
constexpr bool DepositsOnce(SavingsMode mode)
{
    return mode == SavingsMode::OnceYearlyCrediting || mode == SavingsMode::OnceMonthlyCrediting;
}

// One step per crediting period; the months short of a whole year count for
// nothing where interest is credited yearly. A negative length gives no step.
constexpr std::int32_t StepCountOf(SavingsMode mode, std::int32_t periodMonths)
{
    return StepsAreYears(mode) ? periodMonths / 12 : periodMonths;
}

// Calls use(step, growth) with the step of `mode` and the bound of its
// growth, the step's constants worked out once before the first step: the
// same operations on the same operands give the bits of working them out in
// every step. Every user of a mode's arithmetic (the run, the table's
// replay, a search for an input) gets its step from here.
template <class Use>
decltype(auto) WithStep(SavingsMode mode, double deposit, double ratePercent, Use&& use)
{
    switch (mode) {
    case SavingsMode::OnceYearlyCrediting:
        return use([ratePercent](double b) { return OnceYearlyCreditingStep(b, ratePercent); },
                   OnceYearlyCreditingGrowth(ratePercent));
    case SavingsMode::OnceMonthlyCrediting:
        return use([ratePercent](double b) { return OnceMonthlyCreditingStep(b, ratePercent); },
                   OnceMonthlyCreditingGrowth(ratePercent));
    case SavingsMode::DepositYearlyCrediting: {
        const Extended f = YearlyCreditingFactor(ratePercent);
        return use([deposit, f](double b) { return DepositStep(b, deposit, f); }, DepositStepGrowth(deposit, f));
    }
    case SavingsMode::DepositMonthlyCrediting: {
        const Extended f = MonthlyCreditingFactor(ratePercent);
        return use([deposit, f](double b) { return DepositStep(b, deposit, f); }, DepositStepGrowth(deposit, f));
    }
    case SavingsMode::TwelveDepositsYearlyCrediting:
        break;
    }
    const Extended d = TwelveDeposits(deposit);
    const Extended f = YearlyCreditingFactor(ratePercent);
    return use([d, f](double b) { return TwelveDepositsStep(b, d, f); }, DepositStepGrowth(d, f));
}
