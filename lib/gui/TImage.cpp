#include "gui/TImage.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent)
{
}

bool TImage::event(QEvent* event)
{
    if (hint_.HandleEvent(this, event))
        return true;
    return QWidget::event(event);
}

void TImage::paintEvent(QPaintEvent* event)
{
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(event->rect(), picture_, event->rect());
}
