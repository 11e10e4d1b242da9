#include "gui/TImage.h"

#include <QAccessible>
#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

TImage::TImage(QWidget* parent) : QWidget(parent), hint_(new ::Hint(this))
{
}

void TImage::SetSummary(const QString& summary)
{
    if (summary == summary_)
        return;
    summary_ = summary;
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

TImage::~TImage() = default;

TCanvas& TImage::Canvas()
{
    if (!canvas_) {
        picture_ = QImage(width(), height(), QImage::Format_RGB32);
        picture_.fill(Qt::white);
        canvas_ = std::make_unique<TCanvas>(&picture_);
        canvas_->OnChange = [this] { PictureChanged(); };
    }
    return *canvas_;
}

void TImage::PictureChanged()
{
    // A calculation changes pixels hundreds of times in a row, and each
    // update() would merge the whole control into the window's dirty region
    // again; one request until the next paint is enough. While the control is
    // hidden update() does nothing, but showing it paints it whole anyway.
    if (repaintPending_)
        return;
    repaintPending_ = true;
    update();
}

void TImage::paintEvent(QPaintEvent* event)
{
    repaintPending_ = false;
    QPainter painter(this);
    if (!picture_.isNull())
        painter.drawImage(event->rect(), picture_, event->rect());
    // Only a user who came by Tab needs to see where the focus went; a click
    // leaves the picture as it is.
    if (keyboardFocus_ && hasFocus()) {
        QStyleOptionFocusRect frame;
        frame.initFrom(this);
        frame.rect = rect().adjusted(2, 2, -2, -2);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &frame, &painter, this);
    }
}

void TImage::focusInEvent(QFocusEvent* event)
{
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason
        || event->reason() == Qt::ShortcutFocusReason;
    update();
    QWidget::focusInEvent(event);
}

void TImage::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() != Qt::PopupFocusReason)
        keyboardFocus_ = false;
    update();
    QWidget::focusOutEvent(event);
}
