#pragma once

#include <QMargins>

#include <optional>

class QWindow;

// The frame an X11 window manager will draw around a window, asked for before
// the window is mapped (_NET_REQUEST_FRAME_EXTENTS). Empty off X11, without a
// window manager that answers, or when no answer comes within `timeoutMs`.
std::optional<QMargins> RequestX11FrameExtents(QWindow* window, int timeoutMs);

// The frame the X11 window manager has said it draws around a mapped window
// (_NET_FRAME_EXTENTS), as it stands now. Empty off X11 or before the window
// manager has said.
std::optional<QMargins> CurrentX11FrameExtents(QWindow* window);

// Waits for the X11 window manager to say how wide the frame of a window just
// mapped is, where it says so (_NET_FRAME_EXTENTS) but cannot be asked before
// (kwin). Empty off X11, without such a window manager, or when no answer
// comes within `timeoutMs`.
std::optional<QMargins> AwaitX11FrameExtents(QWindow* window, int timeoutMs);
