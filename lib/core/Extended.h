#pragma once

#include "core/PortableExtended.h"

#include <cfloat>
#include <cstdint>
#include <cstring>

// The type the calculation works in: the x87 double-extended format, 64-bit
// significand, rounded to nearest with ties to even. Where long double is
// that format (x86) the hardware does the work at its own speed; elsewhere
// (binary128 on arm64, double on others) PortableExtended gives the same
// bits in integer arithmetic. Defining SPORENI_PORTABLE_EXTENDED takes the
// portable type on x86 too.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384 && !defined(SPORENI_PORTABLE_EXTENDED)
#define SPORENI_HARDWARE_EXTENDED 1
using Extended = long double;

// The x87 keeps a value in memory as a 64-bit significand followed by the
// sign and exponent; these read and write those ten bytes.
inline long double HardwareExtendedFromBits(std::uint16_t signExponent, std::uint64_t significand)
{
    long double value = 0;
    std::memcpy(&value, &significand, sizeof significand);
    std::memcpy(reinterpret_cast<unsigned char*>(&value) + sizeof significand, &signExponent, sizeof signExponent);
    return value;
}

inline PortableExtended ToPortable(long double value)
{
    std::uint64_t significand = 0;
    std::uint16_t signExponent = 0;
    std::memcpy(&significand, &value, sizeof significand);
    std::memcpy(&signExponent, reinterpret_cast<const unsigned char*>(&value) + sizeof significand,
                sizeof signExponent);
    return PortableExtended::FromBits(signExponent, significand);
}
#else
#define SPORENI_HARDWARE_EXTENDED 0
using Extended = PortableExtended;
#endif
