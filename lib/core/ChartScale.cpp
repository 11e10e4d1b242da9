/*
 * Divides a balance by 100000 in extended precision and rounds it; BeyondChartScale skips that
 * below the edge and otherwise reports whether EInvalidOp came.
 */
#include "core/ChartScale.h"

#include "core/Exceptions.h"
#include "core/Extended.h"
#include "core/RoundToInt64.h"

#include <cmath>

std::int64_t ChartScaleRows(double balance)
{
    return RoundToInt64(Extended(balance) / 100000);
}

bool BeyondChartScale(double balance)
{
    if (std::fabs(balance) < ChartScaleEdge)
        return false;
    try {
        ChartScaleRows(balance);
        return false;
    } catch (const EInvalidOp&) {
        return true;
    }
}
