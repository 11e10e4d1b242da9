#include "core/RoundToInt64.h"

#include "core/Exceptions.h"

#include <cmath>
#include <math.h>

std::int64_t RoundToInt64(long double value)
{
    // roundevenl ignores the rounding mode; nearbyintl would follow it, and a
    // handler that failed half-way must not leave the chart depending on that.
    const long double rounded = ::roundevenl(value);
    // Both bounds are exact in the 64-bit significand; NaN fails both tests.
    if (!(rounded >= -0x1p63L && rounded <= 0x1p63L - 1))
        throw EInvalidOp();
    // The value is integral by now, so the conversion is exact in any mode;
    // llrint is a single integer store, where a cast would switch the mode
    // to truncation and back.
    return std::llrint(rounded);
}
