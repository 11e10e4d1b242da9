#include "core/TextFile.h"

#include "core/Exceptions.h"
#include "core/TextDecoding.h"
#include "core/Utf.h"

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
    struct flock lock {};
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
    return u"Cannot open file \"" + Utf8ToUtf16(path) + u"\". " + WithoutTrailingBlanksAndStops(Utf8ToUtf16(std::strerror(error)));
}

std::vector<unsigned char> ReadWholeFile(const std::string& name)
{
    // Non-blocking only so that a FIFO under the file's name cannot freeze the
    // window; for a regular file the flag changes nothing.
    FileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (file.get() < 0)
        RaiseOpenError(name, errno);
    LockAgainstWriters(name, file.get());

    // One byte beyond the size that fstat tells lets the final read see the
    // end without growing the buffer; the size is only a hint, since the file
    // may grow meanwhile or not be a regular file at all.
    struct stat status {};
    std::size_t expected = 65536;
    if (::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode))
        expected = static_cast<std::size_t>(status.st_size);
    std::vector<unsigned char> bytes(expected + 1);
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size())
            bytes.resize(bytes.size() * 2);
        const ssize_t count = ::read(file.get(), bytes.data() + length, bytes.size() - length);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            RaiseOpenError(name, errno);
        }
        if (count == 0)
            break;
        length += static_cast<std::size_t>(count);
    }
    bytes.resize(length);
    return bytes;
}

std::u16string LoadTextFile(const std::string& name, const AnsiCodePageTable& ansiCodePage)
{
    return DecodeTextFile(ReadWholeFile(name), ansiCodePage);
}
