#pragma once

#include <cstdint>

// The longest length in years whose months still fit a 32-bit signed integer.
inline constexpr std::int32_t MaxSavingsYears = 178956970;

// A length in years as months. Beyond ±MaxSavingsYears the months would wrap
// around 32 bits into a length nobody typed, so those are refused with
// ERangeError and a message for the user.
std::int32_t MonthsOfYears(std::int32_t years);
