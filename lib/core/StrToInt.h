#pragma once

#include <cstdint>
#include <string_view>

// Integer text to a 32-bit signed integer: leading spaces, a sign, then
// decimal digits within the 32-bit range, or a hexadecimal prefix ("$", "x",
// "X", "0x", "0X") and at most 8 significant hexadecimal digits read as a
// two's-complement pattern and negated after a "-". Nothing may follow, not
// even a space. Raises EConvertError for any other text.
std::int32_t StrToInt(std::u16string_view text);
