#pragma once

#include <QMetaMethod>
#include <QObject>
#include <QPointer>

// One event of a control bound to a handler of its window, as the layout
// names it. Firing runs the handler through the application's dispatch, so an
// exception ends the handler and never unwinds through Qt.
class EventBinding : public QObject {
    Q_OBJECT
public:
    EventBinding(QObject* sender, QObject* form, QMetaMethod handler);

public slots:
    void Fire();

private:
    QPointer<QObject> sender_;
    QObject* form_;
    QMetaMethod handler_;
};
