#include "core/TextDecoding.h"

#include "core/AnsiCodePageTable.h"
#include "core/Exceptions.h"

#include <algorithm>

TextDecoder::TextDecoder(const AnsiCodePageTable& ansiCodePage, TextCapacity capacity)
    : ansiCodePage_(ansiCodePage), capacity_(capacity)
{
}

namespace {

constexpr unsigned char Utf8Mark[] = {0xEF, 0xBB, 0xBF};
constexpr unsigned char Utf16LittleEndianMark[] = {0xFF, 0xFE};
constexpr unsigned char Utf16BigEndianMark[] = {0xFE, 0xFF};

// Whether the `size` bytes at `head` begin with `mark`.
template <std::size_t Size>
bool StartsWith(const unsigned char* head, std::size_t size, const unsigned char (&mark)[Size])
{
    return size >= Size && std::equal(mark, mark + Size, head);
}

// Whether they are still too few to tell, and `mark` may yet follow.
template <std::size_t Size>
bool MayBecome(const unsigned char* head, std::size_t size, const unsigned char (&mark)[Size])
{
    return size < Size && std::equal(head, head + size, mark);
}

} // namespace

void TextDecoder::Decide(bool atEnd)
{
    std::size_t markLength = 0;
    if (StartsWith(head_, headSize_, Utf8Mark)) {
        encoding_ = Encoding::Utf8;
        markLength = 3;
    } else if (StartsWith(head_, headSize_, Utf16LittleEndianMark)) {
        encoding_ = Encoding::Utf16LittleEndian;
        markLength = 2;
    } else if (StartsWith(head_, headSize_, Utf16BigEndianMark)) {
        encoding_ = Encoding::Utf16BigEndian;
        markLength = 2;
    } else if (atEnd
               || !(MayBecome(head_, headSize_, Utf8Mark) || MayBecome(head_, headSize_, Utf16LittleEndianMark)
                    || MayBecome(head_, headSize_, Utf16BigEndianMark))) {
        encoding_ = Encoding::Ansi;
    } else {
        return;
    }
    FeedDecided(head_ + markLength, headSize_ - markLength);
}

void TextDecoder::Expect(std::size_t bytes)
{
    // Growing a text of megabytes step by step copies it over and over and
    // faults in fresh pages each time; reserved room is touched only as far
    // as the text reaches. A byte gives at most two units (a lone LF or CR
    // becomes CR LF), and a file of LF-only lines would otherwise outgrow
    // room for one unit a byte by a line count's worth and be copied whole.
    text_.reserve(std::min(bytes, capacity_.total / 2) * 2 + 2);
}

bool TextDecoder::Feed(std::span<const unsigned char> bytes)
{
    const unsigned char* next = bytes.data();
    std::size_t count = bytes.size();
    while (encoding_ == Encoding::Undecided && count > 0) {
        head_[headSize_++] = *next++;
        --count;
        Decide(false);
    }
    if (count > 0)
        FeedDecided(next, count);
    return !Settled();
}

void TextDecoder::FeedDecided(const unsigned char* bytes, std::size_t count)
{
    switch (encoding_) {
    case Encoding::Utf8:
        FeedUtf8(bytes, count);
        break;
    case Encoding::Utf16LittleEndian:
    case Encoding::Utf16BigEndian:
        FeedUtf16(bytes, count);
        break;
    case Encoding::Ansi:
        FeedAnsi(bytes, count);
        break;
    case Encoding::Undecided:
        break;
    }
}

void TextDecoder::Put(char16_t unit)
{
    if (state_ != State::Open)
        return;
    if (unit == 0) {
        state_ = State::Ended;
        return;
    }
    switch (lineBreaks_.Next(unit)) {
    case LineBreakNormaliser::Unit::Text:
        text_.push_back(unit);
        if (IsParagraphSeparator(unit)) {
            ++separators_;
            line_ = 0;
            ++lines_;
        } else {
            ++line_;
        }
        break;
    case LineBreakNormaliser::Unit::Break:
        text_.push_back(u'\r');
        text_.push_back(u'\n');
        line_ = 0;
        ++lines_;
        break;
    case LineBreakNormaliser::Unit::Absorbed:
        return;
    }
    if (text_.size() + separators_ > capacity_.total || line_ > capacity_.line || lines_ > capacity_.lines)
        state_ = State::Overflowed;
}

void TextDecoder::FeedUtf8(const unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count && state_ == State::Open; ++i) {
        switch (utf8_.Put(bytes[i])) {
        case Utf8Decoder::Step::Pending:
            break;
        case Utf8Decoder::Step::Complete: {
            char32_t c = utf8_.CodePoint();
            if (c >= 0x10000) {
                c -= 0x10000;
                Put(static_cast<char16_t>(0xD800 + (c >> 10)));
                Put(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
            } else {
                Put(static_cast<char16_t>(c));
            }
            break;
        }
        case Utf8Decoder::Step::Invalid:
            state_ = State::InvalidUtf8;
            break;
        }
    }
}

// An odd last byte forms no unit and is dropped.
void TextDecoder::FeedUtf16(const unsigned char* bytes, std::size_t count)
{
    const bool bigEndian = encoding_ == Encoding::Utf16BigEndian;
    for (std::size_t i = 0; i < count && state_ == State::Open; ++i) {
        if (!haveHalf_) {
            half_ = bytes[i];
            haveHalf_ = true;
            continue;
        }
        haveHalf_ = false;
        const unsigned first = half_;
        const unsigned second = bytes[i];
        Put(static_cast<char16_t>(bigEndian ? first << 8 | second : second << 8 | first));
    }
}

// A lead byte and the byte after it make one unit where the code page defines
// the pair; otherwise the lead byte stands alone and the next byte is read
// afresh.
void TextDecoder::FeedAnsi(const unsigned char* bytes, std::size_t count)
{
    for (std::size_t i = 0; i < count && state_ == State::Open; ++i) {
        const unsigned char byte = bytes[i];
        if (haveLead_) {
            haveLead_ = false;
            if (const char16_t pair = ansiCodePage_.Pair(lead_, byte)) {
                Put(pair);
                continue;
            }
            Put(ansiCodePage_.Single(lead_));
        }
        if (ansiCodePage_.IsLeadByte(byte)) {
            lead_ = byte;
            haveLead_ = true;
        } else {
            Put(ansiCodePage_.Single(byte));
        }
    }
}

std::u16string TextDecoder::Finish()
{
    if (encoding_ == Encoding::Undecided)
        Decide(true);
    if (encoding_ == Encoding::Utf8 && state_ == State::Open && utf8_.Pending() != 0)
        state_ = State::InvalidUtf8;
    if (haveLead_) {
        haveLead_ = false;
        Put(ansiCodePage_.Single(lead_));
    }
    if (state_ == State::Overflowed)
        throw EInvalidOperation(u"Text exceeds memo capacity");
    if (state_ == State::InvalidUtf8)
        return std::u16string();
    return std::move(text_);
}

std::u16string DecodeTextFile(std::span<const unsigned char> bytes, const AnsiCodePageTable& ansiCodePage,
                              TextCapacity capacity)
{
    TextDecoder decoder(ansiCodePage, capacity);
    decoder.Expect(bytes.size());
    decoder.Feed(bytes);
    return decoder.Finish();
}
