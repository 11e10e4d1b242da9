#include "core/AnsiCodePageTable.h"
#include "core/TextDecoding.h"
#include "core/Utf.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace {

// What every decoded text must look like: no NUL, and every CR directly
// followed by an LF and every LF directly preceded by a CR.
bool IsPanelText(const std::u16string& text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'\0')
            return false;
        if (text[i] == u'\r' && (i + 1 == text.size() || text[i + 1] != u'\n'))
            return false;
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r'))
            return false;
    }
    return true;
}

} // namespace

// The file's bytes in every ANSI code page: no crash, no sanitizer report, a
// text the panel can show, and strict UTF-8 that only ever accepts what
// encodes back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<AnsiCodePageTable> tables(AnsiCodePages.begin(), AnsiCodePages.end());
    const std::span<const unsigned char> bytes(data, size);
    for (const AnsiCodePageTable& table : tables) {
        const std::u16string text = DecodeTextFile(bytes, table);
        if (!IsPanelText(text) || text.size() > 2 * size)
            __builtin_trap();
        if (NormaliseLineBreaks(text) != text)
            __builtin_trap();
    }
    const std::string_view utf8(reinterpret_cast<const char*>(data), size);
    if (const auto strict = StrictUtf8ToUtf16(utf8)) {
        if (Utf16ToUtf8(*strict) != utf8 || Utf8ToUtf16(utf8) != *strict)
            __builtin_trap();
    }
    return 0;
}
