#pragma once

#include "core/Extended.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

// Every operation of a step is rounded to the x87 double-extended format (a
// 64-bit significand, to nearest with ties to even), and only the step's
// result to double. A 53-bit or a 113-bit significand would change results in
// their 15th digit. The steps take the extended type as a parameter: the
// program uses Extended, and the tests run PortableExtended beside it on
// every processor.

// Each step gives its result in extended precision; StoreToDouble rounds it
// as it goes into the balance. The steps run up to 2^31 times per
// calculation, so they live here inline and the rare failure is kept out of
// line (defined for Extended and PortableExtended).
template <class X>
[[noreturn]] void RaiseStoreError(X result);

// The least magnitude that rounds beyond the double range: the midpoint
// between DBL_MAX and 2^1024, which ties to the even side, 2^1024.
template <class X>
inline constexpr X DoubleOverflowBound = X(DBL_MAX) + X(0x1p970);

// The step's result as stored into the balance: rounded to double, an
// overflow of the double range raised as EOverflow. An intermediate beyond
// the double range is fine as long as the stored value fits.
// Decided on the extended value, so the rounded double goes nowhere but its
// destination; bench/bench_long_calculation.cpp says why that matters.
template <class X>
inline double StoreToDouble(X result)
{
    using std::fabs;
    if (!(fabs(result) < DoubleOverflowBound<X>)) [[unlikely]]
        RaiseStoreError(result);
    return static_cast<double>(result);
}

// One-time deposit, yearly crediting. The old balance is added after the
// interest, not multiplied in as (1 + rate).
template <class X = Extended>
inline X OnceYearlyCreditingStep(double balance, double ratePercent)
{
    X t = X(balance) * ratePercent;
    t = t / 100;
    t = t + balance;
    return t;
}

template <class X = Extended>
inline X OnceMonthlyCreditingStep(double balance, double ratePercent)
{
    X t = X(balance) * ratePercent;
    t = t / 100;
    t = t / 12;
    t = t + balance;
    return t;
}

// The growth factors depend on the rate alone and the twelve deposits of a
// year on the deposit alone. A run works them out once before its first step:
// the same operations on the same operands give the same bits as working them
// out in every step, and the loop is left with the balance's own arithmetic.
template <class X = Extended>
inline X YearlyCreditingFactor(double ratePercent)
{
    X f = X(ratePercent) / 100;
    f = f + 1;
    return f;
}

template <class X = Extended>
inline X MonthlyCreditingFactor(double ratePercent)
{
    X f = X(ratePercent) / 100;
    f = f / 12;
    f = f + 1;
    return f;
}

template <class X = Extended>
inline X TwelveDeposits(double deposit)
{
    return 12 * X(deposit);
}

// (balance + deposit) × factor: the deposit goes in at the start of the step
// and earns the step's interest.
template <class X>
inline X DepositStep(double balance, double deposit, X factor)
{
    X t = X(balance) + deposit;
    t = t * factor;
    return t;
}

// The twelve monthly deposits of a year go in together at its start.
template <class X>
inline X TwelveDepositsStep(double balance, X twelveDeposits, X factor)
{
    X t = twelveDeposits + balance;
    t = t * factor;
    return t;
}

// How far one step can move a balance's magnitude at most, rounding
// included: |step(balance)| <= (|balance| + added) x growth, with growth at
// least 1. It lets a long run tell in advance that a stretch of steps cannot
// come near the edge of what it tests for, and leave the tests out there.
// Each operation of a step in extended precision is off by a factor of at
// most 1 + 2^-64, the final rounding to double by 1 + 2^-53, or by 2^-1075
// where it falls among the subnormal doubles; the margin below covers those
// and the rounding of the bound's own arithmetic in double.
struct StepGrowth {
    double added;
    double growth;
};

namespace StepGrowthDetail {

inline constexpr double Margin = 1 + 0x1p-48;

// Rounded to nearest, a magnitude may come out a little low; Margin covers
// that. One beyond the double range, or a NaN, gives no bound at all.
template <class X>
inline double Magnitude(X value)
{
    using std::fabs;
    const X magnitude = fabs(value);
    return magnitude <= X(DBL_MAX) ? static_cast<double>(magnitude) : HUGE_VAL;
}

inline StepGrowth Make(double added, double growth)
{
    const double g = growth * Margin;
    return {added + DBL_MIN, g < 1 ? 1 : g};
}

} // namespace StepGrowthDetail

inline StepGrowth OnceYearlyCreditingGrowth(double ratePercent)
{
    using std::fabs;
    return StepGrowthDetail::Make(0, 1 + fabs(ratePercent) / 100);
}

inline StepGrowth OnceMonthlyCreditingGrowth(double ratePercent)
{
    using std::fabs;
    return StepGrowthDetail::Make(0, 1 + fabs(ratePercent) / 1200);
}

// DepositStep and TwelveDepositsStep alike: (balance + deposit) x factor,
// the deposit a double or the twelve of a year in extended precision.
template <class D, class X>
inline StepGrowth DepositStepGrowth(D deposit, X factor)
{
    return StepGrowthDetail::Make(StepGrowthDetail::Magnitude(deposit), StepGrowthDetail::Magnitude(factor));
}

// An upper bound of the balance's magnitude after `steps` steps from
// `balance`: (|balance| + steps x added) x growth^steps, from unrolling the
// bound of one step with growth >= 1. Infinite or NaN where it cannot tell.
double MagnitudeBoundAfter(StepGrowth growth, double balance, std::int64_t steps);
