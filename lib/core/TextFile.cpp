#include "core/TextFile.h"

#include "core/AnsiCodePageTable.h"
#include "core/Exceptions.h"
#include "core/TextDecoding.h"
#include "core/Utf.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

[[noreturn]] void RaiseOpenError(const std::string& name, int error)
{
    throw EFOpenError(OpenErrorMessage(name, error));
}

// Linux has no share modes, so "nobody may hold it open for writing" is kept
// the way cooperating programs can see it: a read lock on the open file for
// as long as it is read. A writer that holds a write lock makes the open fail;
// a writer that takes no lock cannot be noticed. Where the file system has no
// locks, the file is read without one.
void LockAgainstWriters(const std::string& name, int fd)
{
    struct flock lock{};
    lock.l_type = F_RDLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(fd, F_OFD_SETLK, &lock) == 0)
        return;
    if (errno == EAGAIN || errno == EACCES)
        RaiseOpenError(name, errno);
}

} // namespace

std::u16string WithoutTrailingBlanksAndStops(std::u16string message)
{
    while (!message.empty()) {
        const char16_t last = message.back();
        const bool blankOrControl = last <= 0x20 || (last >= 0x7F && last <= 0xA0);
        if (!blankOrControl && last != u'.')
            break;
        message.pop_back();
    }
    return message;
}

std::u16string OpenErrorMessage(const std::string& name, int error)
{
    std::error_code failed;
    std::string path = std::filesystem::absolute(name, failed).lexically_normal().string();
    if (failed)
        path = name;
    return u"Cannot open file \"" + Utf8ToUtf16(path) + u"\". "
        + WithoutTrailingBlanksAndStops(Utf8ToUtf16(std::strerror(error)));
}

namespace {

// Non-blocking only so that a FIFO under the file's name cannot freeze the
// window; for a regular file the flag changes nothing.
int OpenForReading(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        RaiseOpenError(name, errno);
    return fd;
}

// 0 at the end of the file.
std::size_t ReadSome(const std::string& name, int fd, unsigned char* into, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(fd, into, size);
        if (count >= 0)
            return static_cast<std::size_t>(count);
        if (errno != EINTR)
            RaiseOpenError(name, errno);
    }
}

enum class Encoding { Utf8, Utf16LittleEndian, Utf16BigEndian, Ansi };

// Follows the bytes after the byte-order mark as the decoding will read them,
// without decoding: where the text ends (its first NUL), whether the decoded
// text with CR LF line breaks can still fit, and for UTF-8 whether the bytes
// are valid so far.
class TextScanner {
public:
    TextScanner(Encoding encoding, const AnsiCodePageTable& ansiCodePage, TextCapacity capacity)
        : encoding_(encoding), ansiCodePage_(ansiCodePage), capacity_(capacity)
    {
    }

    // How many of `count` bytes at `bytes` belong to the text; the rest lie
    // beyond its end or beyond the capacity.
    std::size_t Feed(const unsigned char* bytes, std::size_t count)
    {
        switch (encoding_) {
        case Encoding::Utf8:
            return FeedUtf8(bytes, count);
        case Encoding::Utf16LittleEndian:
        case Encoding::Utf16BigEndian:
            return FeedUtf16(bytes, count);
        case Encoding::Ansi:
            return FeedAnsi(bytes, count);
        }
        return 0;
    }

    bool Overflowed() const { return overflowed_; }
    bool Invalid() const { return invalid_ || (atEnd_ && continuations_ != 0); }
    // Nothing after the text's end or beyond the capacity is read: a file
    // can be endless, and an invalid sequence out there cannot matter.
    bool Settled() const { return invalid_ || ended_ || overflowed_; }
    void ReachedEnd() { atEnd_ = true; }

private:
    // One decoded unit, or two for a character beyond the BMP; false once
    // the text has ended or can no longer fit.
    bool Count(char16_t unit, std::size_t units = 1)
    {
        if (ended_ || overflowed_)
            return false;
        if (unit == 0) {
            ended_ = true;
            return false;
        }
        // CR LF stays, a lone CR or LF becomes CR LF: a CR always brings two
        // units, an LF two unless it completes a CR LF.
        if (unit == u'\r') {
            total_ += 2;
            line_ = 0;
            afterCr_ = true;
        } else if (unit == u'\n') {
            if (!afterCr_)
                total_ += 2;
            line_ = 0;
            afterCr_ = false;
        } else {
            total_ += units;
            line_ += units;
            afterCr_ = false;
        }
        if (total_ > capacity_.total || line_ > capacity_.line) {
            overflowed_ = true;
            return false;
        }
        return true;
    }

    // Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
    std::size_t FeedUtf8(const unsigned char* bytes, std::size_t count)
    {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count && !Settled(); ++i) {
            const unsigned char byte = bytes[i];
            if (continuations_ != 0) {
                if (byte < lowest_ || byte > highest_) {
                    invalid_ = true;
                    break;
                }
                lowest_ = 0x80;
                highest_ = 0xBF;
                // Counted once complete, so that an invalid sequence is never
                // mistaken for a character that overflows.
                if (--continuations_ == 0)
                    Count(u'x', pendingUnits_);
            } else if (byte < 0x80) {
                Count(byte);
            } else if (byte >= 0xC2 && byte <= 0xF4) {
                continuations_ = byte < 0xE0 ? 1 : byte < 0xF0 ? 2 : 3;
                lowest_ = byte == 0xE0 ? 0xA0 : byte == 0xF0 ? 0x90 : 0x80;
                highest_ = byte == 0xED ? 0x9F : byte == 0xF4 ? 0x8F : 0xBF;
                pendingUnits_ = byte >= 0xF0 ? 2 : 1;
            } else {
                invalid_ = true;
                break;
            }
            if (!overflowed_)
                kept = i + 1;
        }
        return kept;
    }

    // An odd last byte forms no unit.
    std::size_t FeedUtf16(const unsigned char* bytes, std::size_t count)
    {
        std::size_t i = 0;
        for (; i < count; ++i) {
            if (!haveHalf_) {
                half_ = bytes[i];
                haveHalf_ = true;
                continue;
            }
            haveHalf_ = false;
            const unsigned first = half_;
            const unsigned second = bytes[i];
            const auto unit = static_cast<char16_t>(encoding_ == Encoding::Utf16BigEndian ? first << 8 | second
                                                                                          : second << 8 | first);
            if (!Count(unit))
                return ended_ ? i + 1 : i;
        }
        return i;
    }

    // A lead byte is counted with the byte after it as one unit, which is
    // never more than the decoding gives. NUL, CR and LF are never the trail
    // of a pair, so the text ends and its lines break where the decoding's do.
    std::size_t FeedAnsi(const unsigned char* bytes, std::size_t count)
    {
        for (std::size_t i = 0; i < count; ++i) {
            const unsigned char byte = bytes[i];
            if (leadPending_) {
                leadPending_ = false;
                if (byte != 0 && byte != '\r' && byte != '\n')
                    continue;
            }
            if (ansiCodePage_.IsLeadByte(byte))
                leadPending_ = true;
            if (!Count(byte))
                return ended_ ? i + 1 : i;
        }
        return count;
    }

    Encoding encoding_;
    const AnsiCodePageTable& ansiCodePage_;
    TextCapacity capacity_;
    std::size_t total_ = 0;
    std::size_t line_ = 0;
    bool afterCr_ = false;
    bool ended_ = false;
    bool overflowed_ = false;
    bool invalid_ = false;
    bool atEnd_ = false;
    int continuations_ = 0;
    std::size_t pendingUnits_ = 0;
    unsigned char lowest_ = 0x80;
    unsigned char highest_ = 0xBF;
    bool haveHalf_ = false;
    unsigned char half_ = 0;
    bool leadPending_ = false;
};

bool Fits(std::u16string_view text, TextCapacity capacity)
{
    if (text.size() > capacity.total)
        return false;
    std::size_t lineStart = 0;
    for (;;) {
        const std::size_t lineEnd = text.find(u"\r\n", lineStart);
        const std::size_t end = lineEnd == std::u16string_view::npos ? text.size() : lineEnd;
        if (end - lineStart > capacity.line)
            return false;
        if (lineEnd == std::u16string_view::npos)
            return true;
        lineStart = lineEnd + 2;
    }
}

Encoding EncodingOf(const std::vector<unsigned char>& head, std::size_t& markLength)
{
    const auto startsWith = [&](std::initializer_list<unsigned char> mark) {
        return head.size() >= mark.size() && std::equal(mark.begin(), mark.end(), head.begin());
    };
    markLength = 3;
    if (startsWith({0xEF, 0xBB, 0xBF}))
        return Encoding::Utf8;
    markLength = 2;
    if (startsWith({0xFF, 0xFE}))
        return Encoding::Utf16LittleEndian;
    if (startsWith({0xFE, 0xFF}))
        return Encoding::Utf16BigEndian;
    markLength = 0;
    return Encoding::Ansi;
}

} // namespace

std::u16string LoadTextFile(const std::string& name, const AnsiCodePageTable& ansiCodePage, TextCapacity capacity)
{
    FileDescriptor file(OpenForReading(name));
    LockAgainstWriters(name, file.get());

    struct stat status{};
    const bool regular = ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode);
    // The size is only a hint: the file may grow meanwhile. Reserving touches
    // no memory, and a huge size is not believed.
    std::vector<unsigned char> bytes;
    if (regular)
        bytes.reserve(std::min<std::size_t>(static_cast<std::size_t>(status.st_size) + 1, std::size_t{64} << 20));

    constexpr std::size_t PieceSize = 65536;
    std::vector<unsigned char> piece(PieceSize);
    bool atEnd = false;
    // The byte-order mark needs the first three bytes, which a FIFO may hand
    // over one at a time.
    while (bytes.size() < 3) {
        const std::size_t count = ReadSome(name, file.get(), piece.data(), PieceSize);
        if (count == 0) {
            atEnd = true;
            break;
        }
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(count));
    }

    std::size_t markLength = 0;
    const Encoding encoding = EncodingOf(bytes, markLength);
    TextScanner scanner(encoding, ansiCodePage, capacity);
    const std::size_t headText = scanner.Feed(bytes.data() + markLength, bytes.size() - markLength);
    bytes.resize(markLength + headText);

    while (!atEnd && !scanner.Settled()) {
        const std::size_t count = ReadSome(name, file.get(), piece.data(), PieceSize);
        if (count == 0)
            break;
        const std::size_t text = scanner.Feed(piece.data(), count);
        bytes.insert(bytes.end(), piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(text));
    }
    scanner.ReachedEnd();

    // Overflow first: reading stops there, possibly inside a sequence.
    if (scanner.Overflowed())
        throw EInvalidOperation(u"Text exceeds memo capacity");
    if (encoding == Encoding::Utf8 && scanner.Invalid())
        return std::u16string();
    // The count is exact except for a double-byte pair that the code page
    // leaves undefined, which decodes to two units where one was counted.
    std::u16string text = DecodeTextFile(bytes, ansiCodePage);
    if (!Fits(text, capacity))
        throw EInvalidOperation(u"Text exceeds memo capacity");
    return text;
}
