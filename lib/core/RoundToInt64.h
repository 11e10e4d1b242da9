#pragma once

#include <cstdint>

// Rounds to an integer in the current rounding mode, which the application
// keeps at to-nearest with ties to even, as the processor's integer store
// does. A value whose rounding falls outside the signed 64-bit range (NaN and
// the infinities included) throws EInvalidOp, where that store reports an
// invalid operation.
std::int64_t RoundToInt64(long double value);
