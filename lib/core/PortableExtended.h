#pragma once

#include <bit>
#include <compare>
#include <cstdint>
#include <limits>

// The x87 double-extended format in plain integer arithmetic, for processors
// whose long double is something else (binary128 on arm64, double on others).
// A value is stored as the x87 stores it in memory: a 64-bit significand with
// an explicit integer bit, and a sign bit over a 15-bit exponent biased by
// 16383. Every operation rounds to nearest with ties to even, as the x87 does
// with its precision control at 64 bits, and gives the same bits: subnormal
// results, overflow to infinity and the x87's choice among NaN operands
// included. Only canonical encodings are produced and expected; the x87's
// pseudo-denormals, unnormals and pseudo-infinities never occur.
class PortableExtended {
public:
    constexpr PortableExtended() = default;

    // Exact: every double, subnormals included, is a normal extended value.
    // Implicit, so that the steps' mixed operands read as they do with long
    // double (t * ratePercent, t / 100).
    constexpr PortableExtended(double value) : PortableExtended(FromDouble(value)) {}

    static constexpr PortableExtended FromBits(std::uint16_t signExponent, std::uint64_t significand)
    {
        PortableExtended x;
        x.signExponent_ = signExponent;
        x.significand_ = significand;
        return x;
    }
    constexpr std::uint16_t SignExponent() const { return signExponent_; }
    constexpr std::uint64_t Significand() const { return significand_; }

    // Rounded to nearest, ties to even; beyond the double range the result is
    // an infinity, below its normal range a subnormal or zero.
    explicit constexpr operator double() const;

    friend constexpr PortableExtended operator+(PortableExtended a, PortableExtended b) { return Add(a, b, false); }
    friend constexpr PortableExtended operator-(PortableExtended a, PortableExtended b) { return Add(a, b, true); }
    friend constexpr PortableExtended operator*(PortableExtended a, PortableExtended b);
    friend constexpr PortableExtended operator/(PortableExtended a, PortableExtended b);
    friend constexpr PortableExtended operator-(PortableExtended a)
    {
        return FromBits(a.signExponent_ ^ SignBit, a.significand_);
    }

    friend constexpr bool operator==(PortableExtended a, PortableExtended b)
    {
        return (a <=> b) == std::partial_ordering::equivalent;
    }
    friend constexpr std::partial_ordering operator<=>(PortableExtended a, PortableExtended b);

    // Named as the <cmath> functions, so that code written for either type
    // finds them by argument-dependent lookup after `using std::fabs;`.
    friend constexpr PortableExtended fabs(PortableExtended a)
    {
        return FromBits(a.signExponent_ & ~SignBit, a.significand_);
    }
    friend constexpr bool isnan(PortableExtended a) { return a.Field() == MaxField && (a.significand_ << 1) != 0; }
    // To nearest, ties to even. What falls outside the int64 range gives the
    // x87's "integer indefinite", the most negative int64.
    friend constexpr std::int64_t llrint(PortableExtended a);

private:
    __extension__ typedef unsigned __int128 UInt128;

    static constexpr std::uint16_t SignBit = 0x8000;
    static constexpr int MaxField = 0x7FFF;
    static constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t QuietBit = std::uint64_t{1} << 62;
    // A normal value is significand × 2^(field - FieldOffset).
    static constexpr int FieldOffset = 16383 + 63;

    constexpr int Field() const { return signExponent_ & MaxField; }
    constexpr bool Negative() const { return (signExponent_ & SignBit) != 0; }
    constexpr bool IsInfinity() const { return Field() == MaxField && (significand_ << 1) == 0; }
    constexpr bool IsZero() const { return Field() == 0 && significand_ == 0; }

    static constexpr PortableExtended Make(bool negative, int field, std::uint64_t significand)
    {
        return FromBits(static_cast<std::uint16_t>((negative ? SignBit : 0) | field), significand);
    }
    static constexpr PortableExtended Infinity(bool negative) { return Make(negative, MaxField, IntegerBit); }
    // The x87's "real indefinite", the result of an invalid operation.
    static constexpr PortableExtended DefaultNaN() { return Make(true, MaxField, IntegerBit | QuietBit); }

