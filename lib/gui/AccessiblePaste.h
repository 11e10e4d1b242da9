#pragma once

#include <QAccessible>
#include <QObject>

class QDBusVirtualObject;

// An assistive tool's paste into an edit, taken the way the window's own
// pastes are (see PastedText). Qt's bridge to the accessibility bus answers
// EditableText.PasteText by reading the clipboard itself, on the window's
// thread, and so waits on an X11 holder that never answers. On X11 this
// stands in front of the bridge's object on the bus: it answers PasteText at
// once, pastes the text when it comes and hands every other call to Qt's
// object unchanged. On other platforms Qt's reading does not wait, and this
// leaves the bridge alone. The application object owns it.
class AccessiblePaste : public QObject, public QAccessible::ActivationObserver {
public:
    explicit AccessiblePaste(QObject* parent);
    ~AccessiblePaste() override;

    AccessiblePaste(const AccessiblePaste&) = delete;
    AccessiblePaste& operator=(const AccessiblePaste&) = delete;

    void accessibilityActiveChanged(bool active) override;

private:
    // Puts the stand-in in front of the bridge's object, once the bridge has
    // put it on the bus and whenever it puts a new one there.
    void TakeOver();

    QDBusVirtualObject* front_ = nullptr;
    bool observing_ = false;
};
