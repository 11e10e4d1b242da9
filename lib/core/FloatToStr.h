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

// A decimal number as 0.digits × 10^exponent, exact: no leading or trailing
// zero among the digits, no digits at all for zero.
struct ShownNumber {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool operator==(const ShownNumber&) const = default;
};

// The finite `value` as FloatToStr shows it, as a number.
ShownNumber ShownNumberOf(double value);

// `number` laid out as FloatToStr lays out its 15 digits; more digits are
// shown all.
std::u16string ShownText(const ShownNumber& number, const FormatSettings& settings);

// a − b worked out exactly on the decimal digits, then rounded once to 15
// significant digits where it has more, halves away from zero.
ShownNumber ShownDifference(const ShownNumber& a, ShownNumber b);
