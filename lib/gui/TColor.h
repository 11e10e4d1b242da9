#pragma once

#include <QColor>
#include <QPalette>

#include <cstdint>

// A colour as the window's code writes it: red in the lowest byte, green in
// the next, blue in the third. A value with the high byte 0xFF names a system
// colour, looked up in the window's palette only when something is drawn.
using TColor = std::int32_t;

inline constexpr TColor clWindowText = static_cast<TColor>(0xFF000008u);
inline constexpr TColor clBtnFace = static_cast<TColor>(0xFF00000Fu);

inline QColor ColorToQColor(TColor color, const QPalette& palette)
{
    const auto value = static_cast<std::uint32_t>(color);
    if ((value >> 24) != 0xFF)
        return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
    switch (value & 0xFF) {
    case 0x08:
        return palette.color(QPalette::WindowText);
    case 0x0F:
        // A form's colour is the button face, but Qt paints a window's
        // background in the Window role; the two must agree for opaque text
        // to blend into the background.
        return palette.color(QPalette::Window);
    default:
        // Nothing draws in another system colour; text colour is the least
        // surprising stand-in.
        return palette.color(QPalette::WindowText);
    }
}
