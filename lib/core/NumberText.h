#pragma once

#include <cstddef>
#include <string_view>

// Where a number's text starts: after the leading spaces (U+0020 only) and
// an optional "+" or "-", which both the decimal and the integer input allow.
struct NumberStart {
    std::size_t position;
    bool negative;
};

inline NumberStart SkipSpacesAndSign(std::u16string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    return {i, negative};
}
