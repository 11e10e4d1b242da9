/*
 * Turns years into months, checking both limits before multiplying so that the product cannot
 * overflow.
 */
#include "core/SavingsLength.h"

#include "core/Exceptions.h"

#include <string>

namespace {

std::u16string Decimal(std::int32_t value)
{
    const std::string digits = std::to_string(value);
    // Digits and a minus sign are ASCII, so widening each char gives valid UTF-16.
    return std::u16string(digits.begin(), digits.end());
}

} // namespace

std::int32_t MonthsOfYears(std::int32_t years)
{
    if (years > MaxSavingsYears)
        throw ERangeError(u"Délka spoření může být nejvýše " + Decimal(MaxSavingsYears) + u" let");
    if (years < -MaxSavingsYears)
        throw ERangeError(u"Délka spoření může být nejméně " + Decimal(-MaxSavingsYears) + u" let");
    // At the upper limit, 178956970 * 12 = 2147483640, just within 2147483647.
    return years * 12;
}
