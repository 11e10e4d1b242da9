#pragma once

#include "core/Extended.h"

#include <cstdint>

// Rounds to the nearest integer with ties to even, as the processor's integer
// store does in the rounding mode the application keeps. A value whose
// rounding falls outside the signed 64-bit range (NaN and the infinities
// included) throws EInvalidOp, where that store reports an invalid operation.
// Defined for Extended and PortableExtended.
template <class X>
std::int64_t RoundToInt64(X value);
