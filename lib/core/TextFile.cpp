#include "core/TextFile.h"

#include "core/AnsiCodePageTable.h"
#include "core/ErrorMessage.h"
#include "core/Exceptions.h"
#include "core/TextDecoding.h"
#include "core/Utf.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <span>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

#ifdef _WIN32

class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() { ::CloseHandle(handle_); }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

[[noreturn]] void RaiseOpenError(const std::string& name, DWORD error)
{
    throw EFOpenError(OpenErrorMessage(name, static_cast<int>(error)));
}

// Shared for reading only: while the file is read nobody may write it, and a
// file somebody holds open for writing is refused with a sharing violation.
HANDLE OpenForReading(const std::string& name)
{
    const std::u16string wide = Utf8ToUtf16(name);
    const HANDLE handle = ::CreateFileW(reinterpret_cast<const wchar_t*>(wide.c_str()), GENERIC_READ, FILE_SHARE_READ,
                                        nullptr, OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        RaiseOpenError(name, ::GetLastError());
    return handle;
}

// 0 at the end of the file.
std::size_t ReadSome(const std::string& name, HANDLE handle, unsigned char* into, std::size_t size)
{
    DWORD count = 0;
    if (!::ReadFile(handle, into, static_cast<DWORD>(size), &count, nullptr)) {
        const DWORD error = ::GetLastError();
        if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF)
            return 0;
        RaiseOpenError(name, error);
    }
    return count;
}

// What the handle reaches where it is no file on a disk (a pipe, a console,
// a serial port).
const char16_t* NonRegularKind(HANDLE handle)
{
    switch (::GetFileType(handle)) {
    case FILE_TYPE_DISK:
        return nullptr;
    case FILE_TYPE_PIPE:
        return u"roura";
    default:
        return u"zařízení";
    }
}

std::size_t SizeHint(HANDLE handle)
{
    LARGE_INTEGER size{};
    if (::GetFileType(handle) == FILE_TYPE_DISK && ::GetFileSizeEx(handle, &size) && size.QuadPart > 0)
        return static_cast<std::size_t>(size.QuadPart);
    return 0;
}

#else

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

// Non-blocking so that a FIFO put under the name between the look and the
// open cannot freeze the window; for a regular file the flag changes nothing.
int OpenForReading(const std::string& name)
{
    const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        RaiseOpenError(name, errno);
    return fd;
}

// What the file is where it is not a regular one; a directory is left to
// fail its read with the system's own reason.
const char16_t* NonRegularKind(mode_t mode)
{
    if (S_ISFIFO(mode))
        return u"pojmenovaná roura (FIFO)";
    if (S_ISSOCK(mode))
        return u"soket";
    if (S_ISCHR(mode))
        return u"znakové zařízení";
    if (S_ISBLK(mode))
        return u"blokové zařízení";
    return nullptr;
}

