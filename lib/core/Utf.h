#pragma once

#include <string>
#include <string_view>

// Lossless for valid UTF-16; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Lossless for valid UTF-8; each byte of an invalid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);
