#pragma once

#include "core/Extended.h"
#include "core/PortableExtended.h"

#include <QtTest>

#include <cstdint>
#include <cstdio>
#include <type_traits>

// An extended value as the x87 keeps it in memory: sign and exponent, then
// the 64-bit significand with its explicit integer bit.
struct Bits {
    std::uint16_t signExponent = 0;
    std::uint64_t significand = 0;
    friend bool operator==(const Bits&, const Bits&) = default;
};
Q_DECLARE_METATYPE(Bits)

template <class X>
X FromBits(Bits bits)
{
    if constexpr (std::is_same_v<X, PortableExtended>)
        return PortableExtended::FromBits(bits.signExponent, bits.significand);
#if SPORENI_HARDWARE_EXTENDED
    else
        return HardwareExtendedFromBits(bits.signExponent, bits.significand);
#endif
}

template <class X>
Bits BitsOf(X value)
{
    if constexpr (std::is_same_v<X, PortableExtended>)
        return {value.SignExponent(), value.Significand()};
#if SPORENI_HARDWARE_EXTENDED
    else
        return BitsOf(ToPortable(value));
#endif
}

// Runs check<X>() for the type the program calculates in and, where that is
// the hardware's, for the portable type too: on x86 every case then holds the
// portable type to the x87's results.
template <class Check>
void ForEachExtendedType(Check check)
{
    check.template operator()<Extended>();
    if constexpr (!std::is_same_v<Extended, PortableExtended>)
        check.template operator()<PortableExtended>();
}

template <class X>
const char* TypeName()
{
    return std::is_same_v<X, PortableExtended> ? "PortableExtended" : "long double";
}

namespace QTest {
// Shown by QCOMPARE when two values differ.
template <>
inline char* toString(const Bits& bits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%04X:%016llX", bits.signExponent,
                  static_cast<unsigned long long>(bits.significand));
    return qstrdup(text);
}
} // namespace QTest
