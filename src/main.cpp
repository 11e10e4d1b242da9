#include "Unit1.h"

#include "core/CommandLine.h"
#include "core/Console.h"
#include "gui/TApplication.h"

int main(int argc, char* argv[])
{
    // Options, and a missing display, are answered before the application
    // object connects to any window system: Qt would abort on no display.
    const StartAnswer answer = AnswerProcessCommandLine(argc, argv, SPORENI_VERSION);
    if (!answer.startWindow) {
        if (!answer.standardOutput.empty())
            TellUser(StandardStream::Output, answer.standardOutput);
        if (!answer.standardError.empty())
            TellUser(StandardStream::Error, answer.standardError);
        return answer.exitCode;
    }
    ChooseFontEngine();

    // The platform's start-up: floating-point settings, the user's number
    // format, the random seed and the application object.
    TApplication application(argc, argv);

    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    return Application->Run();
}
