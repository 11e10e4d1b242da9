#pragma once

#include <cstdint>

// A colour as the platform passes it around: red in the lowest byte, green in
// the next, blue in the third, so 255 is pure red.
using TColor = std::int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clRed = 0x0000FF;
inline constexpr TColor clWhite = 0xFFFFFF;
