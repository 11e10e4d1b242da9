// sporeni.com, the program's console side on Windows. A console waits only
// for console programs, and a console program started from Explorer or the
// Start menu gets a console window of its own; so the window program,
// sporeni.exe, is a window program, and this one beside it answers the
// options in the console it was started from. cmd.exe and PowerShell try
// ".com" before ".exe", so "sporeni --help" typed in a console comes here;
// without options it starts the window program and returns at once, as
// sporeni.exe would.
#include "core/CommandLine.h"
#include "core/Console.h"

#include <windows.h>

#include <string>

int main(int argc, char* argv[])
{
    const StartAnswer answer = AnswerProcessCommandLine(argc, argv, SPORENI_VERSION);
    if (!answer.startWindow) {
        WriteStandard(StandardStream::Output, answer.standardOutput);
        WriteStandard(StandardStream::Error, answer.standardError);
        return answer.exitCode;
    }

    std::wstring program(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, program.data(), static_cast<DWORD>(program.size()));
        if (length < program.size()) {
            program.resize(length);
            break;
        }
        program.resize(program.size() * 2);
    }
    program.replace(program.size() - 4, 4, L".exe");
    // The same command line, so the window program sees what this one saw;
    // none of this console's handles, which would keep it waiting on a pipe.
    std::wstring commandLine = GetCommandLineW();
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        WriteStandard(StandardStream::Error, "sporeni: okno programu (sporeni.exe) nelze spustit\n");
        return 1;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return 0;
}
