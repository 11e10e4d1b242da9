#pragma once

#include <QAccessible>
#include <QObject>

class QDBusVirtualObject;

// Stands in front of the object by which Qt's bridge answers an assistive
// tool over the accessibility bus (X11 and Wayland), for the calls Qt
// answers in a way the user would not expect, and hands every other call to
// Qt's object unchanged:
// - While the window's input is held, a press, toggle or edit of one of its
//   controls is refused at the call: the tool is answered "no" and the window
//   beeps, as it does for a click while a modal window is open. Qt's bridge
//   answers "done" for any action a control lists, and for any edit.
// - On X11, a paste into an edit is taken the way the window's own pastes
//   are (see PastedText). Qt's bridge reads the clipboard itself, on the
//   window's thread, and so waits on an X11 holder that never answers; this
//   answers at once and pastes the text when it comes. On Wayland the
//   compositor hands the clipboard over, and Qt's reading stays.
// Windows has no such bus. The application object owns it.
class AccessibleBusFront : public QObject, public QAccessible::ActivationObserver {
public:
    explicit AccessibleBusFront(QObject* parent);
    ~AccessibleBusFront() override;

    AccessibleBusFront(const AccessibleBusFront&) = delete;
    AccessibleBusFront& operator=(const AccessibleBusFront&) = delete;

    void accessibilityActiveChanged(bool active) override;

private:
    // Puts the stand-in in front of the bridge's object, once the bridge has
    // put it on the bus and whenever it puts a new one there.
    void TakeOver();

    QDBusVirtualObject* front_ = nullptr;
    bool observing_ = false;
};
