#include "core/StrToFloat.h"

#include "core/Exceptions.h"
#include "core/NumberText.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

[[noreturn]] void RaiseInvalid(std::u16string_view text)
{
    throw EConvertError(u"'" + std::u16string(text) + u"' is not a valid floating point value");
}

} // namespace

double StrToFloat(std::u16string_view text, const FormatSettings& settings)
{
    const std::size_t end = text.size();
    auto [i, negative] = SkipSpacesAndSign(text);

    // The mantissa's digits without its leading zeros, and how many of all
    // its digits stood after the separator: value = digits × 10^(exponent − fractionDigits).
    std::string digits;
    std::int64_t fractionDigits = 0;
    bool hasMantissa = false;
    while (i < end && IsDigit(text[i])) {
        if (!digits.empty() || text[i] != u'0')
            digits += static_cast<char>(text[i]);
        hasMantissa = true;
        ++i;
    }
    if (i < end && text[i] == settings.DecimalSeparator) {
        hasMantissa = true;
        ++i;
        while (i < end && IsDigit(text[i])) {
            if (!digits.empty() || text[i] != u'0')
                digits += static_cast<char>(text[i]);
            ++fractionDigits;
            ++i;
        }
    }
    if (!hasMantissa)
        RaiseInvalid(text);

    std::int64_t exponent = 0;
    if (i < end && (text[i] == u'E' || text[i] == u'e')) {
        ++i;
        bool negativeExponent = false;
        if (i < end && (text[i] == u'+' || text[i] == u'-')) {
            negativeExponent = text[i] == u'-';
            ++i;
        }
        while (i < end && IsDigit(text[i])) {
            // The digit that reaches 500 is still taken; only one after it is refused.
            if (exponent >= 500)
                RaiseInvalid(text);
            exponent = exponent * 10 + (text[i] - u'0');
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    while (i < end && text[i] == u' ')
        ++i;
    if (i != end)
        RaiseInvalid(text);

    // std::from_chars is locale-independent (strtod would follow the
    // LC_NUMERIC that the Qt application object sets) and correctly rounded.
    const std::int64_t scale = exponent - fractionDigits;
    std::string normalised;
    normalised.reserve(digits.size() + 24);
    if (negative)
        normalised += '-';
    normalised += digits.empty() ? std::string("0") : digits;
    normalised += 'e';
    normalised += std::to_string(scale);

    double value = 0;
    const auto [ptr, error] = std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Only infinity and a nonzero value that rounds to 0 are reported so;
        // the decimal magnitude tells which.
        const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) - 1 + scale;
        if (magnitude >= 0)
            throw EOverflow();
        return negative ? -0.0 : 0.0;
    }
    if (error != std::errc() || ptr != normalised.data() + normalised.size())
        RaiseInvalid(text);
    return value;
}
