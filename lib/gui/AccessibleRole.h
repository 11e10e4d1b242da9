#pragma once

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

// Qt gives accessible roles by its own widget classes, so a control of ours
// built on a bare QWidget would be announced as a filler. A factory for
// QAccessible::installFactory that gives `Widget` its role; installing the
// same factory again adds nothing.
template <class Widget, QAccessible::Role Role>
QAccessibleInterface* AccessibleWithRole(const QString& className, QObject* object)
{
    if (className == QLatin1String(Widget::staticMetaObject.className()) && object && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), Role);
    return nullptr;
}
