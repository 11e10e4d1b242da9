#include "Unit1.h"

#include "core/CommandLine.h"
#include "gui/TApplication.h"

#include <cstdio>
#include <string_view>
#include <vector>

int main(int argc, char* argv[])
{
    // Options, and a missing display, are answered before the application
    // object connects to any window system: Qt would abort on no display.
    const std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
    const StartAnswer answer = AnswerCommandLine(arguments, DisplayEnvironmentOfProcess(), SPORENI_VERSION);
    if (!answer.startWindow) {
        std::fputs(answer.standardOutput.c_str(), stdout);
        std::fputs(answer.standardError.c_str(), stderr);
        return answer.exitCode;
    }

    // The platform's start-up: floating-point settings, the user's number
    // format, the random seed and the application object.
    TApplication application(argc, argv);

    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    return Application->Run();
}
