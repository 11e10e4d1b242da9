#pragma once

#include <cstdint>

// Rounds to the nearest integer, a tie going to the even neighbour, whatever
// the current rounding mode. A result outside the signed 64-bit range (NaN and
// the infinities included) throws EInvalidOp, as the processor's integer store
// reports an invalid operation there.
std::int64_t RoundToInt64(long double value);
