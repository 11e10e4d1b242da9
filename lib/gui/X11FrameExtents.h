#pragma once

#include <QMargins>

#include <functional>
#include <optional>

class QObject;
class QWindow;

// The widest side of a frame taken from a window manager's word: frames, title
// bars and the shadows some managers count in are tens of pixels, and any
// client can write the property a window manager says it in.
inline constexpr int MaxX11FrameSide = 256;

// The frame an X11 window manager will draw around a window, asked for before
// the window is mapped (_NET_REQUEST_FRAME_EXTENTS). Empty off X11, without a
// running window manager that says it answers (a dead one leaves its word on
// the root window), or when no answer comes within `timeoutMs`. Each side
// lies within 0 and MaxX11FrameSide.
std::optional<QMargins> RequestX11FrameExtents(QWindow* window, int timeoutMs);

// The frame the X11 window manager has said it draws around a mapped window
// (_NET_FRAME_EXTENTS), as it stands now. Empty off X11 or before the window
// manager has said.
std::optional<QMargins> CurrentX11FrameExtents(QWindow* window);

// Runs `changed` on the window's thread whenever the X11 window manager says
// anew how wide the frame of `window` is (_NET_FRAME_EXTENTS), for as long as
// `owner` lives. Nothing off X11.
void WatchX11FrameExtents(QWindow* window, QObject* owner, std::function<void()> changed);
