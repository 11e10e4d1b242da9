#include "core/TextFile.h"

#include "core/AnsiCodePageTable.h"
#include "core/Exceptions.h"
#include "core/TextDecoding.h"
#include "core/Utf.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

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

} // namespace

std::u16string LoadTextFile(const std::string& name, const AnsiCodePageTable& ansiCodePage, TextCapacity capacity)
{
    FileDescriptor file(OpenForReading(name));
    LockAgainstWriters(name, file.get());

    TextDecoder decoder(ansiCodePage, capacity);
    // The size is only a hint: the file may grow or shrink meanwhile, and a
    // device or FIFO has none.
    struct stat status{};
    if (::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode))
        decoder.Expect(static_cast<std::size_t>(status.st_size));
    constexpr std::size_t PieceSize = 65536;
    std::vector<unsigned char> piece(PieceSize);
    // Nothing after the point where the outcome is settled is read: a file
    // can be endless, and nothing out there can change the text.
    for (;;) {
        const std::size_t count = ReadSome(name, file.get(), piece.data(), PieceSize);
        if (count == 0 || !decoder.Feed(std::span(piece.data(), count)))
            break;
    }
    return decoder.Finish();
}
