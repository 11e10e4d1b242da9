#include "core/AnsiCodePageTable.h"
#include "core/LineBreaks.h"
#include "core/TextDecoding.h"
#include "core/Utf.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// The file's bytes in every ANSI code page: no crash, no sanitizer report, a
// text the panel can show, and strict UTF-8 that only ever accepts what
// encodes back to the same bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const std::vector<AnsiCodePageTable> tables(AnsiCodePages.begin(), AnsiCodePages.end());
    const std::span<const unsigned char> bytes(data, size);
    for (const AnsiCodePageTable& table : tables) {
        const std::u16string text = DecodeTextFile(bytes, table);
        // A text the panel can show: no NUL, and every line break CR LF.
        if (text.find(u'\0') != std::u16string::npos || !HasOnlyCrLfBreaks(text) || text.size() > 2 * size)
            __builtin_trap();
    }
    const std::string_view utf8(reinterpret_cast<const char*>(data), size);
    if (const auto strict = StrictUtf8ToUtf16(utf8)) {
        if (Utf16ToUtf8(*strict) != utf8 || Utf8ToUtf16(utf8) != *strict)
            __builtin_trap();
    }
    return 0;
}
