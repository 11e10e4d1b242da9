#include "core/TextFile.h"

#include "core/Exceptions.h"
#include "core/Utf.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace {

std::u16string OpenErrorMessage(const std::string& name, int error)
{
    std::error_code ignored;
    std::string path = std::filesystem::absolute(name, ignored).string();
    if (path.empty())
        path = name;
    std::string reason = std::strerror(error);
    while (!reason.empty() && (static_cast<unsigned char>(reason.back()) <= 0x20 || reason.back() == '.'))
        reason.pop_back();
    return u"Cannot open file \"" + Utf8ToUtf16(path) + u"\". " + Utf8ToUtf16(reason);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { if (fd_ >= 0) ::close(fd_); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

} // namespace

std::vector<unsigned char> ReadWholeFile(const std::string& name)
{
    FileDescriptor file(::open(name.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0)
        throw EFOpenError(OpenErrorMessage(name, errno));
    std::vector<unsigned char> bytes;
    unsigned char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.get(), buffer, sizeof buffer);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            throw EFOpenError(OpenErrorMessage(name, errno));
        }
        if (count == 0)
            break;
        bytes.insert(bytes.end(), buffer, buffer + count);
    }
    return bytes;
}

std::u16string DecodeTextFile(const std::vector<unsigned char>& bytes)
{
    std::u16string text;
    if (bytes.size() >= 3 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF) {
        text = Utf8ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()) + 3, bytes.size() - 3));
    } else {
        text.assign(bytes.begin(), bytes.end());
    }
    std::u16string normalised;
    normalised.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\0')
            break;
        if (c == u'\r') {
            normalised += u"\r\n";
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else if (c == u'\n') {
            normalised += u"\r\n";
        } else {
            normalised += c;
        }
    }
    return normalised;
}
