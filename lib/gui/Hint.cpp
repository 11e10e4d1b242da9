/*
 * Answers a control's tool tip requests through an event filter, showing the text or hiding the
 * tip. Both setters go through Describe, so the accessible description follows text and switch
 * alike.
 */
#include "gui/Hint.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

Hint::Hint(QWidget* control) : QObject(control), control_(control)
{
    control->installEventFilter(this);
}

void Hint::SetText(const QString& text)
{
    text_ = text;
    Describe();
}

void Hint::SetShow(bool show)
{
    show_ = show;
    Describe();
}

void Hint::Describe()
{
    control_->setAccessibleDescription(show_ ? text_ : QString());
}

bool Hint::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != control_ || event->type() != QEvent::ToolTip)
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    if (show_ && !text_.isEmpty())
        QToolTip::showText(help->globalPos(), text_, control_, QRect(), HintHidePauseMs);
    else
        QToolTip::hideText();
    // Consumed even when nothing is shown, so the control's own tool tip handling never runs.
    event->accept();
    return true;
}
