#include "gui/EventBinding.h"

#include "gui/CalculationProgress.h"

#include <QWidget>

#include <utility>

EventBinding::EventBinding(QObject* sender, QObject* form, QMetaMethod handler, HandlerDispatch dispatch)
    : QObject(form), sender_(sender), form_(form), handler_(handler), dispatch_(std::move(dispatch))
{
}

void EventBinding::Fire()
{
    // A control can still be driven while a long calculation serves events
    // (an accessibility client calls it directly); its handler would run
    // inside the calculation. The timer's handler keeps running.
    if (CalculationProgress::Serving() && qobject_cast<QWidget*>(sender_.data()))
        return;
    dispatch_([this] {
        QObject* sender = sender_.data();
        handler_.invoke(form_, Qt::DirectConnection, Q_ARG(QObject*, sender));
    });
}
