#include "core/StrToFloat.h"

#include "core/ErrorMessage.h"
#include "core/Exceptions.h"
#include "core/NumberText.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <system_error>

namespace {

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

[[noreturn]] void RaiseInvalid(std::u16string_view text)
{
    throw EConvertError(u"'" + IsolatedUserText(text) + u"' is not a valid floating point value");
}

// A decimal number as written: value = ±digits × 10^scale, the digits
// without leading zeros (none at all for zero).
struct ScannedDecimal {
    bool negative = false;
    std::string digits;
    std::int64_t scale = 0;
};

// Nothing when `text` is not of the shape StrToFloat accepts.
std::optional<ScannedDecimal> ScanDecimal(std::u16string_view text, char16_t decimalSeparator)
{
    const std::size_t end = text.size();
    auto [i, negative] = SkipSpacesAndSign(text);
    ScannedDecimal scanned;
    scanned.negative = negative;

    // How many of the mantissa's digits stood after the separator.
    std::string& digits = scanned.digits;
    std::int64_t fractionDigits = 0;
    bool hasMantissa = false;
    while (i < end && IsDigit(text[i])) {
        if (!digits.empty() || text[i] != u'0')
            digits += static_cast<char>(text[i]);
        hasMantissa = true;
        ++i;
    }
    if (i < end && text[i] == decimalSeparator) {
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
        return std::nullopt;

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
                return std::nullopt;
            exponent = exponent * 10 + (text[i] - u'0');
            ++i;
        }
        if (negativeExponent)
            exponent = -exponent;
    }
    while (i < end && text[i] == u' ')
        ++i;
    if (i != end)
        return std::nullopt;
    scanned.scale = exponent - fractionDigits;
    return scanned;
}

} // namespace

double StrToFloat(std::u16string_view text, const FormatSettings& settings)
{
    const std::optional<ScannedDecimal> scanned = ScanDecimal(text, settings.DecimalSeparator);
    if (!scanned)
        RaiseInvalid(text);

    // std::from_chars is locale-independent (strtod would follow the
    // LC_NUMERIC that the Qt application object sets) and correctly rounded.
    const std::string& digits = scanned->digits;
    std::string normalised;
    normalised.reserve(digits.size() + 24);
    if (scanned->negative)
        normalised += '-';
    normalised += digits.empty() ? std::string("0") : digits;
    normalised += 'e';
    normalised += std::to_string(scanned->scale);

    double value = 0;
    const auto [ptr, error] = std::from_chars(normalised.data(), normalised.data() + normalised.size(), value);
    if (error == std::errc::result_out_of_range) {
        // Only infinity and a nonzero value that rounds to 0 are reported so;
        // the decimal magnitude tells which.
        const std::int64_t magnitude = static_cast<std::int64_t>(digits.size()) - 1 + scanned->scale;
        if (magnitude >= 0)
            throw EOverflow();
        return scanned->negative ? -0.0 : 0.0;
    }
    if (error != std::errc() || ptr != normalised.data() + normalised.size())
        RaiseInvalid(text);
    return value;
}
