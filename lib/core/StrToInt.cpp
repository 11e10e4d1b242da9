/*
 * Parses integer text in one left-to-right pass: spaces and sign first, then a prefix that selects
 * the hexadecimal or the decimal loop, each of which checks the range digit by digit and refuses
 * through one helper that throws.
 */
#include "core/StrToInt.h"

#include "core/ErrorMessage.h"
#include "core/Exceptions.h"
#include "core/NumberText.h"

#include <string>

namespace {

int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

[[noreturn]] void RaiseInvalid(std::u16string_view text)
{
    throw EConvertError(u"''" + IsolatedUserText(text) + u"'' is not a valid integer value");
}

} // namespace

std::int32_t StrToInt(std::u16string_view text)
{
    const std::size_t end = text.size();
    auto [i, negative] = SkipSpacesAndSign(text);

    bool hexadecimal = false;
    if (i < end && (text[i] == u'$' || text[i] == u'x' || text[i] == u'X')) {
        hexadecimal = true;
        i += 1;
    } else if (i + 1 < end && text[i] == u'0' && (text[i + 1] == u'x' || text[i + 1] == u'X')) {
        hexadecimal = true;
        i += 2;
    }
    // With no digit after the sign or prefix, as in "0x", the loops below would not run and the
    // result would be 0.
    if (i == end)
        RaiseInvalid(text);

    if (hexadecimal) {
        std::uint32_t pattern = 0;
        int significantDigits = 0;
        for (; i < end; ++i) {
            const int digit = HexDigitValue(text[i]);
            if (digit < 0)
                RaiseInvalid(text);
            if (significantDigits > 0 || digit != 0)
                ++significantDigits;
            // Leading zeros are not counted, so "$00000000FF" gives 255; a ninth significant digit
            // would shift set bits out of the pattern.
            if (significantDigits > 8)
                RaiseInvalid(text);
            pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
        }
        // Unsigned negation wraps as the 32-bit pattern does: "-$80000000"
        // stays the most negative value.
        return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    }

    constexpr std::uint64_t mostNegativeMagnitude = 2147483648u;
    std::uint64_t magnitude = 0;
    for (; i < end; ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            RaiseInvalid(text);
        magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - u'0');
        // Testing after each digit keeps the next value below 21474836490, so no length of text
        // overflows 64 bits.
        if (magnitude > mostNegativeMagnitude)
            RaiseInvalid(text);
    }
    // The loop admits 2147483648 for the sake of "-2147483648"; without the minus it is one too
    // many.
    if (!negative && magnitude == mostNegativeMagnitude)
        RaiseInvalid(text);
    return static_cast<std::int32_t>(negative ? -static_cast<std::int64_t>(magnitude)
                                              : static_cast<std::int64_t>(magnitude));
}
