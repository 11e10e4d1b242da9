#include "gui/InputHold.h"

#include <QApplication>
#include <QWidget>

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
