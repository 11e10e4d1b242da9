#include "gui/InputHold.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPointer>
#include <QSignalBlocker>
#include <QWidget>

#include <memory>

InputHold::Hold::Hold()
{
    ++holds_;
}

InputHold::Hold::~Hold()
{
    --holds_;
}

InputHold::ClockTick::ClockTick()
{
    ++clockTicks_;
}

InputHold::ClockTick::~ClockTick()
{
    --clockTicks_;
}

bool InputHold::Active(const QWidget* window)
{
    if (holds_ > 0)
        return true;
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && (!window || modal != window->window());
}

bool InputHold::HoldsNow(const QWidget* window)
{
    return clockTicks_ == 0 && Active(window);
}

void InputHold::KeepCheckedStates(QWidget* window)
{
    for (QAbstractButton* button : window->findChildren<QAbstractButton*>()) {
        if (!button->isCheckable())
            continue;
        // The state as last accepted, which a held change returns to.
        auto accepted = std::make_shared<bool>(button->isChecked());
        QObject::connect(button, &QAbstractButton::toggled, button, [button, window = QPointer(window), accepted] {
            if (!window || !HoldsNow(window)) {
                *accepted = button->isChecked();
                return;
            }
            if (button->isChecked() == *accepted)
                return;
            // Putting back the checked button of a group unchecks the other
            // one again, which then finds itself as it was.
            const QSignalBlocker quiet(button);
            button->setChecked(*accepted);
        });
    }
}
