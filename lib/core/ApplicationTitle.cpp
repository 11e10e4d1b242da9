#include "core/ApplicationTitle.h"

#include <algorithm>

namespace {

// Case mapping for the Latin letters an executable name realistically holds;
// the Qt layer never needs more because it hands over the raw file name only.
char16_t ToLower(char16_t c)
{
    if (c >= u'A' && c <= u'Z')
        return static_cast<char16_t>(c + 32);
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return static_cast<char16_t>(c + 32);
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x138 && c != 0x149 && c != 0x178) {
        // Latin Extended-A pairs upper/lower on even/odd code points, shifted by
        // one in the ranges 0x139-0x148 and 0x179-0x17E.
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if ((c % 2 == 1) == oddUpper)
            return static_cast<char16_t>(c + 1);
    }
    return c;
}

char16_t ToUpper(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return static_cast<char16_t>(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char16_t>(c - 32);
    if (c >= 0x100 && c <= 0x17F && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        const bool oddUpper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        if ((c % 2 == 1) != oddUpper)
            return static_cast<char16_t>(c - 1);
    }
    return c;
}

} // namespace

std::u16string ApplicationTitleFromExeName(std::u16string_view exePath)
{
    const auto slash = exePath.find_last_of(u"/\\");
    std::u16string_view name = slash == std::u16string_view::npos ? exePath : exePath.substr(slash + 1);
    const auto dot = name.find(u'.');
    if (dot != std::u16string_view::npos)
        name = name.substr(0, dot);
    std::u16string title(name);
    if (!title.empty())
        title[0] = ToUpper(title[0]);
    std::transform(title.begin() + std::min<std::size_t>(1, title.size()), title.end(),
                   title.begin() + std::min<std::size_t>(1, title.size()), ToLower);
    return title;
}
