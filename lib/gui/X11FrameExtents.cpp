/*
 * Learns the frame an X11 window manager draws around a window, by talking to the server over Qt's
 * own xcb connection. One path sends the window manager a request and polls the window's property
 * until it appears or time runs out; another reads that property once; a third filters native
 * events and queues a callback when the property changes. Both reading paths go through the same
 * parser, so their margins obey the same limits. Without a connection, or when built without xcb,
 * the results are empty and no watch is set.
 */
#include "gui/X11FrameExtents.h"

#include <QAbstractNativeEventFilter>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QThread>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>

#if SPORENI_HAVE_XCB
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

namespace {

// Replies come from xcb as malloc'd memory that the caller owns, so they go back through free, not
// delete.
struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    // The 0 asks the server to create an atom it does not know yet, so a none atom here means the
    // round trip failed, not that the name is unknown.
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// A window manager names a window of its own on the root window and on that
// window itself; one that has died leaves the root window's properties behind,
// naming a window that is gone (or, after a while, someone else's).
bool WindowManagerRuns(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t check)
{
    const auto named = [connection, check](xcb_window_t window) -> xcb_window_t {
        xcb_generic_error_t* error = nullptr;
        // Asking a window that is gone yields an error instead of a reply. The error is the
        // caller's to free, and freeing null when there is none is harmless.
        const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection, xcb_get_property(connection, 0, window, check, XCB_ATOM_WINDOW, 0, 1), &error));
        std::free(error);
        // A property that is not set comes back as a reply of format 0, so a reply alone proves
        // nothing; exactly one 32-bit value is wanted.
        if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 4)
            return XCB_WINDOW_NONE;
        return *static_cast<const xcb_window_t*>(xcb_get_property_value(reply.get()));
    };
    const xcb_window_t window = named(root);
    // If the root names window 70 and 70 is gone or belongs to another client without the
    // property, the second lookup gives none, which differs from 70.
    return window != XCB_WINDOW_NONE && named(window) == window;
}

bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t hint)
{
    const xcb_atom_t check = Atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    // The manager must be alive before its list is read, since a dead one can leave that list on
    // the root window too.
    if (!check || !supported || !hint || !WindowManagerRuns(connection, root, check))
        return false;
    // The length is asked for in 32-bit units, so up to 4096 atoms are read.
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    // The reply's length is in bytes: 240 bytes are 60 atoms. An empty list finds nothing and
    // gives false.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, hint) != atoms + count;
}

std::optional<QMargins> ReadFrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // Left, right, top, bottom. Any client may write the property; a side
    // that is negative taken as a signed number, or wider than any frame, is
    // held to what a frame can be.
    const auto* values = static_cast<const std::int32_t*>(xcb_get_property_value(reply.get()));
    // 0xFFFFFFFF reads as -1 and becomes 0; 5000 becomes 256.
    const auto side = [values](int index) { return std::clamp(values[index], 0, MaxX11FrameSide); };
    // QMargins takes left, top, right, bottom, so the middle two change places: 4, 5, 30, 6 in the
    // property becomes left 4, top 30, right 5, bottom 6.
    return QMargins(side(0), side(2), side(1), side(3));
}

// The property the window manager sets on the window; its notification would
// reach Qt's event queue only after this returns.
std::optional<QMargins> AwaitFrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents,
                                          int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // Reading comes before the time check, so even a timeout of 0 gets one read.
        if (auto margins = ReadFrameExtents(connection, window, extents))
            return margins;
        if (waited.elapsed() >= timeoutMs)
            return std::nullopt;
        // Blocks the calling thread without serving events; the pause keeps the loop from flooding
        // the server with round trips.
        QThread::msleep(2);
    }
}

xcb_connection_t* QtConnection()
{
    // The interface is null when Qt runs on another platform than X11. The connection stays Qt's
    // and must not be closed here.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Lives as a child of its owner and dies with it. The callback is queued with this object as its
// context, so Qt drops a call still waiting when the watch is destroyed.
class FrameExtentsWatch : public QObject, public QAbstractNativeEventFilter {
public:
    FrameExtentsWatch(QObject* owner, xcb_window_t window, xcb_atom_t extents, std::function<void()> changed)
        : QObject(owner), window_(window), extents_(extents), changed_(std::move(changed))
    {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
    ~FrameExtentsWatch() override
    {
        // The owner may outlive the application object, and then there is nothing to be removed
        // from.
        if (QCoreApplication* application = QCoreApplication::instance())
            application->removeNativeEventFilter(this);
    }

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        // The top bit marks an event sent by another client; masking it off lets 28 and 156 both
        // count as a property change.
        if ((event->response_type & 0x7F) != XCB_PROPERTY_NOTIFY)
            return false;
        const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
        // Qt marks its own idea of the frame stale as it handles the event,
        // after this filter.
        if (notify->window == window_ && notify->atom == extents_)
            QMetaObject::invokeMethod(this, changed_, Qt::QueuedConnection);
        // False passes the event on, so Qt still handles it.
        return false;
    }

private:
    xcb_window_t window_;
    xcb_atom_t extents_;
    std::function<void()> changed_;
};

} // namespace

std::optional<QMargins> CurrentX11FrameExtents(QWindow* window)
{
    xcb_connection_t* connection = QtConnection();
    // Asking for winId would create a native window where none exists; the handle is tested first
    // so that a mere question does not.
    if (!connection || !window || !window->handle())
        return std::nullopt;
    static const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (!extents)
        return std::nullopt;
    return ReadFrameExtents(connection, static_cast<xcb_window_t>(window->winId()), extents);
}

std::optional<QMargins> RequestX11FrameExtents(QWindow* window, int timeoutMs)
{
    xcb_connection_t* connection = QtConnection();
    if (!connection || !window)
        return std::nullopt;
    // Creates the native window if there is none yet, so the request can be made before the window
    // is shown.
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (!screen || !extents || !WindowManagerSupports(connection, screen->root, request))
        return std::nullopt;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    // Goes to the root window, where the window manager listens with these masks; the message's
    // window field tells it which window is meant.
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    // xcb buffers requests, so this one is pushed out before the waiting starts.
    xcb_flush(connection);

    return AwaitFrameExtents(connection, id, extents, timeoutMs);
}

void WatchX11FrameExtents(QWindow* window, QObject* owner, std::function<void()> changed)
{
    xcb_connection_t* connection = QtConnection();
    if (!connection || !window || !owner)
        return;
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    // The owner, as parent, deletes the watch. The callback is not run for a value already set,
    // only for later changes.
    if (extents)
        new FrameExtentsWatch(owner, static_cast<xcb_window_t>(window->winId()), extents, std::move(changed));
}

#else

// Built without xcb, the same functions exist and answer as they do off X11, so callers need no
// conditions of their own.
std::optional<QMargins> CurrentX11FrameExtents(QWindow*)
{
    return std::nullopt;
}

std::optional<QMargins> RequestX11FrameExtents(QWindow*, int)
{
    return std::nullopt;
}

void WatchX11FrameExtents(QWindow*, QObject*, std::function<void()>)
{
}

#endif
