#pragma once

#include "gui/TColor.h"

#include <QFont>
#include <QString>

// A canvas's font: a face, a height in whole pixels and a colour. The colour
// travels with the font, not with the painter, as the window's code expects.
class TFont {
public:
    TFont() = default;
    TFont(const QFont& font, TColor color);

    QString Name() const { return font_.family(); }
    void SetName(const QString& name);

    // Negative: the characters' height in pixels, leading excluded.
    int Height() const { return -font_.pixelSize(); }

    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }

    const QFont& ToQFont() const { return font_; }

private:
    QFont font_;
    TColor color_ = clWindowText;
};
