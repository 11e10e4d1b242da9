#pragma once

#include <optional>
#include <string>
#include <string_view>

// Lossless for valid UTF-16; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Lossless for valid UTF-8; each byte of an invalid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// Nothing at all when the text holds a single invalid sequence: an overlong
// form, an encoded surrogate, a code point above U+10FFFF, a stray
// continuation byte or a sequence cut short.
std::optional<std::u16string> StrictUtf8ToUtf16(std::string_view text);
