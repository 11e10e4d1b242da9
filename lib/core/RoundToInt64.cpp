#include "core/RoundToInt64.h"

#include "core/Exceptions.h"

#include <bit>
#include <cmath>
#include <limits>

namespace {

// Below 2^63 the extended format steps by 0.5, and 2^63 - 0.5 is a tie that
// rounds up to 2^63; below -2^63 it steps by 1, so nothing lies between
// -2^63 - 1 and -2^63. NaN fails both tests.
bool RoundsInRange(long double value)
{
    return value >= -0x1p63L && value < 0x1p63L - 0.5L;
}

} // namespace

std::int64_t RoundToInt64(long double value)
{
    // The range is checked before rounding so that the store below never sees
    // a value it cannot hold.
    if (!RoundsInRange(value))
        throw EInvalidOp();
    // With errno left alone (see CMakeLists.txt) this is one integer store in
    // the current rounding mode; roundevenl, which ignores the mode, costs
    // several times the whole division and check.
    return std::llrint(value);
}

namespace {

// The least non-negative double whose quotient `fails`, or infinity when even
// the largest double passes; bisects over the bit patterns, which order the
// non-negative doubles as their values.
template <class Fails>
double FirstFailing(Fails fails)
{
    std::uint64_t pass = 0; // +0.0 always passes for a positive divisor
    std::uint64_t fail = std::bit_cast<std::uint64_t>(std::numeric_limits<double>::infinity());
    while (fail - pass > 1) {
        const std::uint64_t middle = pass + (fail - pass) / 2;
        if (fails(std::bit_cast<double>(middle)))
            fail = middle;
        else
            pass = middle;
    }
    return std::bit_cast<double>(fail);
}

} // namespace

QuotientRoundingRange FindQuotientRoundingRange(long double divisor)
{
    const double upper = FirstFailing([divisor](double d) { return !RoundsInRange(d / divisor); });
    const double lower = FirstFailing([divisor](double d) { return !RoundsInRange(-d / divisor); });
    return {-lower, upper};
}
