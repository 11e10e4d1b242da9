#include "CalculationProgress.h"

#include "ProgressWindow.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The clock is read about every CheckEveryNs, the steps to the next look
// counted from the pace of the last ones: rare enough that reading it is
// lost among the steps, often enough to serve on time even if steps grew much
// slower (bench/bench_long_calculation.cpp measures the whole loop). The
// first look comes after FirstCheckSteps.
constexpr std::int64_t CheckEveryNs = 100'000;
constexpr std::int64_t FirstCheckSteps = 1024;

} // namespace

CalculationProgress::CalculationProgress(QWidget* mainWindow, std::int64_t totalSteps)
    : mainWindow_(mainWindow), totalSteps_(totalSteps), untilCheck_(FirstCheckSteps)
{
    clock_.start();
}

CalculationProgress::~CalculationProgress()
{
    if (!hold_)
        return;
    hold_.reset();
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
    if (window_)
        window_->hide();
    window_.reset();
}

bool CalculationProgress::Check(std::int64_t stepsDone)
{
    const std::int64_t now = clock_.nsecsElapsed();
    // At most twice as many steps as last time, so one slow stretch cannot
    // be mistaken for the pace; at least one.
    const std::int64_t steps = std::max<std::int64_t>(1, stepsDone - lastCheckSteps_);
    const std::int64_t took = std::max<std::int64_t>(1, now - lastCheckNs_);
    untilCheck_ = std::clamp<std::int64_t>(steps * CheckEveryNs / took, 1, 2 * steps);
    lastCheckSteps_ = stepsDone;
    lastCheckNs_ = now;
    if (!hold_) {
        if (now < std::int64_t{std::min(ServeAfterMs, OpenAfterMs)} * 1'000'000)
            return true;
        hold_.emplace(mainWindow_.data());
        QApplication::setOverrideCursor(Qt::BusyCursor);
        busyCursor_ = true;
        lastServedNs_ = now - ServeEveryMs * 1'000'000;
    }
    if (!window_ && now >= std::int64_t{OpenAfterMs} * 1'000'000) {
        window_ = std::make_unique<ProgressWindow>(mainWindow_.data(), totalSteps_);
        hold_->RefuseFrom(window_.get());
        window_->show();
        lastServedNs_ = now - ServeEveryMs * 1'000'000;
    }
    if (now - lastServedNs_ >= ServeEveryMs * 1'000'000) {
        if (window_)
            window_->SetStepsDone(stepsDone);
        Serve();
        lastServedNs_ = clock_.nsecsElapsed();
        // The time spent serving is no measure of the steps' pace.
        lastCheckNs_ = lastServedNs_;
    }
    return !(window_ && window_->StopRequested()) && !hold_->CloseRequested();
}

void CalculationProgress::Serve()
{
    // The filter counts the calls that come in while serving.
    QCoreApplication::instance()->installEventFilter(this);
    callsServed_ = 0;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A screen reader learns of a new window or focus by asking question
    // after question, each only once the last is answered; at one answer per
    // serving it would say that the progress window had opened long after
    // the bar's figure. While calls come in, they are answered
    // as they come, until the reader has been quiet for a moment.
    QElapsedTimer lingering;
    lingering.start();
    while (QAccessible::isActive() && callsServed_ > 0 && lingering.elapsed() < ReaderAnswersForMs) {
        callsServed_ = 0;
        QTimer quiet;
        quiet.setSingleShot(true);
        quiet.start(ReaderQuietMs);
        while (quiet.isActive() && callsServed_ == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::instance()->removeEventFilter(this);
}

bool CalculationProgress::eventFilter(QObject* watched, QEvent* event)
{
    // Calls from the accessibility bus arrive as such events.
    if (event->type() == QEvent::MetaCall)
        ++callsServed_;
    return QObject::eventFilter(watched, event);
}
