#include "gui/TImage.h"

#include "gui/AccessibleRole.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent), hint_(new ::Hint(this))
{
    // The chart is a picture.
    QAccessible::installFactory(AccessibleWithRole<TImage, QAccessible::Graphic>);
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
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(event->rect(), picture_, event->rect());
}
