#pragma once

#include <cstddef>
#include <string_view>

// A line of text ends at CR LF, at a CR not followed by LF or at an LF not
// preceded by CR; so LF CR ends two lines. Every reader and writer of the
// panel's text and of messages splits lines this way.

// The length of the line break that starts at `at`: 2 for CR LF, 1 for a
// lone CR or LF, 0 where none starts (also at the LF of a CR LF).
inline std::size_t LineBreakLength(std::u16string_view text, std::size_t at)
{
    if (at >= text.size())
        return 0;
    if (text[at] == u'\r')
        return at + 1 < text.size() && text[at + 1] == u'\n' ? 2 : 1;
    if (text[at] == u'\n')
        return at > 0 && text[at - 1] == u'\r' ? 0 : 1;
    return 0;
}

// Besides the line breaks, the characters the panel's document starts a new
// paragraph at: the paragraph separator and the two noncharacters it keeps
// for the frames of rich text. Each shows as a line break, and the panel
// counts it as CR LF wherever it measures its text.
constexpr bool IsParagraphSeparator(char16_t unit)
{
    return unit == 0x2029 || unit == 0xFDD0 || unit == 0xFDD1;
}

std::size_t CountLineBreaks(std::u16string_view text);

// Whether every line break of `text` is CR LF.
bool HasOnlyCrLfBreaks(std::u16string_view text);

// Follows text that arrives one unit at a time and tells what each unit
// becomes once every line break is CR LF.
class LineBreakNormaliser {
public:
    enum class Unit {
        Text,     // kept as it is
        Break,    // a line break begins here: written as CR LF
        Absorbed, // the LF of a CR LF, already written with its CR
    };

    Unit Next(char16_t unit)
    {
        const bool afterCr = afterCr_;
        afterCr_ = unit == u'\r';
        if (unit == u'\r')
            return Unit::Break;
        if (unit == u'\n')
            return afterCr ? Unit::Absorbed : Unit::Break;
        return Unit::Text;
    }

private:
    bool afterCr_ = false;
};
