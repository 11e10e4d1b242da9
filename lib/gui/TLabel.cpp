#include "gui/TLabel.h"

#include <QEvent>

TLabel::TLabel(QWidget* parent) : QLabel(parent)
{
}

bool TLabel::event(QEvent* event)
{
    const bool handled = QLabel::event(event);
    // The layout sets the caption through setText, which is not virtual; the
    // label settles its size once it is polished, before it is first shown,
    // and again whenever its font changes.
    if (event->type() == QEvent::Polish || event->type() == QEvent::FontChange)
        adjustSize();
    return handled;
}
