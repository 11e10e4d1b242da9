#include "core/Exceptions.h"
#include "core/Extended.h"
#include "core/RoundToInt64.h"
#include "core/SavingsStep.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <bit>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>

#if !SPORENI_HARDWARE_EXTENDED
#error "the portable extended type is compared with the x87's long double: build this target on x86"
#endif

// The portable extended type against the x87 for every operation the
// calculation performs, bit for bit. Random operands alone seldom land where
// rounding is decided (a tie, a lone sticky bit far below the round bit, the
// edge of the double's subnormal or overflow range, a half near the int64
// limits), so most operands are built there on purpose: an exponent relative
// to the other operand's, and the bits below a chosen rounding position set
// to exactly half, just below or above it, or nothing.
namespace {

using P = PortableExtended;

constexpr std::uint64_t IntegerBit = std::uint64_t{1} << 63;

// The bits below position `below` of `significand` replaced by a pattern
// that puts a value on, next to or far from a rounding decision there.
std::uint64_t WithTail(FuzzedDataProvider& input, std::uint64_t significand, int below)
{
    if (below <= 0)
        return significand;
    if (below > 64)
        below = 64;
    const std::uint64_t mask = below >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << below) - 1;
    const std::uint64_t half = std::uint64_t{1} << (below - 1);
    std::uint64_t tail = 0;
    switch (input.ConsumeIntegralInRange(0, 6)) {
    case 0:
        tail = half;
        break;
    case 1:
        tail = half - 1;
        break;
    case 2:
        tail = half + 1;
        break;
    case 3:
        tail = 0;
        break;
    case 4:
        tail = mask;
        break;
    case 5:
        tail = 1;
        break;
    default:
        tail = input.ConsumeIntegral<std::uint64_t>();
        break;
    }
    return (significand & ~mask) | (tail & mask);
}

// A canonical encoding: the integer bit set exactly when the exponent field
// is not zero.
P Canonical(std::uint16_t signExponent, std::uint64_t significand)
{
    if ((signExponent & 0x7FFF) == 0)
        significand &= ~IntegerBit;
    else
        significand |= IntegerBit;
    return P::FromBits(signExponent, significand);
}

std::uint16_t WithSign(FuzzedDataProvider& input, int field)
{
    field = field < 0 ? 0 : field > 0x7FFF ? 0x7FFF : field;
    return static_cast<std::uint16_t>((input.ConsumeBool() ? 0x8000 : 0) | field);
}

P Operand(FuzzedDataProvider& input, const std::optional<P>& other)
{
    constexpr int bias = 16383;
    switch (input.ConsumeIntegralInRange(0, 7)) {
    case 0: // any double, as the calculation's operands are
        return P(std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>()));
    case 1: // any extended value
        return Canonical(input.ConsumeIntegral<std::uint16_t>(), input.ConsumeIntegral<std::uint64_t>());
    case 2: { // a few bits set: products and sums that land on ties
        std::uint64_t significand = IntegerBit;
        const int bits = input.ConsumeIntegralInRange(0, 3);
        for (int i = 0; i < bits; ++i)
            significand |= std::uint64_t{1} << input.ConsumeIntegralInRange(0, 62);
        return Canonical(WithSign(input, bias + input.ConsumeIntegralInRange(-80, 80)), significand);
    }
    case 3: { // near the other operand's scale: alignment, cancellation, sticky bits
        const int base = other ? (other->SignExponent() & 0x7FFF) : bias;
        const int field = base + input.ConsumeIntegralInRange(-140, 140);
        std::uint64_t significand =
            other && input.ConsumeBool() ? other->Significand() : input.ConsumeIntegral<std::uint64_t>();
        if (input.ConsumeBool())
            significand += static_cast<std::uint64_t>(input.ConsumeIntegralInRange<std::int64_t>(-2, 2));
        return Canonical(WithSign(input, field), WithTail(input, significand, input.ConsumeIntegralInRange(0, 64)));
    }
    case 4: { // near the edges of the double range, tail at the double's rounding point
        static constexpr int edges[] = {-1022, -1023, -1074, -1075, -1076, 1023, 1024};
        const int exponent = edges[input.ConsumeIntegralInRange(0, 6)] + input.ConsumeIntegralInRange(-2, 2);
        // Bits a double keeps below 2^exponent's top bit: 52 when normal,
        // fewer as its subnormals go down.
        const int kept = exponent >= -1022 ? 52 : 52 - (-1022 - exponent);
        const std::uint64_t significand = WithTail(input, input.ConsumeIntegral<std::uint64_t>(), 63 - kept);
        return Canonical(WithSign(input, bias + exponent), significand);
    }
    case 5: { // near integers and halves up to and beyond the int64 range
        const int exponent = input.ConsumeIntegralInRange(-2, 65);
        const std::uint64_t significand = WithTail(input, input.ConsumeIntegral<std::uint64_t>(), 63 - exponent);
        return Canonical(WithSign(input, bias + exponent), significand);
    }
    case 6: // the extended format's own subnormals and smallest normals
        return Canonical(WithSign(input, input.ConsumeIntegralInRange(0, 3)),
                         WithTail(input, input.ConsumeIntegral<std::uint64_t>(), input.ConsumeIntegralInRange(0, 64)));
    default: { // zeros, infinities, NaNs quiet and signalling, with payloads
        const std::uint16_t top = WithSign(input, input.ConsumeBool() ? 0x7FFF : 0);
        std::uint64_t significand =
            input.ConsumeIntegralInRange(0, 3) == 0 ? input.ConsumeIntegral<std::uint64_t>() : 0;
        if ((top & 0x7FFF) == 0x7FFF && input.ConsumeBool())
            significand |= std::uint64_t{1} << 62;
        return Canonical(top, significand);
    }
    }
}

