#include "gui/AccessibleBusFront.h"

#if SPORENI_HAVE_ACCESSIBLE_BUS_FRONT
#include "gui/InputHold.h"
#include "gui/PastedText.h"

#include <QClipboard>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <optional>

namespace {

// The name Qt's bridge gives its connection to the accessibility bus, and
// where it puts the object that answers for every accessible on it.
const QString BridgeConnection = QStringLiteral("a11y");
const QString AccessiblesPath = QStringLiteral("/org/a11y/atspi/accessible");

// The control of the window a call is addressed to: its accessible's id is
// the path's last part.
struct Control {
    QAccessible::Id id = 0;
    QAccessibleInterface* accessible = nullptr;
    QWidget* widget = nullptr;
};

std::optional<Control> Addressed(const QString& path)
{
    const QStringList parts = path.split(u'/');
    if (parts.size() != 6)
        return std::nullopt;
    bool number = false;
    Control control;
    control.id = parts.at(5).toUInt(&number);
    control.accessible = number ? QAccessible::accessibleInterface(control.id) : nullptr;
    control.widget = control.accessible ? qobject_cast<QWidget*>(control.accessible->object()) : nullptr;
    if (!control.widget)
        return std::nullopt;
    return control;
}

// The calls by which a tool acts on a control as the user's input would.
bool ActsOnControl(const QDBusMessage& message)
{
    if (message.type() != QDBusMessage::MethodCallMessage)
        return false;
    const QString member = message.member();
    if (message.interface() == QLatin1String("org.a11y.atspi.Action"))
        return member == QLatin1String("DoAction");
    if (message.interface() == QLatin1String("org.a11y.atspi.EditableText"))
        return member == QLatin1String("SetTextContents") || member == QLatin1String("InsertText")
            || member == QLatin1String("DeleteText") || member == QLatin1String("CutText")
            || member == QLatin1String("PasteText");
    return false;
}

class Front : public QDBusVirtualObject {
public:
    Front(QObject* parent, QDBusVirtualObject* behind) : QDBusVirtualObject(parent), behind_(behind) {}

    QDBusVirtualObject* Behind() const { return behind_; }

    QString introspect(const QString& path) const override { return behind_ ? behind_->introspect(path) : QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (ActsOnControl(message))
            if (const std::optional<Control> control = Addressed(message.path()))
                if (Refuse(*control, message, connection) || Paste(*control, message, connection))
                    return true;
        return behind_ && behind_->handleMessage(message, connection);
    }

private:
    // Answers "no" to an action or edit the user could not make now, with
    // the beep, at once rather than when the control is free again; false
    // leaves the call to Qt, as for a call the control has no interface for.
    static bool Refuse(const Control& control, const QDBusMessage& message, const QDBusConnection& connection)
    {
        const bool action = message.interface() == QLatin1String("org.a11y.atspi.Action");
        if (action ? !control.accessible->actionInterface() : !control.accessible->editableTextInterface())
            return false;
        if (!InputHold::RefusesNow(control.widget->window()))
            return false;
        connection.send(message.createReply(false));
        return true;
    }

    // Answers a paste into one of the window's edits; false leaves the call
    // to Qt, for what is no edit.
    static bool Paste(const Control& control, const QDBusMessage& message, const QDBusConnection& connection)
    {
        // Elsewhere than on X11 the clipboard is read as Qt's bridge reads it.
        if (message.member() != QLatin1String("PasteText") || message.signature() != QLatin1String("i")
            || QGuiApplication::platformName() != QLatin1String("xcb") || !control.accessible->editableTextInterface())
            return false;
        // A box the user cannot type into takes no paste either.
        const bool accepted = !control.accessible->state().readOnly;
        connection.send(message.createReply(accepted));
        if (!accepted)
            return true;
        const int position = message.arguments().at(0).toInt();
        PastedText::Read(control.widget, QClipboard::Clipboard, [id = control.id, position](const QString& text) {
            // The accessible is asked for again: the control may have been
            // rebuilt while the text was on its way.
            if (QAccessibleInterface* now = QAccessible::accessibleInterface(id))
                if (QAccessibleEditableTextInterface* edit = now->editableTextInterface())
                    edit->insertText(position, text);
        });
        return true;
    }

    QPointer<QDBusVirtualObject> behind_;
};

} // namespace

AccessibleBusFront::AccessibleBusFront(QObject* parent) : QObject(parent)
{
    QAccessible::installActivationObserver(this);
    observing_ = true;
    TakeOver();
}

AccessibleBusFront::~AccessibleBusFront()
{
    if (observing_)
        QAccessible::removeActivationObserver(this);
    auto* front = static_cast<Front*>(front_);
    QDBusConnection bus(BridgeConnection);
    if (front && bus.isConnected() && bus.objectRegisteredAt(AccessiblesPath) == front) {
        bus.unregisterObject(AccessiblesPath);
        if (front->Behind())
            bus.registerVirtualObject(AccessiblesPath, front->Behind(), QDBusConnection::SubPath);
    }
}

void AccessibleBusFront::accessibilityActiveChanged(bool active)
{
    // The bridge tells of its activation before it puts its object on the
    // bus, in the same call.
    if (active)
        QTimer::singleShot(0, this, &AccessibleBusFront::TakeOver);
}

void AccessibleBusFront::TakeOver()
{
    QDBusConnection bus(BridgeConnection);
    if (!bus.isConnected())
        return;
    auto* there = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(AccessiblesPath));
    if (!there || there == front_)
        return;
    delete front_;
    auto* front = new Front(this, there);
    front_ = front;
    bus.unregisterObject(AccessiblesPath);
    if (!bus.registerVirtualObject(AccessiblesPath, front, QDBusConnection::SubPath)) {
        bus.registerVirtualObject(AccessiblesPath, there, QDBusConnection::SubPath);
        delete front_;
        front_ = nullptr;
    }
}

#else

AccessibleBusFront::AccessibleBusFront(QObject* parent) : QObject(parent)
{
}

AccessibleBusFront::~AccessibleBusFront() = default;

void AccessibleBusFront::accessibilityActiveChanged(bool)
{
}

void AccessibleBusFront::TakeOver()
{
}

#endif
