#pragma once

#include <cstdint>

// The chart puts a balance R rows above its axis, R the balance / 100000
// rounded to nearest with ties to even; an R beyond the signed 64-bit range
// throws EInvalidOp. Whoever asks whether a calculation gets through (the
// run, a search for an input) decides it here.
std::int64_t ChartScaleRows(double balance);

// 2^63 x 100000: a stored balance below this in magnitude gives an R that
// fits. Tested on the stored double, off the x87 chain of the steps; a
// balance at or beyond it is left to ChartScaleRows, which decides exactly.
inline constexpr double ChartScaleEdge = 3125.0 * 0x1p68;

// Beyond ChartScaleSurelyInside no R can fail, so a stretch of steps whose
// growth bound stays below it needs no test; a double is used because a
// loop loads it cheaper than an extended constant
// (bench/bench_long_calculation.cpp measures the loop).
inline constexpr double ChartScaleSurelyInside = 9.2e23;

// Whether the chart refuses the balance.
bool BeyondChartScale(double balance);
