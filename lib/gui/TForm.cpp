#include "gui/TForm.h"

#include "gui/AccessibleRole.h"
#include "gui/EventBinding.h"
#include "gui/InputHold.h"
#include "gui/X11FrameExtents.h"

#include <QBackingStore>
#include <QEvent>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QWindow>

TForm::TForm(QWidget* parent) : QWidget(parent)
{
    // A screen reader says a window's title only when a window with this role
    // is activated.
    QAccessible::installFactory(AccessibleWithRole<TForm, QAccessible::Window>);
}

QMargins TForm::FrameMargins() const
{
    // The frame is the window manager's; Qt learns its size only once the
    // window is mapped, and it stays empty where nothing draws a frame.
    const QWindow* window = windowHandle();
    return window ? window->frameMargins() : QMargins();
}

QSize TForm::CountedFrame(const QMargins& margins)
{
    return QSize(margins.left() + margins.right(), margins.top() + margins.bottom()).boundedTo(DesignFrame);
}

int TForm::Width() const
{
    return width() + CountedFrame(FrameMargins()).width();
}

int TForm::Height() const
{
    return height() + CountedFrame(FrameMargins()).height();
}

void TForm::SetWidth(int width)
{
    outerWidth_ = width;
    FollowFrameMargins();
}

void TForm::SetHeight(int height)
{
    outerHeight_ = height;
    FollowFrameMargins();
}

void TForm::FollowFrameMargins()
{
    FollowFrameMargins(FrameMargins());
}

void TForm::FollowFrameMargins(const QMargins& margins)
{
    QSize client = size();
    const QSize frame = CountedFrame(margins);
    if (outerWidth_ >= 0)
        client.setWidth(std::max(0, outerWidth_ - frame.width()));
    if (outerHeight_ >= 0)
        client.setHeight(std::max(0, outerHeight_ - frame.height()));
    appliedMargins_ = margins;
    appliedClientSize_ = client;
    resize(client);
}

void TForm::SettleIntoFrame()
{
    // The size set in code is the outer size, but a window manager that was
    // not asked (or did not answer) before mapping reports its frame only
    // once it has framed the window, and weston's even after the window's
    // first exposure. Follow the frame until it is known at an exposure, or
    // for a while after the first; every later move or resize is the user's
    // (or the program's) and stays.
    if (!placed_ || settled_)
        return;
    // Until the window is mapped Qt reckons the frame as empty, also when the
    // window manager has already said how wide it will be.
    const QMargins margins = FrameMargins();
    if (!margins.isNull() && margins != appliedMargins_ && size() == appliedClientSize_
        && !(windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized))) {
        FollowFrameMargins(margins);
        PlaceOnDesktopCentre(margins);
    }
}

void TForm::PlaceOnDesktopCentre(const QMargins& margins)
{
    QRect desktop;
    for (const QScreen* screen : QGuiApplication::screens())
        desktop = desktop.united(screen->geometry());
    const QSize outer = size().grownBy(margins);
    const int left = std::max(desktop.left(), desktop.left() + desktop.width() / 2 - outer.width() / 2);
    const int top = std::max(desktop.top(), desktop.top() + desktop.height() / 2 - outer.height() / 2);
    // The client area's place: Qt would reckon a frame it does not know yet
    // as empty.
    setGeometry(QRect(QPoint(left + margins.left(), top + margins.top()), size()));
}

void TForm::setVisible(bool visible)
{
    if (visible && !placed_) {
        placed_ = true;
        // Before the window is mapped, a window manager that can say how wide
        // its frame will be lets the window appear at its outer size and in
        // its place at once, instead of jumping once it has been framed.
        winId();
        QMargins margins = FrameMargins();
        if (const auto extents = RequestX11FrameExtents(windowHandle(), FrameRequestTimeoutMs)) {
            margins = *extents;
            FollowFrameMargins(margins);
        }
        PlaceOnDesktopCentre(margins);
        QWidget::setVisible(visible);
        // Qt's own decorations on Wayland come into being as the window is
        // shown, before its first frame is drawn: the first frame can still
        // have the right size.
        SettleIntoFrame();
        return;
    }
    QWidget::setVisible(visible);
}

bool TForm::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
        SettleIntoFrame();
        break;
    case QEvent::FontChange:
        canvas_.TakeWindowFont();
        break;
    case QEvent::WinIdChange:
        if (QWindow* window = windowHandle())
            window->installEventFilter(this);
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

bool TForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && watched == windowHandle() && placed_ && !settled_
        && windowHandle()->isExposed()) {
        SettleIntoFrame();
        if (!FrameMargins().isNull())
            settled_ = true;
        if (!exposed_) {
            exposed_ = true;
            QTimer::singleShot(FrameRequestTimeoutMs, this, [this] { settled_ = true; });
        }
    }
    // Qt answers an expose from its backing store, which would bring back
    // what the window canvas drew; the window must repaint the exposed part
    // instead. Qt 6 deprecates the region as most platforms expose the whole
    // window, but X11 without a compositor still names just the uncovered part.
    if (event->type() == QEvent::Expose && watched == windowHandle()) {
        QT_WARNING_PUSH
        QT_WARNING_DISABLE_DEPRECATED
        update(static_cast<QExposeEvent*>(event)->region());
        QT_WARNING_POP
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::paintEvent(QPaintEvent* event)
{
    // Qt has painted the background of the region already. QWidget::grab and
    // render paint the window afresh into a pixmap; the canvas's letters
    // belong on the surface only and stay pending for it.
    // A hidden window is only ever painted into a pixmap; Qt's Wayland
    // backing store must not even be asked for its device then, as it goes
    // with the window's surface. Exposure is no test: a shown window may be
    // briefly unexposed, and a letter skipped then would never come back.
    QPainter painter(this);
    QBackingStore* store = backingStore();
    const QWindow* window = windowHandle();
    if (store && window && window->isVisible() && painter.paintEngine()->paintDevice() == store->paintDevice())
        canvas_.PaintPending(painter, event->region());
}

void TForm::AfterConstruction(const HandlerDispatch& dispatch)
{
    BindEvents(dispatch);
    InputHold::KeepCheckedStates(this);
    emit OnCreate();
}

void TForm::BindEvents(const HandlerDispatch& dispatch)
{
    QList<QObject*> objects = findChildren<QObject*>();
    objects.prepend(this);
    const int fireIndex = EventBinding::staticMetaObject.indexOfSlot("Fire()");
    const QMetaMethod fire = EventBinding::staticMetaObject.method(fireIndex);
    for (QObject* object : objects) {
        for (const QByteArray& event : object->dynamicPropertyNames()) {
            if (!event.startsWith("On"))
                continue;
            const QByteArray handlerName = object->property(event.constData()).toByteArray();
            const int handlerIndex = metaObject()->indexOfMethod(handlerName + "(QObject*)");
            const int signalIndex = object->metaObject()->indexOfSignal(event + "()");
            if (handlerIndex < 0 || signalIndex < 0)
                qFatal("The layout binds %s.%s to %s, which does not exist", qPrintable(object->objectName()),
                       event.constData(), handlerName.constData());
            auto* binding = new EventBinding(object, this, metaObject()->method(handlerIndex), dispatch);
            connect(object, object->metaObject()->method(signalIndex), binding, fire);
        }
    }
}