void RefuseIfNotRegular(const std::string& name, const struct stat& status)
{
    if (const char16_t* kind = NonRegularKind(status.st_mode))
        throw EFOpenError(NotARegularFileMessage(name, kind));
}

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether a write came between the two looks at the open file. Its size and
// modification time follow its bytes; its change time and link count do not
// (an editor that saves by renaming a new file over the name changes both on
// the file being read, which still holds the whole old version). Two writes
// within one tick of the file system's clock that keep the size can pass
// unseen, and so can a writer that puts the modification time back.
//
// The bytes read up to the end (`readToEnd`, 0 when the read stopped early)
// are compared with the size too, as far as the file claims one: /proc says
// it has none and still has content. An end before the claimed size is
// believed only where the file has nothing after it even now: sysfs claims a
// page for a few bytes, while a file cut short and filled up again has.
bool ChangedBetween(int fd, const struct stat& before, const struct stat& after, std::size_t readToEnd)
{
    if (before.st_size != after.st_size || !SameTime(before.st_mtim, after.st_mtim))
        return true;
    if (readToEnd == 0 || after.st_size == 0 || static_cast<off_t>(readToEnd) == after.st_size)
        return false;
    if (static_cast<off_t>(readToEnd) > after.st_size)
        return true;
    unsigned char beyond = 0;
    for (;;) {
        const ssize_t count = ::pread(fd, &beyond, 1, static_cast<off_t>(readToEnd));
        if (count >= 0)
            return count != 0;
        if (errno != EINTR)
            return true;
    }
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

#endif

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

#ifdef _WIN32

std::u16string SystemErrorMessage(int error)
{
    wchar_t* text = nullptr;
    const DWORD length =
        ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                         nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::u16string message;
    if (length != 0 && text)
        message.assign(reinterpret_cast<const char16_t*>(text), length);
    else
        message = u"System error " + Utf8ToUtf16(std::to_string(error));
    ::LocalFree(text);
    return message;
}

namespace {

std::u16string FullPath(const std::string& name)
{
    std::error_code failed;
    const std::filesystem::path given(Utf8ToUtf16(name));
    std::u16string path = std::filesystem::absolute(given, failed).lexically_normal().u16string();
    if (failed)
        path = Utf8ToUtf16(name);
    return path;
}

} // namespace

#else

std::u16string SystemErrorMessage(int error)
{
    return Utf8ToUtf16(std::strerror(error));
}

namespace {

std::u16string FullPath(const std::string& name)
{
    std::error_code failed;
    std::string path = std::filesystem::absolute(name, failed).lexically_normal().string();
    if (failed)
        path = name;
    return Utf8ToUtf16(path);
}

} // namespace

#endif

std::u16string OpenErrorMessage(const std::string& name, int error)
{
    return u"Cannot open file \"" + FullPath(name) + u"\". " + WithoutTrailingBlanksAndStops(SystemErrorMessage(error));
}

std::u16string LoadFailureMessage(const std::string& name, std::u16string_view reason)
{
    return u"Soubor „" + IsolatedUserText(FullPath(name)) + u"“ se nepodařilo načíst: " + std::u16string(reason);
}

std::u16string NotARegularFileMessage(const std::string& name, std::u16string_view kind)
{
    return LoadFailureMessage(name,
                              u"není to obyčejný soubor, ale " + std::u16string(kind) + u". Nic se z něj nečetlo.");
}

std::u16string ChangedWhileReadingMessage(const std::string& name)
{
    return LoadFailureMessage(name, u"během čtení ho jiný program změnil.");
}

std::u16string LoadTextFile(const std::string& name, const AnsiCodePageTable& ansiCodePage, TextCapacity capacity,
                            const BeforeRead& beforeRead)
{
#ifdef _WIN32
    FileHandle file(OpenForReading(name));
    // Read sharing keeps writers out while the file is read, so only its type
    // needs checking here.
    if (const char16_t* kind = NonRegularKind(file.get()))
        throw EFOpenError(NotARegularFileMessage(name, kind));
#else
    // Looked at before it is opened: opening a device can already do
    // something to it.
    struct stat named{};
    if (::stat(name.c_str(), &named) == 0)
        RefuseIfNotRegular(name, named);
    FileDescriptor file(OpenForReading(name));
    struct stat before{};
    if (::fstat(file.get(), &before) != 0)
        RaiseOpenError(name, errno);
    // Something else may have been put under the name meanwhile.
    RefuseIfNotRegular(name, before);
    LockAgainstWriters(name, file.get());
#endif

    TextDecoder decoder(ansiCodePage, capacity);
    // The size is only a hint: the file may grow or shrink meanwhile.
#ifdef _WIN32
    if (const std::size_t size = SizeHint(file.get()))
        decoder.Expect(size);
#else
    if (S_ISREG(before.st_mode))
        decoder.Expect(static_cast<std::size_t>(before.st_size));
#endif
    constexpr std::size_t PieceSize = 65536;
    std::vector<unsigned char> piece(PieceSize);
    std::size_t bytesRead = 0;
    bool atEnd = false;
    // Nothing after the point where the outcome is settled is read: a file
    // can be endless, and nothing out there can change the text.
    for (;;) {
        if (beforeRead)
            beforeRead(bytesRead);
        const std::size_t count = ReadSome(name, file.get(), piece.data(), PieceSize);
        bytesRead += count;
        if (count == 0) {
            atEnd = true;
            break;
        }
        if (!decoder.Feed(std::span(piece.data(), count)))
            break;
    }
#ifndef _WIN32
    struct stat after{};
    if (::fstat(file.get(), &after) != 0 || ChangedBetween(file.get(), before, after, atEnd ? bytesRead : 0))
        throw EReadError(ChangedWhileReadingMessage(name));
#else
    (void)atEnd;
#endif
    return decoder.Finish();
}
