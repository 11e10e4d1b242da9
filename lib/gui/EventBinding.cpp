#include "gui/EventBinding.h"

#include "gui/CalculationProgress.h"

#include <QApplication>
#include <QWidget>

#include <utility>

EventBinding::EventBinding(QObject* sender, QObject* form, QMetaMethod handler, HandlerDispatch dispatch)
    : QObject(form), sender_(sender), form_(form), handler_(handler), dispatch_(std::move(dispatch))
{
}

void EventBinding::Fire()
{
    // A control can still be driven while a long calculation serves events,
    // or behind a modal error box (an accessibility client calls it
    // directly); its handler would run inside the calculation or behind the
    // box. The timer's handler keeps running.
    if (const auto* control = qobject_cast<QWidget*>(sender_.data())) {
        if (CalculationProgress::Serving())
            return;
        const QWidget* modal = QApplication::activeModalWidget();
        if (modal && modal != control->window())
            return;
    }
    dispatch_([this] {
        QObject* sender = sender_.data();
        handler_.invoke(form_, Qt::DirectConnection, Q_ARG(QObject*, sender));
    });
}
