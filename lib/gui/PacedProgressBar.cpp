#include "gui/PacedProgressBar.h"

#include <QLocale>
#include <QSignalBlocker>
#include <QStyleOptionProgressBar>

#include <algorithm>

PacedProgressBar::PacedProgressBar(int tellEveryMs, QWidget* parent)
    : QProgressBar(parent), tellEveryMs_(tellEveryMs), shown_(minimum() - 1)
{
}

void PacedProgressBar::Show(int value)
{
    value = std::clamp(value, minimum(), maximum());
    if (value == shown_)
        return;
    shown_ = value;
    emit valueChanged(value);
    // At once, as Qt's own bar does: a window busy with a calculation would
    // paint it only at its next serving.
    repaint();
    if (!isVisible() || (sinceTold_.isValid() && sinceTold_.elapsed() < tellEveryMs_))
        return;
    sinceTold_.start();
    // Setting Qt's own value is what tells readers; the value's change went
    // out with the showing already.
    const QSignalBlocker quiet(this);
    setValue(value);
}

QString PacedProgressBar::text() const
{
    if ((maximum() == 0 && minimum() == 0) || shown_ < minimum())
        return QString();
    QLocale locale = this->locale();
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    const qint64 steps = qint64(maximum()) - minimum();
    const int percent = steps == 0 ? 100 : static_cast<int>((qint64(shown_) - minimum()) * 100 / steps);
    QString text = format();
    text.replace(QLatin1String("%m"), locale.toString(steps));
    text.replace(QLatin1String("%v"), locale.toString(shown_));
    text.replace(QLatin1String("%p"), locale.toString(percent));
    return text;
}

void PacedProgressBar::initStyleOption(QStyleOptionProgressBar* option) const
{
    QProgressBar::initStyleOption(option);
    option->progress = shown_;
}

void PacedProgressBar::showEvent(QShowEvent* event)
{
    // A reader first says which window opened and where the focus is; a
    // figure told at once would come first, before the user knows where the
    // focus went. The first figure follows one pacing later.
    sinceTold_.start();
    QProgressBar::showEvent(event);
}
