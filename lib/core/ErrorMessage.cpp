#include "core/ErrorMessage.h"

std::u16string MessageWithFullStop(std::u16string message)
{
    if (!message.empty() && message.back() > u'.')
        message += u'.';
    return message;
}

namespace {

bool ChangesDirection(char16_t unit)
{
    return (unit >= 0x0590 && unit <= 0x08FF)  // Hebrew, Arabic, Syriac, Thaana, N'Ko and others
        || (unit >= 0xFB1D && unit <= 0xFDFF)  // their presentation forms
        || (unit >= 0xFE70 && unit <= 0xFEFF)  // Arabic presentation forms B
        || unit == 0xD802 || unit == 0xD803    // lead units of U+10800 to U+10FFF
        || unit == 0xD83A || unit == 0xD83B    // lead units of U+1E800 to U+1EFFF
        || unit == 0x200E || unit == 0x200F    // the direction marks
        || (unit >= 0x202A && unit <= 0x202E)  // embeddings and overrides
        || (unit >= 0x2066 && unit <= 0x2069); // isolates
}

} // namespace

std::u16string IsolatedUserText(std::u16string_view text)
{
    bool changes = false;
    for (const char16_t unit : text)
        changes = changes || ChangesDirection(unit);
    if (!changes)
        return std::u16string(text);
    // The closing U+2069 must match the opening U+2068: an isolate the text
    // leaves open is closed first, and a U+2069 of the text that closes none
    // of its own, which would close ours early, is left out (it shows
    // nothing either way).
    std::u16string isolated = u"\u2068";
    int open = 0;
    for (const char16_t unit : text) {
        if (unit >= 0x2066 && unit <= 0x2068) {
            ++open;
        } else if (unit == 0x2069) {
            if (open == 0)
                continue;
            --open;
        }
        isolated += unit;
    }
    isolated.append(static_cast<std::size_t>(open) + 1, u'\u2069');
    return isolated;
}
