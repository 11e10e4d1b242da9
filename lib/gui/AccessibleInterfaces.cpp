#include "gui/AccessibleInterfaces.h"

#include "gui/AccessibleLineEdit.h"
#include "gui/AccessibleMemo.h"
#include "gui/Announcer.h"
#include "gui/PacedProgressBar.h"
#include "gui/TEdit.h"
#include "gui/TForm.h"
#include "gui/TImage.h"
#include "gui/TMemo.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>

namespace {

// A picture whose value is its summary, told after its hint.
class AccessibleImage : public QAccessibleWidget {
public:
    explicit AccessibleImage(TImage* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    QString text(QAccessible::Text type) const override
    {
        const QString summary = static_cast<const TImage*>(widget())->Summary();
        if (type == QAccessible::Value)
            return summary;
        const QString text = QAccessibleWidget::text(type);
        if (type != QAccessible::Description || summary.isEmpty())
            return text;
        return text.isEmpty() ? summary : text + u' ' + summary;
    }

    // Its context menu, for a tool that cannot press the Menu key.
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->contextMenuPolicy() == Qt::DefaultContextMenu && widget()->isEnabled())
            names << showMenuAction();
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName != showMenuAction())
            return QAccessibleWidget::doAction(actionName);
        QWidget* image = widget();
        const QPoint at(image->width() / 4, image->height() / 4);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, image->mapToGlobal(at));
        QCoreApplication::sendEvent(image, &event);
    }
};

// A reader that asks finds the figure the bar shows, whenever it was last
// told of one.
class AccessibleProgressBar : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit AccessibleProgressBar(PacedProgressBar* bar) : QAccessibleWidget(bar, QAccessible::ProgressBar) {}

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface)
            return static_cast<QAccessibleValueInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return Bar()->text();
        return QAccessibleWidget::text(type);
    }

    QVariant currentValue() const override { return Bar()->Shown(); }
    // The bar is the calculation's to move.
    void setCurrentValue(const QVariant&) override {}
    QVariant maximumValue() const override { return Bar()->maximum(); }
    QVariant minimumValue() const override { return Bar()->minimum(); }
    QVariant minimumStepSize() const override { return 0; }

private:
    PacedProgressBar* Bar() const { return static_cast<PacedProgressBar*>(widget()); }
};

QAccessibleInterface* InterfaceFor(const QString& className, QObject* object)
{
    if (!object || !object->isWidgetType())
        return nullptr;
    auto* widget = static_cast<QWidget*>(object);
    // Qt asks for the object's own class first, then for each it derives
    // from: a window of the program is a TForm when its own class is not
    // known here.
    const auto is = [&className](const QMetaObject& meta) { return className == QLatin1String(meta.className()); };
    if (is(TEdit::staticMetaObject))
        return new AccessibleLineEdit(static_cast<TEdit*>(widget));
    if (is(TMemo::staticMetaObject))
        return new AccessibleMemo(static_cast<TMemo*>(widget));
    if (is(TImage::staticMetaObject))
        return new AccessibleImage(static_cast<TImage*>(widget));
    if (is(PacedProgressBar::staticMetaObject))
        return new AccessibleProgressBar(static_cast<PacedProgressBar*>(widget));
    // A screen reader says a window's title only when a window with this
    // role is activated.
    if (is(TForm::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (is(Announcer::staticMetaObject))
        return new QAccessibleWidget(widget, QAccessible::Notification);
    return nullptr;
}

} // namespace

void InstallAccessibleInterfaces()
{
    QAccessible::installFactory(InterfaceFor);
}
