#include "CalculationProgress.h"

#include "ProgressWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace {

// The clock is read about every CheckEveryNs, the steps to the next look
// counted from the pace of the last ones: a read costs up to a few hundred
// nanoseconds on a virtual machine, a few thousand steps' worth, while a
// look this often keeps the serving on time even if steps grew a
// hundredfold slower. The first look comes after FirstCheckSteps.
constexpr std::int64_t CheckEveryNs = 100'000;
constexpr std::int64_t FirstCheckSteps = 1024;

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
    : mainWindow_(mainWindow), totalSteps_(totalSteps), untilCheck_(FirstCheckSteps)
{
    clock_.start();
}

CalculationProgress::~CalculationProgress()
{
    if (!hold_)
        return;
    for (const QMetaObject::Connection& takeBack : takeBacks_)
        QObject::disconnect(takeBack);
    hold_.reset();
    QCoreApplication::instance()->removeEventFilter(this);
    if (window_)
        window_->hide();
    window_.reset();
    // A close of the main window asked for during the run takes effect now
    // that the calculation has stopped.
    if (closeRequested_ && mainWindow_)
        QMetaObject::invokeMethod(mainWindow_.data(), &QWidget::close, Qt::QueuedConnection);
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
        // Input is held back by a filter rather than by Qt's modality, which
        // would also swallow the main window's close button.
        hold_.emplace();
        HoldMainWindowControls();
        QCoreApplication::instance()->installEventFilter(this);
        lastServedNs_ = now - ServeEveryMs * 1'000'000;
    }
    if (!window_ && now >= std::int64_t{OpenAfterMs} * 1'000'000) {
        window_ = std::make_unique<ProgressWindow>(mainWindow_.data(), totalSteps_);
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
    return !(window_ && window_->StopRequested()) && !closeRequested_;
}

void CalculationProgress::Serve()
{
    callsServed_ = 0;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    // A screen reader learns of a new window or focus by asking question
    // after question, each only once the last is answered; at one answer per
    // serving it took Orca three seconds to say that the progress window had
    // opened, after the bar's figure. While calls come in, they are answered
    // as they come, until the reader has been quiet for a moment.
    if (!QAccessible::isActive())
        return;
    QElapsedTimer lingering;
    lingering.start();
    while (callsServed_ > 0 && lingering.elapsed() < ReaderAnswersForMs) {
        callsServed_ = 0;
        QTimer quiet;
        quiet.setSingleShot(true);
        quiet.start(ReaderQuietMs);
        while (quiet.isActive() && callsServed_ == 0)
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
}

// The filter holds back input events, but not every change comes as one:
// an accessibility client presses, toggles and sets text by calling the
// controls directly while events are served. Each such change is undone the
// moment the control announces it, before anything has been repainted, and
// the binding of handlers runs none of the user's while the hold lives. Disabling the controls instead would grey the
// whole window for every long run.
void CalculationProgress::HoldMainWindowControls()
{
    if (!mainWindow_)
        return;
    const auto ofMainWindow = [this](QWidget* widget) { return widget->window() == mainWindow_; };
    for (QLineEdit* edit : mainWindow_->findChildren<QLineEdit*>()) {
        if (!ofMainWindow(edit))
            continue;
        takeBacks_.push_back(connect(edit, &QLineEdit::textChanged, this, [edit, text = edit->text()] {
            if (edit->text() == text)
                return;
            const QSignalBlocker quiet(edit);
            edit->setText(text);
        }));
    }
    for (QAbstractButton* button : mainWindow_->findChildren<QAbstractButton*>()) {
        if (!ofMainWindow(button) || !button->isCheckable())
            continue;
        takeBacks_.push_back(connect(button, &QAbstractButton::toggled, this, [button, checked = button->isChecked()] {
            if (button->isChecked() == checked)
                return;
            // Putting back the checked button of a group unchecks the other
            // one again, which then finds itself as it was.
            const QSignalBlocker quiet(button);
            button->setChecked(checked);
        }));
    }
    for (QPlainTextEdit* panel : mainWindow_->findChildren<QPlainTextEdit*>()) {
        if (!ofMainWindow(panel))
            continue;
        // The panel can hold megabytes, so its edits are taken back through
        // its undo history rather than from a copy; after the document's
        // change signal, since a document must not be changed inside it.
        QTextDocument* document = panel->document();
        takeBacks_.push_back(connect(
            document, &QTextDocument::contentsChanged, document,
            [document, steps = document->availableUndoSteps()] {
                while (document->availableUndoSteps() > steps)
                    document->undo();
            },
            Qt::QueuedConnection));
    }
}

bool CalculationProgress::eventFilter(QObject* watched, QEvent* event)
{
    // Calls from the accessibility bus arrive as such events.
    if (event->type() == QEvent::MetaCall)
        ++callsServed_;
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
