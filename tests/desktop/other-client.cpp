// Another program on the X display, as the window meets it on a desktop, in
// the ways that have made it wait or misplace itself:
//
//   other-client wm dead X,Y,W,H
//       a window manager that announced itself, set the work area and died:
//       its word stays on the root window, naming a window that is gone.
//   other-client wm silent X,Y,W,H
//       a running window manager that says it tells frames and never does.
//   other-client wm extents LEFT RIGHT TOP BOTTOM X,Y,W,H
//       one that tells every window these frame extents (32-bit values as
//       given, so -1 and 2147483648 reach the window as written).
//   other-client clipboard silent
//       a program that takes CLIPBOARD and PRIMARY and never answers a request.
//   other-client clipboard text TEXT
//       one that holds TEXT in both and answers as toolkits do.
//   other-client clipboard parts TEXT
//       the same, giving the text in parts of a few bytes each (INCR), as
//       toolkits give a large text.
//   other-client bell listen
//       a listener to the display's bell, as the user hears it: prints "bell"
//       each time it rings.
//
// Prints "ready" once it has done what the window will meet, and runs until
// it is stopped (the dead window manager exits at once).
#include "desktop/XkbBell.h"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

xcb_connection_t* connection = nullptr;
xcb_screen_t* screen = nullptr;

xcb_atom_t Atom(const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

void SetCardinals(xcb_window_t window, xcb_atom_t property, xcb_atom_t type, const std::vector<std::uint32_t>& values)
{
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, property, type, 32,
                        static_cast<std::uint32_t>(values.size()), values.data());
}

xcb_window_t NewWindow(std::uint32_t eventMask)
{
    const xcb_window_t window = xcb_generate_id(connection);
    xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, -10, -10, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK, &eventMask);
    return window;
}

void Ready()
{
    xcb_flush(connection);
    // A round trip: everything above has reached the server before the test
    // goes on.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    std::puts("ready");
    std::fflush(stdout);
}

std::vector<std::uint32_t> Rectangle(const char* text)
{
    std::vector<std::uint32_t> values;
    for (const char* at = text; values.size() < 4; ++at) {
        values.push_back(static_cast<std::uint32_t>(std::strtoll(at, const_cast<char**>(&at), 10)));
        if (*at != ',')
            break;
    }
    values.resize(4);
    return values;
}

int WindowManager(int argc, char** argv)
{
    const std::string mode = argv[2];
    const bool extents = mode == "extents";
    if (argc != (extents ? 8 : 4))
        return 2;
    const xcb_atom_t check = Atom("_NET_SUPPORTING_WM_CHECK");
    const xcb_atom_t request = Atom("_NET_REQUEST_FRAME_EXTENTS");
    const xcb_atom_t frame = Atom("_NET_FRAME_EXTENTS");
    const xcb_atom_t workArea = Atom("_NET_WORKAREA");

    const xcb_window_t own = NewWindow(0);
    SetCardinals(own, check, XCB_ATOM_WINDOW, {own});
    SetCardinals(screen->root, check, XCB_ATOM_WINDOW, {own});
    SetCardinals(screen->root, Atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, {check, request, frame, workArea});
    SetCardinals(screen->root, workArea, XCB_ATOM_CARDINAL, Rectangle(argv[extents ? 7 : 3]));

    std::vector<std::uint32_t> told;
    if (extents) {
        for (int side = 3; side < 7; ++side)
            told.push_back(static_cast<std::uint32_t>(std::strtoll(argv[side], nullptr, 0)));
        // Requests come to the root window; windows appear on it.
        const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &mask);
    }
    Ready();
    if (mode == "dead")
        return 0;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        xcb_window_t framed = XCB_WINDOW_NONE;
        switch (event->response_type & 0x7F) {
        case XCB_CLIENT_MESSAGE: {
            const auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
            if (message->type == request)
                framed = message->window;
            break;
        }
        case XCB_MAP_NOTIFY:
            framed = reinterpret_cast<xcb_map_notify_event_t*>(event)->window;
            break;
        default:
            break;
        }
        if (extents && framed != XCB_WINDOW_NONE && framed != own) {
            SetCardinals(framed, frame, XCB_ATOM_CARDINAL, told);
            xcb_flush(connection);
        }
        std::free(event);
    }
    return 0;
}

