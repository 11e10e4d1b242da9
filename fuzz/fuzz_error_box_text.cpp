#include "core/ErrorMessage.h"
#include "core/Utf.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// The error box's text rule on arbitrary messages: it only ever appends one
// full stop, and only after a character that sorts above it.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string message = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::u16string shown = ErrorBoxText(message);
    const bool appended = !message.empty() && message.back() > u'.';
    if (shown.size() != message.size() + (appended ? 1 : 0) || shown.compare(0, message.size(), message) != 0)
        __builtin_trap();
    return 0;
}
