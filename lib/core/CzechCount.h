#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// A count with its noun as Czech says it: one form for 1, one for 2 to 4 and
// one for 0 and 5 or more ("1 rok", "3 roky", "5 let"), the sign ignored in
// choosing.
inline std::u16string CzechCount(std::int64_t count, std::u16string_view one, std::u16string_view few,
                                 std::u16string_view many)
{
    const std::uint64_t magnitude =
        count < 0 ? std::uint64_t{0} - static_cast<std::uint64_t>(count) : static_cast<std::uint64_t>(count);
    const std::string number = std::to_string(count);
    return std::u16string(number.begin(), number.end()) + u' '
        + std::u16string(magnitude == 1                         ? one
                             : magnitude >= 2 && magnitude <= 4 ? few
                                                                : many);
}
