#include "core/SavingsStep.h"

#include "core/Exceptions.h"

template <class X>
void RaiseStoreError(X result)
{
    // Finite doubles cannot give a NaN in these steps; should one ever appear
    // it is an invalid operation rather than an overflow.
    using std::isnan;
    if (isnan(result))
        throw EInvalidOp();
    throw EOverflow();
}

double MagnitudeBoundAfter(StepGrowth growth, double balance, std::int64_t steps)
{
    const double n = static_cast<double>(steps);
    return (std::fabs(balance) + n * growth.added) * std::pow(growth.growth, n) * StepGrowthDetail::Margin;
}

template void RaiseStoreError(PortableExtended);
#if SPORENI_HARDWARE_EXTENDED
template void RaiseStoreError(long double);
#endif
