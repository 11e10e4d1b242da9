#include "gui/TForm.h"

#include "gui/EventBinding.h"
#include "gui/X11FrameExtents.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMetaMethod>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

TForm::TForm(QWidget* parent) : QWidget(parent)
{
}

QMargins TForm::FrameMargins() const
{
    // The frame is the window manager's; Qt learns its size only once the
    // window is mapped, and it stays empty where nothing draws a frame. On
    // X11 the window manager's own word comes first: Qt measures the frame
    // window once, and kwin frames a window first as 1 x 1 at 0,0, which
    // gives margins that come out negative and say nothing of the frame to
    // come.
    QWindow* window = windowHandle();
    if (const auto extents = CurrentX11FrameExtents(window))
        return *extents;
    const QMargins margins = window ? window->frameMargins() : QMargins();
    if (margins.left() < 0 || margins.top() < 0 || margins.right() < 0 || margins.bottom() < 0)
        return QMargins();
    const auto side = [](int width) { return std::min(width, MaxX11FrameSide); };
    return QMargins(side(margins.left()), side(margins.top()), side(margins.right()), side(margins.bottom()));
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
    QRect workArea;
    for (const QScreen* screen : QGuiApplication::screens()) {
        desktop = desktop.united(screen->geometry());
        workArea = workArea.united(screen->availableGeometry());
    }
    const QSize outer = size().grownBy(margins);
    int left = desktop.left() + desktop.width() / 2 - outer.width() / 2;
    int top = desktop.top() + desktop.height() / 2 - outer.height() / 2;
    // Whole on the work area, frame and all where it fits: a panel along an
    // edge, or a frame wider than the window manager really draws, would
    // otherwise push the window past the edge. Where the frame cannot fit,
    // the client area itself still does.
    left = std::max(workArea.left(), std::min(left, workArea.right() + 1 - outer.width()));
    top = std::max(workArea.top(), std::min(top, workArea.bottom() + 1 - outer.height()));
    QPoint client(left + margins.left(), top + margins.top());
    client.setX(std::max(workArea.left(), std::min(client.x(), workArea.right() + 1 - width())));
    client.setY(std::max(workArea.top(), std::min(client.y(), workArea.bottom() + 1 - height())));
    // The client area's place: Qt would reckon a frame it does not know yet
    // as empty.
    setGeometry(QRect(client, size()));
}

void TForm::setVisible(bool visible)
{
    if (visible && !placed_) {
        placed_ = true;
        // Before the window is mapped, a window manager that can say how wide
        // its frame will be lets the window appear at its outer size and in
        // its place at once, instead of jumping once it has been framed.
        winId();
        // A window manager that says how wide the frame is only once it has
        // taken the window on, or only after the short wait below, is heard
        // whenever it says so; the window is shown and painted meanwhile.
        WatchX11FrameExtents(windowHandle(), this, [this] { SettleIntoFrame(); });
        QMargins margins = FrameMargins();
        const auto extents = RequestX11FrameExtents(windowHandle(), FrameRequestWaitMs);
        if (extents) {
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
    case QEvent::Resize:
        // The credit line moves with the window's size; what was drawn for
        // the old size goes with the repaint of the whole window.
        if (static_cast<QResizeEvent*>(event)->oldSize() != size())
            canvas_.Forget();
        SettleIntoFrame();
        break;
    case QEvent::Move:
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
            QTimer::singleShot(FrameSettleMs, this, [this] { settled_ = true; });
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TForm::paintEvent(QPaintEvent* event)
{
    // Qt has painted the background of the region already.
    QPainter painter(this);
    canvas_.Paint(painter, event->region());
}

void TForm::AfterConstruction(const HandlerDispatch& dispatch)
{
    BindEvents(dispatch);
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
