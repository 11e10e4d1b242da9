#include "gui/InputHold.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <memory>

namespace {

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
// hold is over. An event that starts another calculation runs it before the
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

InputHold::Hold::Hold()
{
    holds_.push_back(this);
}

InputHold::Hold::Hold(QWidget* window) : window_(window)
{
    holds_.push_back(this);
    if (!window)
        return;
    // Input is held back by a filter rather than by Qt's modality, which
    // would also swallow the window's close button.
    QCoreApplication::instance()->installEventFilter(this);
}

InputHold::Hold::~Hold()
{
    std::erase(holds_, this);
    QCoreApplication::instance()->removeEventFilter(this);
    if (!kept_.empty()) {
        auto events = std::make_shared<std::vector<std::pair<QPointer<QObject>, std::unique_ptr<QEvent>>>>();
        for (Kept& kept : kept_)
            events->emplace_back(kept.target, std::move(kept.event));
        QMetaObject::invokeMethod(qApp, [events] { DeliverKept(*events); }, Qt::QueuedConnection);
    }
    // A close asked for during the hold takes effect once it has ended.
    if (closeRequested_ && window_)
        QMetaObject::invokeMethod(window_.data(), &QWidget::close, Qt::QueuedConnection);
}

bool InputHold::Hold::Holds(const QWidget* window) const
{
    return !window || !serving_ || window->window() != serving_;
}

void InputHold::Hold::RefuseFrom(QWidget* serving)
{
    serving_ = serving;
    refusing_ = true;
}

bool InputHold::Hold::Keep(QObject* watched, const QEvent* event)
{
    const QEvent::Type type = event->type();
    bool keep = !refusing_ && IsKeptInput(type);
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

void InputHold::Hold::KeepOrRefuse(QObject* watched, const QEvent* event)
{
    // Refused as a modal window refuses it.
    const QEvent::Type type = event->type();
    if (!Keep(watched, event) && (type == QEvent::MouseButtonPress || type == QEvent::KeyPress))
        QApplication::beep();
}

// A key or button pressed while the held window's input was kept and
// released over the serving window: the release is kept for the held window
// too, and the serving window still gets it, without the press it never
// saw.
void InputHold::Hold::NoteRelease(const QEvent* event)
{
    QObject* heldPlatformWindow = window_ ? window_->windowHandle() : nullptr;
    if (!heldPlatformWindow)
        return;
    if (event->type() == QEvent::KeyRelease) {
        const int key = static_cast<const QKeyEvent*>(event)->key();
        if (std::find(keptKeysDown_.begin(), keptKeysDown_.end(), key) == keptKeysDown_.end())
            return;
    } else if (!keptButtonsDown_.testFlag(static_cast<const QMouseEvent*>(event)->button())) {
        return;
    }
    Keep(heldPlatformWindow, event);
}

bool InputHold::Hold::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (watched->isWindowType()) {
        // The platform hands input to a window, which passes it on to its
        // controls: kept here, keys go to whatever has the focus when they
        // are delivered, as they would have without the hold.
        if (!IsUserInput(type) || !window_)
            return false;
        if (watched == window_->windowHandle()) {
            KeepOrRefuse(watched, event);
            return true;
        }
        if (serving_ && watched == serving_->windowHandle()
            && (type == QEvent::KeyRelease || type == QEvent::MouseButtonRelease))
            NoteRelease(event);
        return false;
    }
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (type == QEvent::Close && widget == window_) {
        if (!closeRequested_ && onCloseRequest_)
            onCloseRequest_();
        closeRequested_ = true;
        event->ignore();
        return true;
    }
    if (!IsUserInput(type))
        return false;
    if (serving_ && widget->window() == serving_)
        return false;
    // Given to a control directly rather than through its window.
    if (widget->window() == window_ && event->spontaneous())
        KeepOrRefuse(widget, event);
    return true;
}

InputHold::ClockTick::ClockTick()
{
    ++clockTicks_;
}

InputHold::ClockTick::~ClockTick()
{
    --clockTicks_;
}

bool InputHold::Active(const QWidget* window)
{
    if (std::any_of(holds_.begin(), holds_.end(), [window](const Hold* hold) { return hold->Holds(window); }))
        return true;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && (!window || modal != window->window());
}

bool InputHold::HoldsNow(const QWidget* window)
{
    return clockTicks_ == 0 && Active(window);
}

bool InputHold::RefusesNow(const QWidget* window)
{
    if (!HoldsNow(window))
        return false;
    QApplication::beep();
    return true;
}
