#include "gui/EventBinding.h"

#include "gui/CalculationProgress.h"
#include "gui/TApplication.h"

#include <QWidget>

EventBinding::EventBinding(QObject* sender, QObject* form, QMetaMethod handler)
    : QObject(form), sender_(sender), form_(form), handler_(handler)
{
}

void EventBinding::Fire()
{
    // A control can still be driven while a long calculation serves events
    // (an accessibility client calls it directly); its handler would run
    // inside the calculation. The timer's handler keeps running.
    if (CalculationProgress::Serving() && qobject_cast<QWidget*>(sender_.data()))
        return;
    Application->Dispatch([this] {
        QObject* sender = sender_.data();
        handler_.invoke(form_, Qt::DirectConnection, Q_ARG(QObject*, sender));
    });
}
