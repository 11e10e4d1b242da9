#include "core/FloatToStr.h"

#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int significantDigits = 15;

// Every finite double has a terminating decimal expansion of at most 767
// significant digits; asking for that many makes to_chars exact, so no
// rounding of its own can push a digit across the tie we decide below.
constexpr int exactPrecision = 766;

// A magnitude as 0.digits × 10^exponent: at most 15 significant digits, no
// trailing zeros, at least one digit.
struct RoundedDecimal {
    std::string digits;
    int exponent = 0;
};

// `magnitude` is finite and above zero.
RoundedDecimal RoundToSignificantDigits(double magnitude)
{
    char buffer[exactPrecision + 16];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, exactPrecision);
    // buffer: d.ddd…e±x
    RoundedDecimal rounded;
    std::string& digits = rounded.digits;
    digits += buffer[0];
    digits.append(buffer + 2, buffer + 2 + significantDigits - 1);
    const char* exponentText = buffer + 2 + exactPrecision + 1;
    int scientificExponent = 0;
    std::from_chars(exponentText + (*exponentText == '+' ? 1 : 0), result.ptr, scientificExponent);
    rounded.exponent = scientificExponent + 1;

    // The exact value's next digit alone decides: 5 or more is at least half
    // a unit, and a half goes away from zero.
    if (buffer[2 + significantDigits - 1] >= '5') {
        int position = significantDigits - 1;
        while (position >= 0 && digits[position] == '9') {
            digits[position] = '0';
            --position;
        }
        if (position < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++rounded.exponent;
        } else {
            ++digits[position];
        }
    }
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    return rounded;
}

std::u16string Layout(bool negative, const RoundedDecimal& rounded, char16_t decimalSeparator)
{
    const std::string& digits = rounded.digits;
    const int k = rounded.exponent;
    std::u16string text;
    if (negative)
        text += u'-';
    const int count = static_cast<int>(digits.size());
    if (k >= -3 && k <= 15) {
        if (k > 0) {
            for (int n = 0; n < k; ++n)
                text += n < count ? static_cast<char16_t>(digits[n]) : u'0';
            if (count > k) {
                text += decimalSeparator;
                text.append(digits.begin() + k, digits.end());
            }
        } else {
            text += u'0';
            text += decimalSeparator;
            text.append(static_cast<std::size_t>(-k), u'0');
            text.append(digits.begin(), digits.end());
        }
    } else {
        text += static_cast<char16_t>(digits[0]);
        if (count > 1) {
            text += decimalSeparator;
            text.append(digits.begin() + 1, digits.end());
        }
        text += u'E';
        const std::string shownExponent = std::to_string(k - 1);
        text.append(shownExponent.begin(), shownExponent.end());
    }
    return text;
}

} // namespace

std::u16string FloatToStr(double value, const FormatSettings& settings)
{
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value < 0 ? u"-INF" : u"INF";
    if (value == 0)
        return u"0";
    return Layout(value < 0, RoundToSignificantDigits(std::fabs(value)), settings.DecimalSeparator);
}
