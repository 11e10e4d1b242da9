/*
 * Scans UTF-16 text with LineBreakLength, taking a CR LF in one step.
 */
#include "core/LineBreaks.h"

std::size_t CountLineBreaks(std::u16string_view text)
{
    std::size_t breaks = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (const std::size_t length = LineBreakLength(text, at)) {
            ++breaks;
            // For a CR LF at 0, this moves to 1 and the loop's increment to 2.
            at += length - 1;
        }
    }
    return breaks;
}

bool HasOnlyCrLfBreaks(std::u16string_view text)
{
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t length = LineBreakLength(text, at);
        if (length == 1)
            return false;
        if (length == 2)
            ++at;
    }
    return true;
}
