#include "gui/EventBinding.h"

#include "gui/TApplication.h"

EventBinding::EventBinding(QObject* sender, QObject* form, QMetaMethod handler)
    : QObject(form), sender_(sender), form_(form), handler_(handler)
{
}

void EventBinding::Fire()
{
    Application->Dispatch([this] {
        QObject* sender = sender_.data();
        handler_.invoke(form_, Qt::DirectConnection, Q_ARG(QObject*, sender));
    });
}
