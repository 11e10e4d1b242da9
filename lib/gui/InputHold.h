#pragma once

class QWidget;

// Whether the user's input to a window is held back, whatever route it takes:
// the mouse, keys, a paste or a drop, an accessibility client's action or
// text. A modal window holds the input of every other window while it is
// open, and a Hold holds all of it for as long as it lives (a long
// calculation that serves events keeps one). The clock is not the user: what
// a timer raises in its tick is never held, so a tick goes on behind a box
// and during a calculation as anywhere else.
class InputHold {
public:
    class Hold {
    public:
        Hold();
        ~Hold();
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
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

    // Whether the user's input to `window` is held, whatever raised the event.
    static bool Active(const QWidget* window);

    // Puts back every check box and radio button of `window` that changes
    // while its input is held, the moment it announces the change, with no
    // signal of its own: an accessibility client toggles them by calling
    // them directly, past every filter of events, and the handler bound to
    // the change is held then. Call once the handlers are bound, so that the
    // binding hears of a change first and finds it held.
    static void KeepCheckedStates(QWidget* window);

private:
    static inline int holds_ = 0;
    static inline int clockTicks_ = 0;
};
