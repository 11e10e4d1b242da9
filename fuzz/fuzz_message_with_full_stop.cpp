#include "core/ErrorMessage.h"
#include "core/Utf.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// What the error box's text must keep on any message: the message itself, at
// most one added full stop, an ending the box does not punctuate again, and
// a result that a second pass leaves alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::u16string message = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::u16string shown = MessageWithFullStop(message);
    const std::u16string_view added = std::u16string_view(shown).substr(std::min(message.size(), shown.size()));
    if (shown.compare(0, message.size(), message) != 0 || !(added.empty() || added == u"."))
        __builtin_trap();
    if (!shown.empty() && shown.back() > u'.')
        __builtin_trap();
    if (MessageWithFullStop(shown) != shown)
        __builtin_trap();
    return 0;
}
