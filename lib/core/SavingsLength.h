#pragma once

#include <cstdint>
#include <limits>

// The longest length in years whose months still fit a 32-bit signed integer.
inline constexpr std::int32_t MaxSavingsYears = std::numeric_limits<std::int32_t>::max() / 12;

// A length in years as months. Beyond ±MaxSavingsYears the months would wrap
// around 32 bits into a length nobody typed, so those are refused with
// ERangeError and a message for the user.
std::int32_t MonthsOfYears(std::int32_t years);
