#pragma once

#include <xcb/xcb.h>
// libxcb's XKB header names a field after a C++ keyword.
#define explicit xkb_explicit
#include <xcb/xkb.h>
#undef explicit

#include <cstdint>
#include <cstdlib>
#include <memory>

// Hears the display's bell, as the user does, on a connection of its own.
class XkbBell {
public:
    XkbBell() : connection_(xcb_connect(nullptr, nullptr))
    {
        const std::unique_ptr<xcb_xkb_use_extension_reply_t, Free> used(
            xcb_xkb_use_extension_reply(connection_, xcb_xkb_use_extension(connection_, 1, 0), nullptr));
        const xcb_query_extension_reply_t* xkb = xcb_get_extension_data(connection_, &xcb_xkb_id);
        if (!used || !used->supported || !xkb || !xkb->present)
            return;
        firstEvent_ = xkb->first_event;
        const std::unique_ptr<xcb_generic_error_t, Free> error(xcb_request_check(
            connection_,
            xcb_xkb_select_events_checked(connection_, XCB_XKB_ID_USE_CORE_KBD, XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0,
                                          XCB_XKB_EVENT_TYPE_BELL_NOTIFY, 0, 0, nullptr)));
        listening_ = !error;
    }
    ~XkbBell() { xcb_disconnect(connection_); }
    XkbBell(const XkbBell&) = delete;
    XkbBell& operator=(const XkbBell&) = delete;

    bool Listening() const { return listening_; }

    // How often it has rung so far.
    int Rung()
    {
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
            Note(event);
        return rung_;
    }

    // Waits for it to ring once more; false once the display is gone.
    bool WaitForRing()
    {
        const int before = rung_;
        while (rung_ == before) {
            xcb_generic_event_t* event = xcb_wait_for_event(connection_);
            if (!event)
                return false;
            Note(event);
        }
        return true;
    }

private:
    struct Free {
        void operator()(void* pointer) const { std::free(pointer); }
    };

    void Note(xcb_generic_event_t* event)
    {
        // XKB's events share one code; the second byte tells them apart.
        if ((event->response_type & 0x7F) == firstEvent_ && event->pad0 == XCB_XKB_BELL_NOTIFY)
            ++rung_;
        std::free(event);
    }

    xcb_connection_t* connection_;
    std::uint8_t firstEvent_ = 0;
    bool listening_ = false;
    int rung_ = 0;
};
