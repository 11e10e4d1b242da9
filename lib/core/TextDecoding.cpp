#include "core/TextDecoding.h"

#include "core/AnsiCodePageTable.h"
#include "core/Utf.h"

#include <algorithm>

namespace {

bool StartsWith(std::span<const unsigned char> bytes, std::initializer_list<unsigned char> mark)
{
    return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin());
}

// An odd last byte cannot form a unit and is dropped.
std::u16string DecodeUtf16(std::span<const unsigned char> bytes, bool bigEndian)
{
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned first = bytes[2 * i];
        const unsigned second = bytes[2 * i + 1];
        text[i] = static_cast<char16_t>(bigEndian ? (first << 8 | second) : (second << 8 | first));
    }
    return text;
}

std::u16string Decode(std::span<const unsigned char> bytes, const AnsiCodePageTable& ansiCodePage)
{
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) {
        const auto rest = bytes.subspan(3);
        return StrictUtf8ToUtf16(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()))
            .value_or(std::u16string());
    }
    if (StartsWith(bytes, {0xFF, 0xFE}))
        return DecodeUtf16(bytes.subspan(2), false);
    if (StartsWith(bytes, {0xFE, 0xFF}))
        return DecodeUtf16(bytes.subspan(2), true);
    return ansiCodePage.Decode(bytes);
}

} // namespace

std::u16string NormaliseLineBreaks(std::u16string text)
{
    const std::size_t length = text.size();
    const char16_t* const in = text.data();
    std::size_t lone = 0;
    for (std::size_t i = 0; i < length; ++i) {
        if (in[i] == u'\r' && i + 1 < length && in[i + 1] == u'\n')
            ++i;
        else if (in[i] == u'\r' || in[i] == u'\n')
            ++lone;
    }
    // Most files already break their lines with CR LF: no second buffer then.
    if (lone == 0)
        return text;
    std::u16string normalised(length + lone, u'\0');
    char16_t* out = normalised.data();
    for (std::size_t i = 0; i < length; ++i) {
        const char16_t c = in[i];
        if (c == u'\r' || c == u'\n') {
            *out++ = u'\r';
            *out++ = u'\n';
            if (c == u'\r' && i + 1 < length && in[i + 1] == u'\n')
                ++i;
        } else {
            *out++ = c;
        }
    }
    return normalised;
}

std::u16string DecodeTextFile(std::span<const unsigned char> bytes, const AnsiCodePageTable& ansiCodePage)
{
    std::u16string text = Decode(bytes, ansiCodePage);
    const std::size_t nul = text.find(u'\0');
    if (nul != std::u16string::npos)
        text.resize(nul);
    return NormaliseLineBreaks(std::move(text));
}
