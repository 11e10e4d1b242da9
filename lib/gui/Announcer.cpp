#include "gui/Announcer.h"

#include <QApplication>
#include <QEvent>

Announcer::Announcer(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    // One pixel in the corner, never painted.
    setGeometry(0, 0, 1, 1);
    hide();
    activationWait_.setSingleShot(true);
    activationWait_.setInterval(ActivationWaitMs);
    connect(&activationWait_, &QTimer::timeout, this, &Announcer::Show);
    window->installEventFilter(this);
}

Announcer* Announcer::Of(const QWidget* window)
{
    return window ? window->findChild<Announcer*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void Announcer::Say(QWidget* widget, const QString& message)
{
    if (!widget || message.isEmpty())
        return;
    QWidget* window = widget->window();
    Announcer* announcer = Of(window);
    if (!announcer)
        announcer = new Announcer(window);
    announcer->pending_ = message;
    // Another window of ours is active, or none is while one closes.
    if (window->isVisible() && QApplication::activeWindow() != window)
        announcer->activationWait_.start();
    else
        announcer->Show();
}

void Announcer::Show()
{
    activationWait_.stop();
    if (pending_.isEmpty())
        return;
    // A reader speaks a notification when it starts showing, so the same
    // message twice is still two announcements.
    hide();
    setAccessibleName(pending_);
    pending_.clear();
    show();
}

bool Announcer::eventFilter(QObject* watched, QEvent* event)
{
    // The window gets its focus back only after it is told it is active,
    // and a reader speaks that focus over whatever it was saying: the
    // message comes after it.
    if (watched == parent() && event->type() == QEvent::WindowActivate && !pending_.isEmpty())
        QTimer::singleShot(0, this, &Announcer::Show);
    return false;
}
