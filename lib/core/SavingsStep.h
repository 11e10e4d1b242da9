#pragma once

#include <cfloat>
#include <cmath>

// On x86-64 long double is the x87 80-bit format: a 64-bit significand,
// rounded to nearest with ties to even. Every operation of a step is rounded
// to it, and only the step's result to double. A 53-bit long double would
// change results in their 15th digit.
static_assert(LDBL_MANT_DIG == 64, "the savings steps need a 64-bit long double significand");

// Each step gives its result in extended precision; StoreToDouble rounds it
// as it goes into the balance. The steps run up to 2^31 times per
// calculation, so they live here inline and the rare failure is kept out of
// line.
[[noreturn]] void RaiseStoreError(long double result);

// The least magnitude that rounds beyond the double range: the midpoint
// between DBL_MAX and 2^1024, which ties to the even side, 2^1024.
inline constexpr long double DoubleOverflowBound = 0x1.fffffffffffff8p1023L;

// The step's result as stored into the balance: rounded to double, an
// overflow of the double range raised as EOverflow. An intermediate beyond
// the double range is fine as long as the stored value fits.
// Decided on the extended value, so the rounded double goes nowhere but its
// destination; bench/bench_long_calculation.cpp says why that matters.
inline double StoreToDouble(long double result)
{
    if (!(std::fabs(result) < DoubleOverflowBound)) [[unlikely]]
        RaiseStoreError(result);
    return static_cast<double>(result);
}

// One-time deposit, yearly crediting. The old balance is added after the
// interest, not multiplied in as (1 + rate).
inline long double OnceYearlyCreditingStep(double balance, double ratePercent)
{
    long double t = static_cast<long double>(balance) * ratePercent;
    t = t / 100;
    t = t + balance;
    return t;
}

inline long double OnceMonthlyCreditingStep(double balance, double ratePercent)
{
    long double t = static_cast<long double>(balance) * ratePercent;
    t = t / 100;
    t = t / 12;
    t = t + balance;
    return t;
}

// The growth factors depend on the rate alone and the twelve deposits of a
// year on the deposit alone. A run works them out once before its first step:
// the same operations on the same operands give the same bits as working them
// out in every step, and the loop is left with the balance's own arithmetic.
inline long double YearlyCreditingFactor(double ratePercent)
{
    long double f = static_cast<long double>(ratePercent) / 100;
    f = f + 1;
    return f;
}

inline long double MonthlyCreditingFactor(double ratePercent)
{
    long double f = static_cast<long double>(ratePercent) / 100;
    f = f / 12;
    f = f + 1;
    return f;
}

inline long double TwelveDeposits(double deposit)
{
    return 12 * static_cast<long double>(deposit);
}

// (balance + deposit) × factor: the deposit goes in at the start of the step
// and earns the step's interest.
inline long double DepositStep(double balance, double deposit, long double factor)
{
    long double t = static_cast<long double>(balance) + deposit;
    t = t * factor;
    return t;
}

// The twelve monthly deposits of a year go in together at its start.
inline long double TwelveDepositsStep(double balance, long double twelveDeposits, long double factor)
{
    long double t = twelveDeposits + balance;
    t = t * factor;
    return t;
}
