#pragma once

#include <cstdint>

// Rounds to an integer in the current rounding mode, which the application
// keeps at to-nearest with ties to even, as the processor's integer store
// does. A value whose rounding falls outside the signed 64-bit range (NaN and
// the infinities included) throws EInvalidOp, where that store reports an
// invalid operation.
std::int64_t RoundToInt64(long double value);

// The doubles d for which RoundToInt64(d / divisor), the quotient taken in
// long double, raises no error: exactly those strictly between the bounds.
// Lets a caller that needs only the error, not the integer, skip the division.
struct QuotientRoundingRange {
    double lowerBound;
    double upperBound;

    bool Contains(double value) const { return value > lowerBound && value < upperBound; }
};

// Found by bisection over the doubles with RoundToInt64's own test, so it
// agrees with it to the last bit. `divisor` must be positive.
QuotientRoundingRange FindQuotientRoundingRange(long double divisor);
