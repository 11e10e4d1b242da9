#include "core/FloatToStr.h"
#include "core/FormatSettings.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

// Any double's result text: the shape of the general format, at most 15
// significant digits without trailing zeros, fixed notation exactly for
// 0.0001 <= |x| < 1E15, and read back (by strtold, in the "C" locale) within
// half a unit of its 15th digit of the value.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 9)
        return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    FormatSettings settings;
    settings.DecimalSeparator = (data[8] & 1) ? u',' : u'.';
    const std::u16string text = FloatToStr(value, settings);
    if (!std::isfinite(value))
        return 0;
    if (value == 0) {
        if (text != u"0")
            __builtin_trap();
        return 0;
    }

    std::string plain;
    for (const char16_t c : text) {
        if (c == settings.DecimalSeparator)
            plain += '.';
        else if (c == u'-' || c == u'E' || (c >= u'0' && c <= u'9'))
            plain += static_cast<char>(c);
        else
            __builtin_trap();
    }
    const std::size_t e = plain.find('E');
    const std::string mantissa = plain.substr(0, e);
    std::size_t i = 0;
    if (value < 0 && mantissa[i++] != '-')
        __builtin_trap();
    std::string digits;
    std::size_t integerDigits = 0;
    bool pointSeen = false;
    for (; i < mantissa.size(); ++i) {
        if (mantissa[i] == '.') {
            if (pointSeen || i + 1 == mantissa.size())
                __builtin_trap();
            pointSeen = true;
        } else if (IsDigit(mantissa[i])) {
            digits += mantissa[i];
            if (!pointSeen)
                ++integerDigits;
        } else {
            __builtin_trap();
        }
    }
    if (pointSeen && digits.back() == '0')
        __builtin_trap();
    int exponent = 0;
    if (e != std::string::npos) {
        const std::string exponentText = plain.substr(e + 1);
        const std::size_t first = exponentText[0] == '-' ? 1 : 0;
        if (exponentText.size() == first || exponentText[first] == '0')
            __builtin_trap();
        exponent = std::atoi(exponentText.c_str());
        if (integerDigits != 1 || digits[0] == '0' || (digits.size() > 1 && digits.back() == '0'))
            __builtin_trap();
    }
    // k: the decimal exponent of the rounded value as 0.d1d2… × 10^k.
    const std::size_t firstNonzero = digits.find_first_not_of('0');
    const int k = e != std::string::npos ? exponent + 1
        : digits[0] != '0'               ? static_cast<int>(integerDigits)
                                         : -static_cast<int>(firstNonzero - 1);
    if (digits.size() - firstNonzero > 15)
        __builtin_trap();
    if ((e == std::string::npos) != (k >= -3 && k <= 15))
        __builtin_trap();

    const long double back = std::strtold(plain.c_str(), nullptr);
    const long double halfUnit = 0.5L * std::pow(10.0L, static_cast<long double>(k - 15));
    // strtold itself is off by up to half a unit of its 64-bit significand,
    // relative to the value: far below half a unit of the 15th digit, which
    // is what a wrong rounding would miss by.
    const long double readingError = std::fabs(back) * LDBL_EPSILON;
    if (std::fabs(back - static_cast<long double>(value)) > halfUnit + readingError)
        __builtin_trap();
    return 0;
}
