#include "CalculationProgress.h"

#include "ProgressWindow.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// The clock is read about every CheckEveryNs, the steps to the next look
// counted from the pace of the last ones: rare enough that reading it is
// lost among the steps, often enough to serve on time even if steps grew much
// slower (bench/bench_long_calculation.cpp measures the whole loop). The
// first look comes after FirstCheckSteps.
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

// Input that means the same when it is delivered later. A drag's data
// lives only as long as the drag, and what a shortcut or a context menu
// would do follows from the keys and buttons kept.
bool IsKeptInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

// A copy of input to deliver later. The points of a mouse or wheel event
// are shared with the pointing device, which moves them on with the next
// event, so those copies get points of their own.
std::unique_ptr<QEvent> Copy(const QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        return std::make_unique<QMouseEvent>(mouse->type(), mouse->position(), mouse->scenePosition(),
                                             mouse->globalPosition(), mouse->button(), mouse->buttons(),
                                             mouse->modifiers(), mouse->pointingDevice());
    }
    case QEvent::Wheel: {
        const auto* wheel = static_cast<const QWheelEvent*>(event);
        return std::make_unique<QWheelEvent>(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(),
                                             wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                                             wheel->inverted(), wheel->source(), wheel->pointingDevice());
    }
    default:
        return std::unique_ptr<QEvent>(event->clone());
    }
}

// A mouse press delivered by the platform gives the focus to the control
// under the pointer; a press delivered later by the program does not, so
// that is done here as the platform would have done it.
void FocusAsClicked(QWidget* window, const QMouseEvent& press)
{
    QWidget* clicked = window->childAt(press.position().toPoint());
    for (QWidget* widget = clicked; widget && widget != window; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus)) {
            widget->setFocus(Qt::MouseFocusReason);
            return;
        }
    }
}

QWidget* WidgetOf(const QObject* platformWindow)
{
    for (QWidget* topLevel : QApplication::topLevelWidgets())
        if (topLevel->windowHandle() == platformWindow)
            return topLevel;
    return nullptr;
}

// Delivers kept input in the order it came, from the event loop once the
// run is over. An event that starts another calculation runs it before the
// next is delivered; what comes in during that one waits for it in turn,
// behind these. Keys go to the window, which hands them to whatever has the
// focus by then; a mouse event goes to the control under the pointer, and
// its release to the control that got the press, as the window would route
// them had they come from the platform.
void DeliverKept(std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>>& events)
{
    QPointer<QWidget> pressed;
    for (auto& [target, event] : events) {
        if (!target)
            continue;
        const QEvent::Type type = event->type();
        const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonRelease
            || type == QEvent::MouseButtonDblClick;
        QWidget* window = target->isWindowType() && mouse ? WidgetOf(target) : nullptr;
        if (!window) {
            QCoreApplication::sendEvent(target, event.get());
            continue;
        }
        const auto& kept = *static_cast<const QMouseEvent*>(event.get());
        const QPoint at = kept.position().toPoint();
        QWidget* under = window->childAt(at);
        QWidget* receiver = under ? under : window;
        if (type == QEvent::MouseButtonPress) {
            FocusAsClicked(window, kept);
            pressed = receiver;
        } else if (pressed) {
            receiver = pressed;
        }
        QMouseEvent routed(type, receiver->mapFrom(window, kept.position()), kept.scenePosition(),
                           kept.globalPosition(), kept.button(), kept.buttons(), kept.modifiers(),
                           kept.pointingDevice());
        QCoreApplication::sendEvent(receiver, &routed);
        if (type == QEvent::MouseButtonRelease && kept.buttons() == Qt::NoButton)
            pressed = nullptr;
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
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
    if (window_)
        window_->hide();
    window_.reset();
    if (!kept_.empty()) {
        auto events = std::make_shared<std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>>>();
        for (Kept& kept : kept_)
            events->emplace_back(kept.target, std::move(kept.event));
        QMetaObject::invokeMethod(qApp, [events] { DeliverKept(*events); }, Qt::QueuedConnection);
    }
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
        QApplication::setOverrideCursor(Qt::BusyCursor);
        busyCursor_ = true;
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
    // serving it would say that the progress window had opened long after
    // the bar's figure. While calls come in, they are answered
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
                if (document->availableUndoSteps() <= steps)
                    return;
                while (document->availableUndoSteps() > steps)
                    document->undo();
                // What was taken back must not come back with redo.
                document->clearUndoRedoStacks(QTextDocument::RedoStack);
            },
            Qt::QueuedConnection));
    }
}

bool CalculationProgress::Keep(QObject* watched, const QEvent* event)
{
    const QEvent::Type type = event->type();
    bool keep = !window_ && IsKeptInput(type);
    if (type == QEvent::KeyRelease) {
        const int key = static_cast<const QKeyEvent*>(event)->key();
        const auto down = std::find(keptKeysDown_.begin(), keptKeysDown_.end(), key);
        keep = down != keptKeysDown_.end();
        if (keep)
            keptKeysDown_.erase(down);
    } else if (type == QEvent::MouseButtonRelease) {
        const Qt::MouseButton button = static_cast<const QMouseEvent*>(event)->button();
        keep = keptButtonsDown_.testFlag(button);
        keptButtonsDown_.setFlag(button, false);
    } else if (keep && type == QEvent::KeyPress) {
        keptKeysDown_.push_back(static_cast<const QKeyEvent*>(event)->key());
    } else if (keep && type == QEvent::MouseButtonPress) {
        keptButtonsDown_.setFlag(static_cast<const QMouseEvent*>(event)->button());
    }
    if (keep)
        kept_.push_back({watched, Copy(event)});
    return keep;
}

// A key or button pressed while the main window's input was kept and
// released over the progress window: the release is kept for the main
// window too, and the progress window still gets it, without the press it
// never saw.
void CalculationProgress::NoteRelease(const QEvent* event)
{
    QObject* mainPlatformWindow = mainWindow_ ? mainWindow_->windowHandle() : nullptr;
    if (!mainPlatformWindow)
        return;
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<const QKeyEvent*>(event)->key();
        if (std::find(keptKeysDown_.begin(), keptKeysDown_.end(), key) == keptKeysDown_.end())
            return;
    } else if (!keptButtonsDown_.testFlag(static_cast<const QMouseEvent*>(event)->button())) {
        return;
    }
    Keep(mainPlatformWindow, event);
}

bool CalculationProgress::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    // Calls from the accessibility bus arrive as such events.
    if (type == QEvent::MetaCall)
        ++callsServed_;
    if (watched->isWindowType()) {
        // The platform hands input to a window, which passes it on to its
        // controls: kept here, keys go to whatever has the focus when they
        // are delivered, as they would have without the run.
        if (!IsUserInput(type) || !mainWindow_)
            return false;
        if (watched == mainWindow_->windowHandle()) {
            Keep(watched, event);
            return true;
        }
        if (window_ && watched == window_->windowHandle()
            && (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease))
            NoteRelease(event);
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (type == QEvent::Close && widget == mainWindow_) {
        closeRequested_ = true;
        event->ignore();
        return true;
    }
    if (!IsUserInput(type))
        return false;
    if (widget->window() == window_.get())
        return false;
    // Given to a control directly rather than through its window.
    if (widget->window() == mainWindow_ && event->spontaneous())
        Keep(widget, event);
    return true;
}
