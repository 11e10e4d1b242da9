#include "Unit1.h"

#include "gui/TApplication.h"

#include <QtTest>

// Starts the window the way the program does, so that FormCreate loads the
// "uvod.txt" of the working directory, and quits once the window has been
// painted with the text. An optional count presses "Zadani" that many times
// more, each finding the panel unchanged. Meant to be timed from outside:
//   hyperfine -N -w 1 'bench_text_panel_load' 'bench_text_panel_load 5'
// in a directory holding the "uvod.txt" to load, with QT_QPA_PLATFORM=offscreen.
int main(int argc, char* argv[])
{
    TApplication application(argc, argv);
    Application->Initialize();
    Application->MainFormOnTaskBar = true;
    Application->CreateForm(Form1);
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        return 1;
    Form1->repaint();
    const int presses = argc > 1 ? QByteArray(argv[1]).toInt() : 0;
    for (int press = 0; press < presses; ++press)
        Form1->Button2->click();
    return Form1->Memo1->document()->isEmpty() ? 1 : 0;
}
