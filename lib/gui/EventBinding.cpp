#include "gui/EventBinding.h"

#include <utility>

EventBinding::EventBinding(QObject* sender, QObject* form, QMetaMethod handler, HandlerDispatch dispatch)
    : QObject(form), sender_(sender), form_(form), handler_(handler), dispatch_(std::move(dispatch))
{
}

void EventBinding::Fire()
{
    dispatch_([this] {
        QObject* sender = sender_.data();
        handler_.invoke(form_, Qt::DirectConnection, Q_ARG(QObject*, sender));
    });
}
