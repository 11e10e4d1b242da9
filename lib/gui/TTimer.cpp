#include "gui/TTimer.h"

#include "gui/InputHold.h"

TTimer::TTimer(QWidget* parent) : QWidget(parent)
{
    setVisible(false);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TTimer::Tick);
    StartOrStop();
}

void TTimer::SetInterval(int interval)
{
    interval_ = interval;
    StartOrStop();
}

void TTimer::SetEnabled(bool enabled)
{
    enabled_ = enabled;
    StartOrStop();
}

void TTimer::StartOrStop()
{
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

void TTimer::Tick()
{
    // The clock raised this, not the user: it goes on while the user's input
    // is held.
    const InputHold::ClockTick tick;
    emit OnTimer();
}
