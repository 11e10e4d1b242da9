#include "core/Exceptions.h"
#include "core/FormatSettings.h"
#include "core/StrToFloat.h"
#include "core/Utf.h"

#include <cerrno>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The accepted text in the form strtod reads: no spaces, a point as the
// separator, a 0 in front of the digits (so a lone separator reads 0) and an
// exponent marker without digits dropped.
std::string NormaliseForStrtod(const std::u16string& text, char16_t separator)
{
    std::string plain;
    for (const char16_t c : text) {
        if (c == u' ')
            continue;
        if (c == separator)
            plain += '.';
        else if (c < 0x80)
            plain += static_cast<char>(c);
        else
            __builtin_trap(); // an accepted text is plain ASCII but for the separator
    }
    std::size_t digitsStart = (!plain.empty() && (plain[0] == '+' || plain[0] == '-')) ? 1 : 0;
    plain.insert(digitsStart, "0");
    const std::size_t marker = plain.find_first_of("eE");
    if (marker != std::string::npos && plain.find_first_of("0123456789", marker) == std::string::npos)
        plain.erase(marker);
    return plain;
}

} // namespace

// Every accepted decimal text must read as the same double as the C
// library's strtod (correctly rounded in glibc; the fuzzer runs in the "C"
// locale) reads the same number, and overflow exactly where strtod gives
// infinity.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    FormatSettings settings;
    const char16_t separators[] = {u'.', u',', u'\u066B'};
    settings.DecimalSeparator = separators[data[0] % 3];
    const std::u16string text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));

    double value = 0;
    bool overflow = false;
    try {
        value = StrToFloat(text, settings);
    } catch (const EConvertError&) {
        return 0;
    } catch (const EOverflow&) {
        overflow = true;
    }

    const std::string normalised = NormaliseForStrtod(text, settings.DecimalSeparator);
    char* end = nullptr;
    errno = 0;
    const double reference = std::strtod(normalised.c_str(), &end);
    if (*end != '\0')
        __builtin_trap(); // accepted something that is not a decimal number
    if (overflow != std::isinf(reference))
        __builtin_trap();
    if (!overflow && std::memcmp(&value, &reference, sizeof value) != 0)
        __builtin_trap();
    return 0;
}