int ClipboardOwner(int argc, char** argv)
{
    const std::string mode = argv[2];
    const bool inParts = mode == "parts";
    const bool answers = mode == "text" || inParts;
    if (argc != (answers ? 4 : 3))
        return 2;
    const std::string text = answers ? argv[3] : std::string();
    const xcb_atom_t clipboard = Atom("CLIPBOARD");
    const xcb_atom_t targets = Atom("TARGETS");
    const xcb_atom_t utf8 = Atom("UTF8_STRING");
    const xcb_atom_t incr = Atom("INCR");
    // The transfer in parts under way: the requestor's property, and how
    // much of the text it has been given.
    xcb_window_t partsTo = XCB_WINDOW_NONE;
    xcb_atom_t partsProperty = XCB_ATOM_NONE;
    std::size_t given = 0;
    bool finished = false;
    constexpr std::size_t PartBytes = 4;

    // Taking a selection needs a real timestamp: the one of a property
    // change on the owner's own window.
    const xcb_window_t own = NewWindow(XCB_EVENT_MASK_PROPERTY_CHANGE);
    xcb_change_property(connection, XCB_PROP_MODE_APPEND, own, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(connection);
    xcb_timestamp_t time = XCB_CURRENT_TIME;
    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY)
            time = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
        std::free(event);
        if (time != XCB_CURRENT_TIME)
            break;
    }
    for (const xcb_atom_t selection : {clipboard, xcb_atom_t(XCB_ATOM_PRIMARY)})
        xcb_set_selection_owner(connection, own, selection, time);
    Ready();

    while (xcb_generic_event_t* event = xcb_wait_for_event(connection)) {
        // The requestor deleting the property asks for the next part; an
        // empty part ends the transfer.
        if ((event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY && partsTo != XCB_WINDOW_NONE) {
            const auto* notify = reinterpret_cast<xcb_property_notify_event_t*>(event);
            if (notify->window == partsTo && notify->atom == partsProperty && notify->state == XCB_PROPERTY_DELETE) {
                const std::size_t part = finished ? 0 : std::min(PartBytes, text.size() - given);
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, partsTo, partsProperty, utf8, 8,
                                    static_cast<std::uint32_t>(part), text.data() + given);
                given += part;
                if (finished)
                    partsTo = XCB_WINDOW_NONE;
                finished = given == text.size();
                xcb_flush(connection);
            }
        }
        if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST && answers) {
            const auto* request = reinterpret_cast<xcb_selection_request_event_t*>(event);
            xcb_selection_notify_event_t notify{};
            notify.response_type = XCB_SELECTION_NOTIFY;
            notify.time = request->time;
            notify.requestor = request->requestor;
            notify.selection = request->selection;
            notify.target = request->target;
            notify.property = request->property ? request->property : request->target;
            if (request->target == targets) {
                SetCardinals(request->requestor, notify.property, XCB_ATOM_ATOM, {targets, utf8});
            } else if (request->target == utf8 && inParts) {
                const std::uint32_t watch = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(connection, request->requestor, XCB_CW_EVENT_MASK, &watch);
                SetCardinals(request->requestor, notify.property, incr, {static_cast<std::uint32_t>(text.size())});
                partsTo = request->requestor;
                partsProperty = notify.property;
                given = 0;
                finished = false;
            } else if (request->target == utf8) {
                xcb_change_property(connection, XCB_PROP_MODE_REPLACE, request->requestor, notify.property, utf8, 8,
                                    static_cast<std::uint32_t>(text.size()), text.data());
            } else {
                notify.property = XCB_ATOM_NONE;
            }
            xcb_send_event(connection, 0, request->requestor, XCB_EVENT_MASK_NO_EVENT,
                           reinterpret_cast<const char*>(&notify));
            xcb_flush(connection);
        }
        std::free(event);
    }
    return 0;
}

int BellListener(int argc)
{
    if (argc != 3)
        return 2;
    XkbBell bell;
    if (!bell.Listening())
        return 1;
    Ready();
    while (bell.WaitForRing()) {
        std::puts("bell");
        std::fflush(stdout);
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection))
        return 1;
    screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    const std::string role = argv[1];
    int status = 2;
    if (role == "wm")
        status = WindowManager(argc, argv);
    else if (role == "clipboard")
        status = ClipboardOwner(argc, argv);
    else if (role == "bell")
        status = BellListener(argc);
    xcb_disconnect(connection);
    return status;
}
