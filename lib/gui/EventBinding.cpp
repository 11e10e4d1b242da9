#include "gui/EventBinding.h"

#include "gui/InputHold.h"

#include <QWidget>

#include <utility>

EventBinding::EventBinding(QObject* sender, QObject* form, QMetaMethod handler, HandlerDispatch dispatch)
    : QObject(form), sender_(sender), form_(form), handler_(handler), dispatch_(std::move(dispatch))
{
}

void EventBinding::Fire()
{
    // A control can still be driven while its input is held: an
    // accessibility client calls it directly, past any filter of events, and
    // its handler would run behind a modal box or inside a calculation that
    // serves events. Whether it runs is decided by where the event came from,
    // not by the kind of control that raised it.
    if (InputHold::HoldsNow(qobject_cast<QWidget*>(form_)))
        return;
    dispatch_([this] {
        QObject* sender = sender_.data();
        handler_.invoke(form_, Qt::DirectConnection, Q_ARG(QObject*, sender));
    });
}
