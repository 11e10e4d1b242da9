#include "gui/AccessiblePaste.h"

#if SPORENI_HAVE_ACCESSIBLE_PASTE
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

namespace {

// The name Qt's bridge gives its connection to the accessibility bus, and
// where it puts the object that answers for every accessible on it.
const QString BridgeConnection = QStringLiteral("a11y");
const QString AccessiblesPath = QStringLiteral("/org/a11y/atspi/accessible");

// The accessible a call is addressed to: its id is the path's last part.
QAccessibleInterface* Addressed(const QString& path, QAccessible::Id* id)
{
    const QStringList parts = path.split(u'/');
    if (parts.size() != 6)
        return nullptr;
    bool number = false;
    *id = parts.at(5).toUInt(&number);
    return number ? QAccessible::accessibleInterface(*id) : nullptr;
}

class Front : public QDBusVirtualObject {
public:
    Front(QObject* parent, QDBusVirtualObject* behind) : QDBusVirtualObject(parent), behind_(behind) {}

    QDBusVirtualObject* Behind() const { return behind_; }

    QString introspect(const QString& path) const override { return behind_ ? behind_->introspect(path) : QString(); }

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.type() == QDBusMessage::MethodCallMessage
            && message.interface() == QLatin1String("org.a11y.atspi.EditableText")
            && message.member() == QLatin1String("PasteText") && message.signature() == QLatin1String("i")
            && Paste(message, connection))
            return true;
        return behind_ && behind_->handleMessage(message, connection);
    }

private:
    // Answers a paste into one of the window's edits; false leaves the call
    // to Qt, for what is no edit of a widget.
    static bool Paste(const QDBusMessage& message, const QDBusConnection& connection)
    {
        QAccessible::Id id = 0;
        QAccessibleInterface* target = Addressed(message.path(), &id);
        auto* widget = target ? qobject_cast<QWidget*>(target->object()) : nullptr;
        if (!widget || !target->editableTextInterface())
            return false;
        // A paste the user could not make now is refused at the call, as a
        // key would be, not made later when the text comes.
        const bool accepted = !target->state().readOnly && !InputHold::RefusesNow(widget->window());
        connection.send(message.createReply(accepted));
        if (!accepted)
            return true;
        const int position = message.arguments().at(0).toInt();
        PastedText::Read(widget, QClipboard::Clipboard, [id, position](const QString& text) {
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

AccessiblePaste::AccessiblePaste(QObject* parent) : QObject(parent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    QAccessible::installActivationObserver(this);
    observing_ = true;
    TakeOver();
}

AccessiblePaste::~AccessiblePaste()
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

void AccessiblePaste::accessibilityActiveChanged(bool active)
{
    // The bridge tells of its activation before it puts its object on the
    // bus, in the same call.
    if (active)
        QTimer::singleShot(0, this, &AccessiblePaste::TakeOver);
}

void AccessiblePaste::TakeOver()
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

AccessiblePaste::AccessiblePaste(QObject* parent) : QObject(parent)
{
}

AccessiblePaste::~AccessiblePaste() = default;

void AccessiblePaste::accessibilityActiveChanged(bool)
{
}

void AccessiblePaste::TakeOver()
{
}

#endif
