/*
 * Reads the process's arguments as UTF-8 and delivers UTF-8 text to the user, once for Windows and
 * once for other systems. On Windows, WriteStandard asks StandardHandle for a place to write, then
 * gives UTF-16 to a console or code page bytes to a file or pipe, and TellUser turns to a message
 * box when that fails. The process's standard handles are the state these calls share.
 */
#include "core/Console.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>

#include <shellapi.h>
#endif

#ifdef _WIN32
namespace {

std::wstring Wide(std::string_view text)
{
    if (text.empty())
        return {};
    // The first call only measures; the length is passed explicitly, so neither the size nor the
    // result counts a terminating null.
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(), size);
    return wide;
}

std::string Narrow(std::wstring_view text, unsigned codePage)
{
    if (text.empty())
        return {};
    // UTF-8 takes no replacement character and no flags.
    const bool utf8 = codePage == CP_UTF8;
    const char* replacement = utf8 ? nullptr : "?";
    const int size =
        WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, replacement, nullptr);
    std::string narrow(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), narrow.data(), size, replacement,
                        nullptr);
    return narrow;
}

// The handle the stream goes to. A window program's standard handles are
// empty unless its parent redirected them; started from a console, it may
// still write there once attached to its parent's console.
HANDLE StandardHandle(StandardStream stream)
{
    const DWORD which = stream == StandardStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
    HANDLE handle = GetStdHandle(which);
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE)
        return handle;
    // Access denied means the process already has a console, as when the other stream attached it
    // earlier, so opening its screen buffer can still work.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
        return nullptr;
    // Read access is asked for as well because GetConsoleMode, called later on this handle, needs
    // it.
    handle = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;
    // Stored so that the next call for this stream returns at the first check instead of opening
    // another handle.
    SetStdHandle(which, handle);
    return handle;
}

} // namespace

std::string ToCodePage(std::string_view text, unsigned codePage)
{
    return Narrow(Wide(text), codePage);
}

std::vector<std::string> ProgramArguments(int, char*[])
{
    int count = 0;
    wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> utf8;
    for (int i = 1; i < count; ++i)
        utf8.push_back(Narrow(arguments[i], CP_UTF8));
    // The pointers and strings of CommandLineToArgvW share one block, so a single LocalFree
    // releases them, after the loop has copied them.
    LocalFree(arguments);
    return utf8;
}

bool WriteStandard(StandardStream stream, std::string_view text)
{
    const HANDLE handle = StandardHandle(stream);
    if (handle == nullptr)
        return false;
    DWORD mode = 0;
    // GetConsoleMode succeeds just for a console handle, which tells a console from a file or
    // pipe.
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = Wide(text);
        DWORD written = 0;
        return WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr) != 0;
    }
    // Redirected: the text the console's own tools expect, with the line
    // ends of Windows. Without a console, the OEM code page is what they
    // would have.
    const unsigned codePage = GetConsoleOutputCP() != 0 ? GetConsoleOutputCP() : GetOEMCP();
    std::string lines;
    for (const char c : text) {
        // Expects lines ended by a bare LF: "a\nb" goes out as "a\r\nb".
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    const std::string bytes = ToCodePage(lines, codePage);
    DWORD written = 0;
    return WriteFile(handle, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) != 0
        && written == bytes.size();
}

void TellUser(StandardStream stream, std::string_view text)
{
    if (WriteStandard(stream, text))
        return;
    const UINT icon = stream == StandardStream::Error ? MB_ICONERROR : MB_ICONINFORMATION;
    MessageBoxW(nullptr, Wide(text).c_str(), L"Spo\u0159en\u00ed", MB_OK | icon);
}

#else

std::vector<std::string> ProgramArguments(int argc, char* argv[])
{
    // With argc 0 there is no program name to skip, and the range is empty.
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

bool WriteStandard(StandardStream stream, std::string_view text)
{
    std::FILE* file = stream == StandardStream::Output ? stdout : stderr;
    // Flushing here brings a failed write of buffered text into the result.
    return std::fwrite(text.data(), 1, text.size(), file) == text.size() && std::fflush(file) == 0;
}

void TellUser(StandardStream stream, std::string_view text)
{
    WriteStandard(stream, text);
}

#endif
