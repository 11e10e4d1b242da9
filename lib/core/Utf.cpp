/*
 * Converts text between UTF-8 and UTF-16. Both readers of UTF-8 drive a Utf8Decoder byte by byte
 * and hand each completed code point to AppendUtf16; on a broken sequence one puts in U+FFFD and
 * goes on, the other gives up. The decoder cannot know that the input has ended, so both look at
 * Pending() after the last byte.
 */
#include "core/Utf.h"

Utf8Decoder::Step Utf8Decoder::Put(unsigned char byte)
{
    if (taken_ == 0) {
        if (byte < 0x80) {
            codePoint_ = byte;
            return Step::Complete;
        }
        // 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms,
        // and from 0xF5 on the result would pass U+10FFFF.
        if (byte < 0xC2 || byte > 0xF4)
            return Step::Invalid;
        length_ = byte < 0xE0 ? 2 : byte < 0xF0 ? 3 : 4;
        codePoint_ = byte & (length_ == 2 ? 0x1F : length_ == 3 ? 0x0F : 0x07);
        // The second byte alone rules out overlong forms, surrogates and
        // code points above U+10FFFF.
        lowest_ = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
        // ED A0 would begin U+D800 and F4 90 would begin U+110000, hence the lower limits.
        highest_ = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
        taken_ = 1;
        return Step::Pending;
    }
    if (byte < lowest_ || byte > highest_) {
        taken_ = 0;
        return Step::Invalid;
    }
    lowest_ = 0x80;
    highest_ = 0xBF;
    // E2 82 AC goes 0x2, 0x82, 0x20AC.
    codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
    if (++taken_ < length_)
        return Step::Pending;
    taken_ = 0;
    return Step::Complete;
}

void AppendUtf16(std::u16string& out, char32_t c)
{
    if (c >= 0x10000) {
        // U+1F600 leaves 0xF600, which gives D83D and DE00.
        c -= 0x10000;
        out += static_cast<char16_t>(0xD800 + (c >> 10));
        out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
        out += static_cast<char16_t>(c);
    }
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate at the very end has no partner to look at and falls through to U+FFFD.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input: no sequence gives more units than it has bytes.
    out.reserve(text.size());
    Utf8Decoder decoder;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Taken before Put, which sets the count back to 0 on Invalid.
        const int pending = decoder.Pending();
        switch (decoder.Put(static_cast<unsigned char>(text[i]))) {
        case Utf8Decoder::Step::Pending:
            break;
        case Utf8Decoder::Step::Complete:
            AppendUtf16(out, decoder.CodePoint());
            break;
        case Utf8Decoder::Step::Invalid:
            // The bytes of the broken sequence, each on its own; the byte
            // that broke it is read again as a start of its own.
            out.append(static_cast<std::size_t>(pending == 0 ? 1 : pending), u'\uFFFD');
            // The count is 0 by now, so the byte is stepped back to only once: E2 82 41 gives two
            // U+FFFD, then "A".
            if (pending != 0)
                --i;
            break;
        }
    }
    out.append(static_cast<std::size_t>(decoder.Pending()), u'\uFFFD');
    return out;
}

std::optional<std::u16string> StrictUtf8ToUtf16(std::string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    Utf8Decoder decoder;
    for (const char byte : text) {
        const Utf8Decoder::Step step = decoder.Put(static_cast<unsigned char>(byte));
        if (step == Utf8Decoder::Step::Invalid)
            return std::nullopt;
        if (step == Utf8Decoder::Step::Complete)
            AppendUtf16(out, decoder.CodePoint());
    }
    // A sequence cut short by the end never made Put return Invalid.
    if (decoder.Pending() != 0)
        return std::nullopt;
    return out;
}
