/*
 * Reads the fuzz bytes as UTF-8 text, gives that text to StrToInt and to a second reader built on
 * strtoull, and traps when the two disagree. A text that StrToInt refuses with EConvertError
 * leaves the optional empty, so the second reader must refuse it as well. Both the verdict and the
 * value are compared.
 */
#include "core/Exceptions.h"
#include "core/StrToInt.h"
#include "core/Utf.h"

#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

// The integer input's rules written a second way, over the C library's
// strtoull: spaces, a sign, then decimal digits in range or a hexadecimal
// prefix with at most 8 significant digits.
std::optional<std::int32_t> Reference(const std::u16string& text)
{
    std::string s;
    for (const char16_t c : text) {
        if (c >= 0x80)
            return std::nullopt;
        s += static_cast<char>(c);
    }
    std::size_t i = s.find_first_not_of(' ');
    if (i == std::string::npos)
        return std::nullopt;
    // The sign comes before any prefix, so "-$10" goes on as "$10" and ends as -16.
    const bool negative = s[i] == '-';
    if (s[i] == '+' || s[i] == '-')
        ++i;
    std::string rest = s.substr(i);
    bool hexadecimal = false;
    if (rest.rfind("0x", 0) == 0 || rest.rfind("0X", 0) == 0) {
        hexadecimal = true;
        rest.erase(0, 2);
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        hexadecimal = true;
        rest.erase(0, 1);
    }
    // A sign or a prefix with nothing after it is no number.
    if (rest.empty())
        return std::nullopt;
    for (const char c : rest) {
        if (hexadecimal ? !std::isxdigit(static_cast<unsigned char>(c)) : !std::isdigit(static_cast<unsigned char>(c)))
            return std::nullopt;
    }
    // Leading zeros are dropped so that the length limits below count significant digits only; a
    // text of zeros alone keeps one.
    const std::size_t firstSignificant = rest.find_first_not_of('0');
    const std::string significant =
        firstSignificant == std::string::npos ? std::string("0") : rest.substr(firstSignificant);
    if (hexadecimal) {
        if (significant.size() > 8)
            return std::nullopt;
        // The digits are a 32-bit pattern and the sign negates it modulo 2^32: "$FFFFFFFF" gives
        // -1 and "-$FFFFFFFF" gives 1.
        const auto pattern = static_cast<std::uint32_t>(std::strtoull(significant.c_str(), nullptr, 16));
        return static_cast<std::int32_t>(negative ? 0u - pattern : pattern);
    }
    // Ten digits reach at most 9999999999, which long long holds, so the negation and the range
    // test below cannot overflow. 2147483648 passes only with a minus sign.
    if (significant.size() > 10)
        return std::nullopt;
    const long long magnitude = static_cast<long long>(std::strtoull(significant.c_str(), nullptr, 10));
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return static_cast<std::int32_t>(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    std::optional<std::int32_t> value;
    try {
        value = StrToInt(text);
    } catch (const EConvertError&) {
    }
    if (value != Reference(text))
        __builtin_trap();
    return 0;
}
