#include "CalculationProgress.h"

#include "ProgressWindow.h"
#include "gui/InputHold.h"
#include "gui/TApplication.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// The window's thread while a calculation runs on: everything is served,
// the main window's input kept and then refused, and the progress window
// follows the count until the calculation has ended.
void ServeUntilFinished(QWidget* mainWindow, std::int64_t totalSteps, RunProgress& progress, QEventLoop& loop,
                        const bool& finished, const QElapsedTimer& clock)
{
    InputHold::Hold hold(mainWindow);
    hold.OnCloseRequest([&progress] { progress.RequestStop(); });
    QApplication::setOverrideCursor(Qt::BusyCursor);
    std::unique_ptr<ProgressWindow> window;
    QTimer bar;
    QObject::connect(&bar, &QTimer::timeout, [&] { window->SetStepsDone(progress.Reported()); });
    QTimer opening;
    opening.setSingleShot(true);
    // A coarse timer may fire a few per cent early, and a run the user hardly
    // notices would flash its window.
    opening.setTimerType(Qt::PreciseTimer);
    QObject::connect(&opening, &QTimer::timeout, [&] {
        window = std::make_unique<ProgressWindow>(mainWindow, totalSteps);
        QObject::connect(window.get(), &ProgressWindow::Stopping, [&progress] { progress.RequestStop(); });
        hold.RefuseFrom(window.get());
        window->SetStepsDone(progress.Reported());
        window->show();
        bar.start(CalculationProgress::ShowEveryMs);
    });
    opening.start(std::max<qint64>(0, CalculationProgress::OpenAfterMs - clock.elapsed()));
    if (!finished)
        loop.exec();
    bar.stop();
    if (window)
        window->hide();
    QApplication::restoreOverrideCursor();
}

} // namespace

bool CalculationProgress::Run(QWidget* mainWindow, std::int64_t totalSteps,
                              const std::function<bool(RunProgress&)>& work)
{
    QElapsedTimer clock;
    clock.start();
    RunProgress progress;
    QEventLoop loop;
    // Told on the window's thread that the calculation has ended; a quit
    // posted before the loop runs would be lost, so the loop runs only while
    // this is false.
    bool finished = false;
    QObject context;
    std::mutex mutex;
    std::condition_variable ended;
    bool ending = false;
    bool completed = false;
    std::exception_ptr error;
    std::thread worker([&] {
        // A new thread does not inherit the x87's precision everywhere.
        TApplication::RestoreFloatingPointSettings();
        try {
            completed = work(progress);
        } catch (...) {
            error = std::current_exception();
        }
        QMetaObject::invokeMethod(
            &context,
            [&] {
                finished = true;
                loop.quit();
            },
            Qt::QueuedConnection);
        const std::lock_guard lock(mutex);
        ending = true;
        ended.notify_one();
    });
    bool endedSoon = false;
    {
        std::unique_lock lock(mutex);
        endedSoon = ended.wait_for(lock, std::chrono::milliseconds(std::min(ServeAfterMs, OpenAfterMs)),
                                   [&] { return ending; });
    }
    if (!endedSoon) {
        try {
            ServeUntilFinished(mainWindow, totalSteps, progress, loop, finished, clock);
        } catch (...) {
            // Nothing is to outlive the thread that uses it.
            progress.RequestStop();
            worker.join();
            throw;
        }
    }
    worker.join();
    if (error)
        std::rethrow_exception(error);
    return completed;
}
