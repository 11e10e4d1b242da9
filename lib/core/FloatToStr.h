#pragma once

#include "core/FormatSettings.h"

#include <string>

// A double as the result field shows it: rounded to 15 significant digits
// with halves going away from zero, judged on the exact binary value;
// trailing zeros dropped; fixed notation for decimal exponents −3 to 15
// (0.0001 up to 999999999999999), else "d.dddE-x" without a "+". Zero of
// either sign is "0". Infinities and NaN, which no calculation stores, come
// out as "INF", "-INF" and "NAN".
std::u16string FloatToStr(double value, const FormatSettings& settings);
