#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QWidget;

// Whether the user's input to a window is held back, whatever route it takes:
// the mouse, keys, a paste or a drop, an accessibility client's action or
// text. A modal window holds the input of every other window while it is
// open, and a Hold holds all of it but the input of the window that serves
// in the held one's place, for as long as it lives (a long calculation keeps
// one). The clock is not the user: what a timer raises in its tick is never
// held, so a tick goes on behind a box and during a calculation as anywhere
// else.
//
// Everything that holds lives here: the gate that handlers, bindings,
// accessible edits and buttons and the accessibility bus's front ask
// (HoldsNow, RefusesNow), and the filter of a held window's input events.
class InputHold {
public:
    // Holds all of the user's input while it lives. Given a window, it also
    // stands between the window and its input: input events are kept, and
    // delivered in the order they came once the hold ends, as the platform
    // would have delivered them to a program that served nothing; and a
    // close of the window is put off until the hold ends.
    class Hold : public QObject {
    public:
        Hold();
        explicit Hold(QWidget* window);
        ~Hold() override;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;

        // From now on the held window's input is refused rather than kept,
        // while `serving`, a window that stands in for it, takes its own.
        void RefuseFrom(QWidget* serving);

        // Whether the user asked to close the held window.
        bool CloseRequested() const { return closeRequested_; }
        // Called the first time the user asks to close the held window.
        void OnCloseRequest(std::function<void()> handler) { onCloseRequest_ = std::move(handler); }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override;

    private:
        friend class InputHold;

        // Whether the user's input to `window` is held: everywhere but in
        // the window that serves for the held one.
        bool Holds(const QWidget* window) const;

        struct Kept {
            QPointer<QObject> target;
            std::unique_ptr<QEvent> event;
        };

        // Whether `event`, input on its way to the held window, is kept for
        // after the hold rather than refused.
        bool Keep(QObject* watched, const QEvent* event);
        void KeepOrRefuse(QObject* watched, const QEvent* event);
        void NoteRelease(const QEvent* event);

        QPointer<QWidget> window_;
        QPointer<QWidget> serving_;
        bool refusing_ = false;
        bool closeRequested_ = false;
        std::function<void()> onCloseRequest_;
        // The input kept for after the hold, each with where it was going:
        // the window's platform window, which hands keys to whatever has the
        // focus by then, or a widget that was given an event directly.
        std::vector<Kept> kept_;
        // Keys and mouse buttons whose press was kept and whose release has
        // not come yet: the release is kept too, wherever it goes, so that
        // no control is left pressed.
        std::vector<int> keptKeysDown_;
        Qt::MouseButtons keptButtonsDown_;
    };

    // Marks what runs inside it as raised by the clock.
    class ClockTick {
    public:
        ClockTick();
        ~ClockTick();
        ClockTick(const ClockTick&) = delete;
        ClockTick& operator=(const ClockTick&) = delete;
    };

    // Whether the event now being handled for `window` came from the user
    // while the user's input to it is held.
    static bool HoldsNow(const QWidget* window);

    // HoldsNow, refused with the platform's beep as a modal window refuses
    // input: for what reaches a control past every filter of events, an
    // accessibility client's action or edit, refused at the call.
    static bool RefusesNow(const QWidget* window);

    // Whether the user's input to `window` is held, whatever raised the event.
    static bool Active(const QWidget* window);

private:
    // The holds alive now.
    static inline std::vector<const Hold*> holds_;
    static inline int clockTicks_ = 0;
};
