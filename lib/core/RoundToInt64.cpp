#include "core/RoundToInt64.h"

#include "core/Exceptions.h"

#include <cmath>

namespace {

// Below 2^63 the extended format steps by 0.5, and 2^63 - 0.5 is a tie that
// rounds up to 2^63; below -2^63 it steps by 1, so nothing lies between
// -2^63 - 1 and -2^63. NaN fails both tests.
template <class X>
bool RoundsInRange(X value)
{
    return value >= X(-0x1p63) && value < X(0x1p63) - X(0.5);
}

} // namespace

template <class X>
std::int64_t RoundToInt64(X value)
{
    // The range is checked before rounding so that the store below never sees
    // a value it cannot hold.
    if (!RoundsInRange(value))
        throw EInvalidOp();
    using std::llrint;
    return llrint(value);
}

template std::int64_t RoundToInt64(PortableExtended);
#if SPORENI_HARDWARE_EXTENDED
template std::int64_t RoundToInt64(long double);
#endif