    // A finite nonzero value as significand × 2^exponent with the
    // significand's top bit set, subnormals normalised.
    struct Unpacked {
        bool negative;
        int exponent;
        std::uint64_t significand;
    };
    constexpr Unpacked Unpack() const
    {
        if (Field() != 0)
            return {Negative(), Field() - FieldOffset, significand_};
        const int shift = std::countl_zero(significand_);
        return {Negative(), 1 - FieldOffset - shift, significand_ << shift};
    }

    static constexpr PortableExtended FromDouble(double value);
    static constexpr PortableExtended Add(PortableExtended a, PortableExtended b, bool subtract);
    static constexpr PortableExtended PropagateNaN(PortableExtended a, PortableExtended b);
    // Rounds magnitude × 2^exponent (magnitude not zero) to the format.
    static constexpr PortableExtended Round(bool negative, int exponent, UInt128 magnitude);
    static constexpr PortableExtended RoundTiny(bool negative, int field, UInt128 normalised);

    std::uint64_t significand_ = 0;
    std::uint16_t signExponent_ = 0;
};

constexpr PortableExtended PortableExtended::FromDouble(double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    const bool negative = (bits >> 63) != 0;
    const int field = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (field == 0x7FF) {
        if (fraction == 0)
            return Infinity(negative);
        // A signalling NaN is quieted on the way in, as the x87's load does.
        return Make(negative, MaxField, IntegerBit | QuietBit | (fraction << 11));
    }
    if (field == 0) {
        if (fraction == 0)
            return Make(negative, 0, 0);
        const int shift = std::countl_zero(fraction);
        return Make(negative, 16383 - 1022 + 11 - shift, fraction << shift);
    }
    return Make(negative, field - 1023 + 16383, IntegerBit | (fraction << 11));
}

constexpr PortableExtended::operator double() const
{
    const std::uint64_t sign = Negative() ? std::uint64_t{1} << 63 : 0;
    if (Field() == MaxField) {
        if (IsInfinity())
            return std::bit_cast<double>(sign | std::uint64_t{0x7FF} << 52);
        // The payload's top 51 bits stay; the quiet bit is set.
        return std::bit_cast<double>(sign | std::uint64_t{0x7FF} << 52 | std::uint64_t{1} << 51
                                     | ((significand_ & ~IntegerBit) >> 11));
    }
    if (significand_ == 0)
        return std::bit_cast<double>(sign);
    const Unpacked u = Unpack();
    // significand × 2^exponent; a double's normal range has its top bit from
    // 2^-1022 to 2^1023, that is exponent + 63 in that range.
    int doubleField = u.exponent + 63 + 1023;
    int shift = 11;
    if (doubleField < 1) {
        shift += 1 - doubleField;
        doubleField = 0;
    }
    if (shift > 64)
        return std::bit_cast<double>(sign);
    const UInt128 wide = static_cast<UInt128>(u.significand) << 64 >> shift;
    std::uint64_t kept = static_cast<std::uint64_t>(wide >> 64);
    const std::uint64_t rest = static_cast<std::uint64_t>(wide);
    if (rest > IntegerBit || (rest == IntegerBit && (kept & 1) != 0))
        ++kept;
    // A carry out of the 53 bits moves into the exponent field by itself:
    // the field and the fraction sit side by side, and so do a subnormal's
    // largest fraction and the least normal.
    if (doubleField > 0)
        kept -= std::uint64_t{1} << 52;
    if (doubleField >= 0x7FF || (doubleField == 0x7FE && kept >= (std::uint64_t{1} << 52)))
        return std::bit_cast<double>(sign | std::uint64_t{0x7FF} << 52);
    return std::bit_cast<double>(sign | ((static_cast<std::uint64_t>(doubleField) << 52) + kept));
}

constexpr PortableExtended PortableExtended::RoundTiny(bool negative, int field, UInt128 normalised)
{
    // The value lies below the least normal: shift it down to the subnormal
    // scale, keeping what falls off as a sticky bit.
    const int shift = 1 - field;
    UInt128 m = 0;
    if (shift >= 128)
        m = normalised != 0;
    else
        m = normalised >> shift | ((normalised << (128 - shift)) != 0);
    std::uint64_t kept = static_cast<std::uint64_t>(m >> 64);
    const std::uint64_t rest = static_cast<std::uint64_t>(m);
    if (rest > IntegerBit || (rest == IntegerBit && (kept & 1) != 0))
        ++kept;
    // Rounding up to 2^63 reaches the least normal value.
    return Make(negative, (kept & IntegerBit) != 0 ? 1 : 0, kept);
}

