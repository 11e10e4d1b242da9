#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QPointer>

#include <functional>

// Runs a handler so that an exception ends the handler and never unwinds
// through Qt; the application hands its own to the window it creates.
using HandlerDispatch = std::function<void(const std::function<void()>& handler)>;

// One event of a control bound to a handler of its window, as the layout
// names it. Firing runs the handler through the dispatch it was given.
class EventBinding : public QObject {
    Q_OBJECT
public:
    EventBinding(QObject* sender, QObject* form, QMetaMethod handler, HandlerDispatch dispatch);

public slots:
    void Fire();

private:
    QPointer<QObject> sender_;
    QObject* form_;
    QMetaMethod handler_;
    HandlerDispatch dispatch_;
};
