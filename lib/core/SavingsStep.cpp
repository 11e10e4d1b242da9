#include "core/SavingsStep.h"

#include "core/Exceptions.h"

void RaiseStoreError(long double result)
{
    // Finite doubles cannot give a NaN in these steps; should one ever appear
    // it is an invalid operation rather than an overflow.
    if (std::isnan(result))
        throw EInvalidOp();
    throw EOverflow();
}