constexpr PortableExtended PortableExtended::Round(bool negative, int exponent, UInt128 magnitude)
{
    const auto high = static_cast<std::uint64_t>(magnitude >> 64);
    const int shift = high != 0 ? std::countl_zero(high) : 64 + std::countl_zero(static_cast<std::uint64_t>(magnitude));
    magnitude <<= shift;
    int field = exponent - shift + 64 + FieldOffset;
    if (field < 1) [[unlikely]]
        return RoundTiny(negative, field, magnitude);
    std::uint64_t kept = static_cast<std::uint64_t>(magnitude >> 64);
    const std::uint64_t rest = static_cast<std::uint64_t>(magnitude);
    if (rest > IntegerBit || (rest == IntegerBit && (kept & 1) != 0)) {
        if (++kept == 0) {
            kept = IntegerBit;
            ++field;
        }
    }
    if (field >= MaxField) [[unlikely]]
        return Infinity(negative);
    return Make(negative, field, kept);
}

constexpr PortableExtended PortableExtended::PropagateNaN(PortableExtended a, PortableExtended b)
{
    // Of two NaNs the x87 prefers a quiet one, then the larger significand,
    // then the positive one; the result is always quiet.
    PortableExtended chosen = a;
    if (isnan(a) && isnan(b)) {
        const bool aQuiet = (a.significand_ & QuietBit) != 0;
        const bool bQuiet = (b.significand_ & QuietBit) != 0;
        if (aQuiet != bQuiet)
            chosen = aQuiet ? a : b;
        else if (b.significand_ > a.significand_ || (b.significand_ == a.significand_ && !b.Negative()))
            chosen = b;
    } else if (isnan(b)) {
        chosen = b;
    }
    chosen.significand_ |= QuietBit;
    return chosen;
}

constexpr PortableExtended PortableExtended::Add(PortableExtended a, PortableExtended b, bool subtract)
{
    if (isnan(a) || isnan(b)) [[unlikely]]
        return PropagateNaN(a, b);
    if (subtract)
        b.signExponent_ ^= SignBit;
    if (a.IsInfinity() || b.IsInfinity()) [[unlikely]] {
        if (a.IsInfinity() && b.IsInfinity() && a.Negative() != b.Negative())
            return DefaultNaN();
        return a.IsInfinity() ? a : b;
    }
    if (b.IsZero()) {
        // -0 + -0 is -0; +0 + -0 is +0 when rounding to nearest.
        if (a.IsZero())
            return Make(a.Negative() && b.Negative(), 0, 0);
        return a;
    }
    if (a.IsZero())
        return b;
    Unpacked x = a.Unpack();
    Unpacked y = b.Unpack();
    if (y.exponent > x.exponent || (y.exponent == x.exponent && y.significand > x.significand)) {
        const Unpacked larger = y;
        y = x;
        x = larger;
    }
    // One bit of headroom for a carry and 63 guard bits below the larger
    // significand; what the smaller one loses beyond them is kept as a sticky
    // bit, which cannot change a rounding decision 60 bits further up.
    const UInt128 big = static_cast<UInt128>(x.significand) << 63;
    UInt128 small = static_cast<UInt128>(y.significand) << 63;
    const unsigned distance = static_cast<unsigned>(x.exponent - y.exponent);
    if (distance >= 128)
        small = 1;
    else if (distance > 0)
        small = small >> distance | ((small << (128 - distance)) != 0);
    if (x.negative == y.negative)
        return Round(x.negative, x.exponent - 63, big + small);
    const UInt128 difference = big - small;
    if (difference == 0)
        return Make(false, 0, 0);
    return Round(x.negative, x.exponent - 63, difference);
}

