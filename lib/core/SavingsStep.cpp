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

template void RaiseStoreError(PortableExtended);
#if SPORENI_HARDWARE_EXTENDED
template void RaiseStoreError(long double);
#endif
