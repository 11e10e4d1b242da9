#include "core/FloatToStr.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace {

constexpr int significantDigits = 15;

// Every finite double has a terminating decimal expansion of at most 767
// significant digits; asking for that many makes to_chars exact, so no
// rounding of its own can push a digit across the tie we decide below.
constexpr int exactPrecision = 766;

// Drops trailing zeros; a number left without digits is zero.
void Trim(ShownNumber& number)
{
    while (!number.digits.empty() && number.digits.back() == '0')
        number.digits.pop_back();
    if (number.digits.empty()) {
        number.negative = false;
        number.exponent = 0;
    }
}

// `number` has no leading zero. The first dropped digit alone decides: 5 or
// more is at least half a unit of the last kept one, and a half goes away
// from zero.
void RoundToSignificantDigits(ShownNumber& number)
{
    std::string& digits = number.digits;
    if (digits.size() <= significantDigits)
        return;
    const bool up = digits[significantDigits] >= '5';
    digits.resize(significantDigits);
    if (up) {
        int position = significantDigits - 1;
        while (position >= 0 && digits[position] == '9') {
            digits[position] = '0';
            --position;
        }
        if (position < 0) {
            digits.insert(digits.begin(), '1');
            digits.pop_back();
            ++number.exponent;
        } else {
            ++digits[position];
        }
    }
    Trim(number);
}

// The digits of `number` from the power 10^(top - 1) down to 10^low, zeros
// where it has none.
std::string Aligned(const ShownNumber& number, int top, int low)
{
    std::string aligned(static_cast<std::size_t>(top - low), '0');
    const int first = top - number.exponent;
    std::copy(number.digits.begin(), number.digits.end(), aligned.begin() + first);
    return aligned;
}

} // namespace

ShownNumber ShownNumberOf(double value)
{
    ShownNumber number;
    if (value == 0 || !std::isfinite(value))
        return number;
    char buffer[exactPrecision + 16];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, exactPrecision);
    // buffer: d.ddd…e±x
    number.negative = value < 0;
    number.digits += buffer[0];
    number.digits.append(buffer + 2, buffer + 2 + significantDigits);
    const char* exponentText = buffer + 2 + exactPrecision + 1;
    int scientificExponent = 0;
    std::from_chars(exponentText + (*exponentText == '+' ? 1 : 0), result.ptr, scientificExponent);
    number.exponent = scientificExponent + 1;
    RoundToSignificantDigits(number);
    Trim(number);
    return number;
}

std::u16string ShownText(const ShownNumber& number, const FormatSettings& settings)
{
    const std::string& digits = number.digits;
    if (digits.empty())
        return u"0";
    const char16_t decimalSeparator = settings.DecimalSeparator;
    const int k = number.exponent;
    std::u16string text;
    if (number.negative)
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

ShownNumber ShownDifference(const ShownNumber& a, ShownNumber b)
{
    if (b.digits.empty())
        return a;
    b.negative = !b.negative;
    if (a.digits.empty())
        return b;
    // Both as whole numbers of units of the lower one's last digit, a digit
    // more on top for a carry.
    const int low =
        std::min(a.exponent - static_cast<int>(a.digits.size()), b.exponent - static_cast<int>(b.digits.size()));
    const int top = std::max(a.exponent, b.exponent) + 1;
    std::string x = Aligned(a, top, low);
    std::string y = Aligned(b, top, low);
    ShownNumber result;
    if (a.negative == b.negative) {
        result.negative = a.negative;
        int carry = 0;
        for (std::size_t i = x.size(); i-- > 0;) {
            const int sum = (x[i] - '0') + (y[i] - '0') + carry;
            x[i] = static_cast<char>('0' + sum % 10);
            carry = sum / 10;
        }
    } else {
        // The larger magnitude minus the smaller; the sign is the larger's.
        if (x < y) {
            std::swap(x, y);
            result.negative = b.negative;
        } else {
            result.negative = a.negative;
        }
        int borrow = 0;
        for (std::size_t i = x.size(); i-- > 0;) {
            int digit = (x[i] - '0') - (y[i] - '0') - borrow;
            borrow = digit < 0 ? 1 : 0;
            x[i] = static_cast<char>('0' + digit + 10 * borrow);
        }
    }
    const std::size_t first = std::min(x.find_first_not_of('0'), x.size());
    result.digits = x.substr(first);
    result.exponent = top - static_cast<int>(first);
    Trim(result);
    RoundToSignificantDigits(result);
    return result;
}

std::u16string FloatToStr(double value, const FormatSettings& settings)
{
    if (std::isnan(value))
        return u"NAN";
    if (std::isinf(value))
        return value < 0 ? u"-INF" : u"INF";
    return ShownText(ShownNumberOf(value), settings);
}
