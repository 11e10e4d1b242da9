#include "core/SavingsLength.h"

#include "core/Exceptions.h"

std::int32_t MonthsOfYears(std::int32_t years)
{
    if (years > MaxSavingsYears)
        throw ERangeError(u"Délka spoření může být nejvýše 178956970 let");
    if (years < -MaxSavingsYears)
        throw ERangeError(u"Délka spoření může být nejméně -178956970 let");
    return years * 12;
}
