#include "gui/TImage.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace {

// A picture whose value is its summary, told after its hint.
class AccessibleImage : public QAccessibleWidget {
public:
    explicit AccessibleImage(TImage* image) : QAccessibleWidget(image, QAccessible::Graphic) {}

    QString text(QAccessible::Text type) const override
    {
        const QString summary = static_cast<const TImage*>(widget())->Summary();
        if (type == QAccessible::Value)
            return summary;
        const QString text = QAccessibleWidget::text(type);
        if (type != QAccessible::Description || summary.isEmpty())
            return text;
        return text.isEmpty() ? summary : text + u' ' + summary;
    }

    // Its context menu, for a tool that cannot press the Menu key.
    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->contextMenuPolicy() == Qt::DefaultContextMenu && widget()->isEnabled())
            names << showMenuAction();
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName != showMenuAction())
            return QAccessibleWidget::doAction(actionName);
        QWidget* image = widget();
        const QPoint at(image->width() / 4, image->height() / 4);
        QContextMenuEvent event(QContextMenuEvent::Keyboard, at, image->mapToGlobal(at));
        QCoreApplication::sendEvent(image, &event);
    }
};

QAccessibleInterface* AccessibleImageFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String(TImage::staticMetaObject.className()) && object && object->isWidgetType())
        return new AccessibleImage(static_cast<TImage*>(object));
    return nullptr;
}

} // namespace

TImage::TImage(QWidget* parent) : QWidget(parent), hint_(new ::Hint(this))
{
    QAccessible::installFactory(AccessibleImageFactory);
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
