#include "gui/CalculationProgress.h"

#include "gui/ProgressWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {

// Between two looks at the clock; a step costs a few nanoseconds, so this
// is well under a millisecond of work and keeps the clock out of the loop.
constexpr std::int64_t CheckEverySteps = 4096;

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

CalculationProgress::CalculationProgress(QWidget* mainWindow, std::int64_t totalSteps)
    : mainWindow_(mainWindow), totalSteps_(totalSteps), untilCheck_(CheckEverySteps)
{
    clock_.start();
}

CalculationProgress::~CalculationProgress()
{
    if (!window_)
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    window_->hide();
    window_.reset();
    // A close of the main window asked for during the run takes effect now
    // that the calculation has stopped.
    if (closeRequested_ && mainWindow_)
        QMetaObject::invokeMethod(mainWindow_.data(), &QWidget::close, Qt::QueuedConnection);
}

bool CalculationProgress::Check(std::int64_t stepsDone)
{
    untilCheck_ = CheckEverySteps;
    const qint64 now = clock_.elapsed();
    if (!window_) {
        if (now < OpenAfterMs)
            return true;
        // Input is held back by a filter rather than by Qt's modality, which
        // would also swallow the main window's close button.
        window_ = std::make_unique<ProgressWindow>(mainWindow_.data(), totalSteps_);
        QCoreApplication::instance()->installEventFilter(this);
        window_->show();
        lastServedMs_ = now - ServeEveryMs;
    }
    if (now - lastServedMs_ >= ServeEveryMs) {
        window_->SetStepsDone(stepsDone);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        lastServedMs_ = clock_.elapsed();
    }
    return !window_->StopRequested() && !closeRequested_;
}

bool CalculationProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Close && widget == mainWindow_) {
        closeRequested_ = true;
        event->ignore();
        return true;
    }
    if (IsUserInput(event->type()))
        return widget->window() != window_.get();
    return false;
}