long double Hardware(P x)
{
    return HardwareExtendedFromBits(x.SignExponent(), x.Significand());
}

[[noreturn]] void Mismatch(const char* what, P a, P b, P portable, P hardware)
{
    std::fprintf(stderr,
                 "%s: a = %04x:%016" PRIx64 " b = %04x:%016" PRIx64 " portable %04x:%016" PRIx64 " x87 %04x:%016" PRIx64
                 "\n",
                 what, a.SignExponent(), a.Significand(), b.SignExponent(), b.Significand(), portable.SignExponent(),
                 portable.Significand(), hardware.SignExponent(), hardware.Significand());
    __builtin_trap();
}

void Check(const char* what, P a, P b, P portable, long double hardware)
{
    const P expected = ToPortable(hardware);
    if (portable.SignExponent() != expected.SignExponent() || portable.Significand() != expected.Significand())
        Mismatch(what, a, b, portable, expected);
}

// The result of RoundToInt64, or nothing for its invalid-operation error.
template <class X>
std::optional<std::int64_t> Rounded(X value)
{
    try {
        return RoundToInt64(value);
    } catch (const EInvalidOp&) {
        return std::nullopt;
    }
}

// What a step stores: the double's bits, or 1 for an overflow error.
template <class X>
std::uint64_t Stored(X result)
{
    try {
        return std::bit_cast<std::uint64_t>(StoreToDouble(result));
    } catch (const EOverflow&) {
        return 1;
    } catch (const EInvalidOp&) {
        return 2;
    }
}

template <class X>
X Step(int mode, double balance, double deposit, double rate)
{
    switch (mode) {
    case 0:
        return OnceYearlyCreditingStep<X>(balance, rate);
    case 1:
        return OnceMonthlyCreditingStep<X>(balance, rate);
    case 2:
        return DepositStep(balance, deposit, YearlyCreditingFactor<X>(rate));
    case 3:
        return DepositStep(balance, deposit, MonthlyCreditingFactor<X>(rate));
    default:
        return TwelveDepositsStep(balance, TwelveDeposits<X>(deposit), YearlyCreditingFactor<X>(rate));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const int operation = input.ConsumeIntegralInRange(0, 8);
    const P a = Operand(input, std::nullopt);
    const P b = Operand(input, a);
    const long double x = Hardware(a);
    const long double y = Hardware(b);
    switch (operation) {
    case 0:
        Check("add", a, b, a + b, x + y);
        break;
    case 1:
        Check("subtract", a, b, a - b, x - y);
        break;
    case 2:
        Check("multiply", a, b, a * b, x * y);
        break;
    case 3:
        Check("divide", a, b, a / b, x / y);
        break;
    case 4: { // from double
        const double value = std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
        Check("from double", a, b, P(value), static_cast<long double>(value));
        Check("from rounded double", a, b, P(static_cast<double>(x)), static_cast<long double>(static_cast<double>(x)));
        break;
    }
    case 5: { // to double
        const double portable = static_cast<double>(a);
        const double hardware = static_cast<double>(x);
        if (std::bit_cast<std::uint64_t>(portable) != std::bit_cast<std::uint64_t>(hardware))
            Mismatch("to double", a, b, P(portable), ToPortable(hardware));
        if (Stored(a) != Stored(x))
            Mismatch("store to double", a, b, P(static_cast<double>(Stored(a))), P(static_cast<double>(Stored(x))));
        break;
    }
    case 6: { // to int64
        if (llrint(a) != std::llrint(x))
            Mismatch("llrint", a, b, P(static_cast<double>(llrint(a))), P(static_cast<double>(std::llrint(x))));
        if (Rounded(a) != Rounded(x))
            Mismatch("RoundToInt64", a, b, P(static_cast<double>(Rounded(a).value_or(-1))),
                     P(static_cast<double>(Rounded(x).value_or(-1))));
        break;
    }
    case 7: { // comparisons, sign and NaN tests
        const int portable =
            (a < b) | (a <= b) << 1 | (a == b) << 2 | (a > b) << 3 | (a >= b) << 4 | (a != b) << 5 | isnan(a) << 6;
        const int hardware =
            (x < y) | (x <= y) << 1 | (x == y) << 2 | (x > y) << 3 | (x >= y) << 4 | (x != y) << 5 | std::isnan(x) << 6;
        if (portable != hardware)
            Mismatch("compare", a, b, P(portable), P(hardware));
        Check("negate", a, b, -a, -x);
        Check("fabs", a, b, fabs(a), std::fabs(x));
        break;
    }
    default: { // the steps themselves, on doubles near the chosen operands
        const int mode = input.ConsumeIntegralInRange(0, 4);
        const double balance = static_cast<double>(x);
        const double deposit = static_cast<double>(y);
        const double rate = std::bit_cast<double>(input.ConsumeIntegral<std::uint64_t>());
        const std::uint64_t portable = Stored(Step<P>(mode, balance, deposit, rate));
        const std::uint64_t hardware = Stored(Step<long double>(mode, balance, deposit, rate));
        if (portable != hardware)
            Mismatch("step", a, b, P(std::bit_cast<double>(portable)), P(std::bit_cast<double>(hardware)));
        break;
    }
    }
    return 0;
}
