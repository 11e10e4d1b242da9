#include "core/RoundToInt64.h"

#include "core/Exceptions.h"

#include <cmath>

std::int64_t RoundToInt64(long double value)
{
    // The range is checked before rounding so that the store below never sees
    // a value it cannot hold. Below 2^63 the extended format steps by 0.5, and
    // 2^63 - 0.5 is a tie that rounds up to 2^63; below -2^63 it steps by 1,
    // so nothing lies between -2^63 - 1 and -2^63. NaN fails both tests.
    if (!(value >= -0x1p63L && value < 0x1p63L - 0.5L))
        throw EInvalidOp();
    // With errno left alone (see CMakeLists.txt) this is one integer store in
    // the current rounding mode; roundevenl, which ignores the mode, costs
    // several times the whole division and check.
    return std::llrint(value);
}
