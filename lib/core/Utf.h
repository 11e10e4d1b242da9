#pragma once

#include <optional>
#include <string>
#include <string_view>

// Strict UTF-8 taken one byte at a time, so that text read in pieces decodes
// the same wherever the pieces split it: no overlong forms, no encoded
// surrogates, nothing above U+10FFFF.
class Utf8Decoder {
public:
    enum class Step {
        Pending,  // inside a sequence
        Complete, // CodePoint() holds the character the byte completed
        Invalid,  // see Put
    };

    // Invalid: the bytes taken since the last complete character form no
    // character. When Pending() was 0 before the call, `byte` itself can
    // start none and was taken; otherwise it does not continue the sequence
    // and was not taken. Either way the decoder starts afresh.
    Step Put(unsigned char byte);

    char32_t CodePoint() const { return codePoint_; }
    // The bytes of an unfinished sequence taken so far.
    int Pending() const { return taken_; }

private:
    char32_t codePoint_ = 0;
    int taken_ = 0;
    int length_ = 0;
    unsigned char lowest_ = 0x80;
    unsigned char highest_ = 0xBF;
};

// Appends `codePoint` as one UTF-16 unit or a surrogate pair.
void AppendUtf16(std::u16string& out, char32_t codePoint);

// Lossless for valid UTF-16; a lone surrogate becomes U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Lossless for valid UTF-8; each byte of an invalid sequence becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// Nothing at all when the text holds a single invalid sequence: an overlong
// form, an encoded surrogate, a code point above U+10FFFF, a stray
// continuation byte or a sequence cut short.
std::optional<std::u16string> StrictUtf8ToUtf16(std::string_view text);
