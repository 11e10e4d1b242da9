#include "gui/X11FrameExtents.h"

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
#include <memory>

namespace {

struct FreeDeleter {
    void operator()(void* reply) const { std::free(reply); }
};
template <class Reply>
using ReplyPtr = std::unique_ptr<Reply, FreeDeleter>;

xcb_atom_t Atom(xcb_connection_t* connection, const char* name)
{
    const ReplyPtr<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool WindowManagerSupports(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t supported, xcb_atom_t hint)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, supported, XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!reply || reply->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    return std::find(atoms, atoms + count, hint) != atoms + count;
}

std::optional<QMargins> ReadFrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents)
{
    const ReplyPtr<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, extents, XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
        return std::nullopt;
    // Left, right, top, bottom.
    const auto* values = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(int(values[0]), int(values[2]), int(values[1]), int(values[3]));
}

// The property the window manager sets on the window; its notification would
// reach Qt's event queue only after this returns.
std::optional<QMargins> AwaitFrameExtents(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t extents,
                                          int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (auto margins = ReadFrameExtents(connection, window, extents))
            return margins;
        if (waited.elapsed() >= timeoutMs)
            return std::nullopt;
        QThread::msleep(2);
    }
}

} // namespace

std::optional<QMargins> CurrentX11FrameExtents(QWindow* window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || !x11->connection() || !window->handle())
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    static const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (!extents)
        return std::nullopt;
    return ReadFrameExtents(connection, static_cast<xcb_window_t>(window->winId()), extents);
}

std::optional<QMargins> RequestX11FrameExtents(QWindow* window, int timeoutMs)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || !x11->connection())
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const auto id = static_cast<xcb_window_t>(window->winId());
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t request = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (!screen || !request || !extents || !WindowManagerSupports(connection, screen->root, supported, request))
        return std::nullopt;

    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = id;
    message.type = request;
    xcb_send_event(connection, 0, screen->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(connection);

    return AwaitFrameExtents(connection, id, extents, timeoutMs);
}

std::optional<QMargins> AwaitX11FrameExtents(QWindow* window, int timeoutMs)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !window || !x11->connection() || !window->handle())
        return std::nullopt;
    xcb_connection_t* connection = x11->connection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const xcb_atom_t supported = Atom(connection, "_NET_SUPPORTED");
    const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");
    if (!screen || !extents || !WindowManagerSupports(connection, screen->root, supported, extents))
        return std::nullopt;
    return AwaitFrameExtents(connection, static_cast<xcb_window_t>(window->winId()), extents, timeoutMs);
}

#else

std::optional<QMargins> CurrentX11FrameExtents(QWindow*)
{
    return std::nullopt;
}

std::optional<QMargins> RequestX11FrameExtents(QWindow*, int)
{
    return std::nullopt;
}

std::optional<QMargins> AwaitX11FrameExtents(QWindow*, int)
{
    return std::nullopt;
}

#endif
