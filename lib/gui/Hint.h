#pragma once

#include <QString>

class QEvent;
class QWidget;

// A control's hint: its text and whether the control shows it. Qt's own
// tool tips would show on every control with a text and stay about ten
// seconds; a hint shows only where switched on and hides after 2500 ms.
class Hint {
public:
    static constexpr int HintHidePauseMs = 2500;

    QString text;
    bool show = false;

    // Call from the control's event(); true when the event was a hint request
    // and has been answered.
    bool HandleEvent(QWidget* control, QEvent* event) const;
};
