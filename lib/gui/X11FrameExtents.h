#pragma once

#include <QMargins>

#include <optional>

class QWindow;

// The frame an X11 window manager will draw around a window, asked for before
// the window is mapped (_NET_REQUEST_FRAME_EXTENTS). Empty off X11, without a
// window manager that answers, or when no answer comes within `timeoutMs`.
std::optional<QMargins> RequestX11FrameExtents(QWindow* window, int timeoutMs);
