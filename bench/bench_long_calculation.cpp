#include "Unit1.h"

#include "core/SavingsStep.h"
#include "gui/TApplication.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstring>

// A long calculation through the real window against the bare arithmetic
// loop of the same length, side by side in one run:
//   QT_QPA_PLATFORM=offscreen build/bench/bench_long_calculation [steps] [runs]
// The window's run includes the chart, the overflow checks and the progress
// window that opens after a while.
int main(int argc, char* argv[])
{
    const long steps = argc > 1 ? std::atol(argv[1]) : 100000000;
    const int runs = argc > 2 ? std::atoi(argv[2]) : 3;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int qtArgc = 1;
    TApplication application(qtArgc, argv);

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    QFile uvod(dir.filePath("uvod.txt"));
    if (!uvod.open(QIODevice::WriteOnly) || uvod.write("Zadání") < 0)
        return 1;
    uvod.close();
    Application->CreateForm(Form1);
    Form1->show();
    if (!QTest::qWaitForWindowExposed(Form1))
        return 1;

    Form1->Edit1->setText("10");
    Form1->Edit2->setText("0");
    Form1->Edit3->setText(QString::number(steps));
    Form1->RadioButton3->setChecked(true);
    Form1->RadioButton5->setChecked(true);
    Form1->RadioButton6->setChecked(true);

    double windowMs = 1e300;
    double bareMs = 1e300;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer clock;
        clock.start();
        Form1->Button1->click();
        windowMs = std::min(windowMs, clock.nsecsElapsed() / 1e6);
        const double viaWindow = TargetAmount;

        clock.restart();
        // Read through volatile so the compiler cannot fold a rate of 0 into
        // a factor of 1 and drop the multiplication the window's loop does.
        volatile double depositSource = 10;
        volatile double rateSource = 0;
        const double deposit = depositSource;
        const double rate = rateSource;
        double balance = 0;
        for (long i = 0; i < steps; ++i)
            balance = DepositMonthlyCreditingStep(balance, deposit, rate);
        bareMs = std::min(bareMs, clock.nsecsElapsed() / 1e6);
        if (std::memcmp(&balance, &viaWindow, sizeof balance) != 0) {
            std::fprintf(stderr, "results differ: %.17g vs %.17g\n", viaWindow, balance);
            return 1;
        }
    }
    std::printf("%ld monthly steps, best of %d: through the window %.1f ms, bare loop %.1f ms, ratio %.3f\n",
                steps, runs, windowMs, bareMs, windowMs / bareMs);
    delete Form1;
    return 0;
}
