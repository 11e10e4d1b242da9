#include "gui/AccessibleInterfaces.h"

#include "gui/AccessibleLineEdit.h"
#include "gui/AccessibleMemo.h"
#include "gui/Announcer.h"
#include "gui/InputHold.h"
#include "gui/TButton.h"
#include "gui/TCheckBox.h"
#include "gui/TEdit.h"
#include "gui/TForm.h"
#include "gui/TImage.h"
#include "gui/TMemo.h"
#include "gui/TRadioButton.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QKeySequence>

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

// A button of the window whose press or toggle, an accessibility client's
// call that no filter of events sees, is refused with the beep while the
// window's input is held, as its click would be. It offers its action all the
// same, as a button of a window behind a modal one does, so that a client
// sees what it would do. Qt's bridge reports any listed action done; on
// Linux the bus's front (AccessibleBusFront) answers a held window's call with
// a refusal before the bridge hears of it.
class AccessibleButton : public QAccessibleWidget {
public:
    AccessibleButton(QAbstractButton* button, QAccessible::Role role) : QAccessibleWidget(button, role) {}

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.pressed = Button()->isDown();
        if (Button()->isCheckable()) {
            state.checkable = true;
            state.checked = Button()->isChecked();
        }
        return state;
    }

    QString text(QAccessible::Text type) const override
    {
        // The widget's own fallback for a name is the title of the group
        // box around it, which would name every button of a group alike;
        // a button is named by its caption, as Qt's own buttons are.
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty() && !Button()->text().isEmpty())
            return QString(Button()->text()).remove(u'&');
        if (type == QAccessible::Accelerator)
            return QKeySequence::mnemonic(Button()->text()).toString(QKeySequence::NativeText);
        return QAccessibleWidget::text(type);
    }

    QStringList actionNames() const override
    {
        if (!widget()->isEnabled())
            return {};
        return QStringList{OwnAction()} << QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (!widget()->isEnabled() || InputHold::RefusesNow(widget()->window()))
            return;
        if (actionName != OwnAction())
            return QAccessibleWidget::doAction(actionName);
        if (Button()->isCheckable())
            Button()->toggle();
        else
            Button()->animateClick();
    }

    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == OwnAction())
            return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

private:
    QAbstractButton* Button() const { return static_cast<QAbstractButton*>(widget()); }
    QString OwnAction() const { return Button()->isCheckable() ? toggleAction() : pressAction(); }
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
    if (is(TButton::staticMetaObject))
        return new AccessibleButton(static_cast<TButton*>(widget), QAccessible::Button);
    if (is(TCheckBox::staticMetaObject))
        return new AccessibleButton(static_cast<TCheckBox*>(widget), QAccessible::CheckBox);
    if (is(TRadioButton::staticMetaObject))
        return new AccessibleButton(static_cast<TRadioButton*>(widget), QAccessible::RadioButton);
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
