#include "gui/Hint.h"

#include <QHelpEvent>
#include <QToolTip>
#include <QWidget>

bool Hint::HandleEvent(QWidget* control, QEvent* event) const
{
    if (event->type() != QEvent::ToolTip)
        return false;
    const auto* help = static_cast<QHelpEvent*>(event);
    if (show && !text.isEmpty())
        QToolTip::showText(help->globalPos(), text, control, QRect(), HintHidePauseMs);
    else
        QToolTip::hideText();
    event->accept();
    return true;
}
