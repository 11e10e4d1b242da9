#pragma once

#include "core/FormatSettings.h"

#include <string_view>

// Decimal text to double: leading and trailing spaces, a sign, digits with
// the user's decimal separator, an optional exponent. The result is the
// double nearest to the exact decimal value.
// Raises EConvertError for text of any other shape, EOverflow for a value
// beyond the double range; a value too small for a normal double becomes
// subnormal or 0 without an error.
double StrToFloat(std::u16string_view text, const FormatSettings& settings);
