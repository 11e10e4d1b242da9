#include "Unit1.h"

#include "gui/TApplication.h"

int main(int argc, char* argv[])
{
    // The platform's start-up: floating-point settings, the user's number
    // format, the random seed and the application object.
    TApplication application(argc, argv);

    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    return Application->Run();
}