constexpr PortableExtended operator*(PortableExtended a, PortableExtended b)
{
    using P = PortableExtended;
    const bool negative = a.Negative() != b.Negative();
    if (isnan(a) || isnan(b)) [[unlikely]]
        return P::PropagateNaN(a, b);
    if (a.IsInfinity() || b.IsInfinity()) [[unlikely]] {
        if (a.IsZero() || b.IsZero())
            return P::DefaultNaN();
        return P::Infinity(negative);
    }
    if (a.IsZero() || b.IsZero())
        return P::Make(negative, 0, 0);
    const P::Unpacked x = a.Unpack();
    const P::Unpacked y = b.Unpack();
    return P::Round(negative, x.exponent + y.exponent, static_cast<P::UInt128>(x.significand) * y.significand);
}

constexpr PortableExtended operator/(PortableExtended a, PortableExtended b)
{
    using P = PortableExtended;
    const bool negative = a.Negative() != b.Negative();
    if (isnan(a) || isnan(b)) [[unlikely]]
        return P::PropagateNaN(a, b);
    if (a.IsInfinity() || b.IsInfinity()) [[unlikely]] {
        if (a.IsInfinity() && b.IsInfinity())
            return P::DefaultNaN();
        return a.IsInfinity() ? P::Infinity(negative) : P::Make(negative, 0, 0);
    }
    if (b.IsZero()) {
        if (a.IsZero())
            return P::DefaultNaN();
        return P::Infinity(negative);
    }
    if (a.IsZero())
        return P::Make(negative, 0, 0);
    const P::Unpacked x = a.Unpack();
    const P::Unpacked y = b.Unpack();
    // 65 quotient bits at most, then two more from the remainder: the first
    // of them exact, the second a sticky bit for anything left.
    const P::UInt128 dividend = static_cast<P::UInt128>(x.significand) << 64;
    const P::UInt128 quotient = dividend / y.significand;
    const P::UInt128 twiceRemainder = (dividend - quotient * y.significand) << 1;
    P::UInt128 magnitude = quotient << 2;
    if (twiceRemainder >= y.significand) {
        magnitude |= 2;
        if (twiceRemainder != y.significand)
            magnitude |= 1;
    } else if (twiceRemainder != 0) {
        magnitude |= 1;
    }
    return P::Round(negative, x.exponent - y.exponent - 66, magnitude);
}

constexpr std::partial_ordering operator<=>(PortableExtended a, PortableExtended b)
{
    if (isnan(a) || isnan(b))
        return std::partial_ordering::unordered;
    if (a.IsZero() && b.IsZero())
        return std::partial_ordering::equivalent;
    if (a.Negative() != b.Negative())
        return a.Negative() ? std::partial_ordering::less : std::partial_ordering::greater;
    // Canonical encodings order as their bits do.
    const auto magnitude = [](PortableExtended x) {
        return static_cast<PortableExtended::UInt128>(x.Field()) << 64 | x.significand_;
    };
    const std::partial_ordering order = magnitude(a) <=> magnitude(b);
    return a.Negative() ? 0 <=> order : order;
}

constexpr std::int64_t llrint(PortableExtended a)
{
    constexpr std::int64_t indefinite = std::numeric_limits<std::int64_t>::min();
    if (a.Field() == PortableExtended::MaxField)
        return indefinite;
    if (a.IsZero())
        return 0;
    const PortableExtended::Unpacked u = a.Unpack();
    // significand × 2^exponent; from exponent 0 on the magnitude is 2^63 or more.
    // (-2^63 itself is the indefinite value's own bit pattern.)
    if (u.exponent >= 0)
        return indefinite;
    const int shift = -u.exponent;
    if (shift > 64)
        return 0;
    const auto wide = static_cast<PortableExtended::UInt128>(u.significand) << 64 >> shift;
    std::uint64_t kept = static_cast<std::uint64_t>(wide >> 64);
    const std::uint64_t rest = static_cast<std::uint64_t>(wide);
    if (rest > PortableExtended::IntegerBit || (rest == PortableExtended::IntegerBit && (kept & 1) != 0))
        ++kept;
    if (kept > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return indefinite;
    return a.Negative() ? -static_cast<std::int64_t>(kept) : static_cast<std::int64_t>(kept);
}
