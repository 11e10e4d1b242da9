/*
 * Answers the tool tip wake-up delay with HintPauseMs and leaves other style hints to QProxyStyle.
 */
#include "gui/HintTimingStyle.h"

int HintTimingStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                               QStyleHintReturn* returnData) const
{
    if (hint == SH_ToolTip_WakeUpDelay)
        return HintPauseMs;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}
