#pragma once

#include "core/LineBreaks.h"
#include "core/Utf.h"

#include <cstddef>
#include <limits>
#include <span>
#include <string>

class AnsiCodePageTable;

// What a text may hold once decoded with CR LF line breaks: UTF-16 code units
// in all (a break counts two), units on one line (its break not counted),
// and lines.
struct TextCapacity {
    std::size_t total = std::numeric_limits<std::size_t>::max();
    std::size_t line = std::numeric_limits<std::size_t>::max();
    std::size_t lines = std::numeric_limits<std::size_t>::max();
};

// Turns the bytes of a text file into the text a memo shows, as the bytes
// arrive in pieces of any size. The byte-order mark, tested in the order
// UTF-8, UTF-16 LE, UTF-16 BE, chooses the encoding and is skipped; without
// one the bytes are read in the ANSI code page. UTF-8 is strict: one invalid
// sequence gives an empty text. The text ends at its first NUL, and every
// lone CR and lone LF becomes CR LF. The outcome is settled by whichever
// comes first of the NUL, an invalid UTF-8 sequence and the unit that takes
// the text past `capacity`, where a paragraph separator counts as a line
// break (see IsParagraphSeparator); bytes after that are not looked at, so a reader
// may stop reading there.
class TextDecoder {
public:
    explicit TextDecoder(const AnsiCodePageTable& ansiCodePage, TextCapacity capacity = {});

    // Room for the text of `bytes` bytes, as a file's size suggests; a hint
    // only, never taken beyond the capacity.
    void Expect(std::size_t bytes);

    // Takes the next bytes; false once the outcome is settled.
    bool Feed(std::span<const unsigned char> bytes);
    bool Settled() const { return state_ != State::Open; }

    // The text, once the last byte has been fed. EInvalidOperation "Text
    // exceeds memo capacity" when the text outgrew the capacity.
    std::u16string Finish();

private:
    enum class Encoding { Undecided, Utf8, Utf16LittleEndian, Utf16BigEndian, Ansi };
    enum class State { Open, Ended, InvalidUtf8, Overflowed };

    void Decide(bool atEnd);
    void FeedDecided(const unsigned char* bytes, std::size_t count);
    void FeedUtf8(const unsigned char* bytes, std::size_t count);
    void FeedUtf16(const unsigned char* bytes, std::size_t count);
    void FeedAnsi(const unsigned char* bytes, std::size_t count);
    void Put(char16_t unit);

    const AnsiCodePageTable& ansiCodePage_;
    TextCapacity capacity_;
    Encoding encoding_ = Encoding::Undecided;
    State state_ = State::Open;
    std::u16string text_;
    std::size_t line_ = 0;
    std::size_t lines_ = 1;
    // Paragraph separators kept in the text, each one unit short of the CR
    // LF it counts as.
    std::size_t separators_ = 0;
    LineBreakNormaliser lineBreaks_;

    // The first bytes, until they are enough to choose the encoding.
    unsigned char head_[3] = {};
    std::size_t headSize_ = 0;

    Utf8Decoder utf8_;
    bool haveHalf_ = false;
    unsigned char half_ = 0;
    bool haveLead_ = false;
    unsigned char lead_ = 0;
};

// The text of a whole file's bytes (see TextDecoder).
std::u16string DecodeTextFile(std::span<const unsigned char> bytes, const AnsiCodePageTable& ansiCodePage,
                              TextCapacity capacity = {});
