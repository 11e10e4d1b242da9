#pragma once

#include "gui/TColor.h"
#include "gui/TFont.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QRegion>
#include <QString>

#include <vector>

class QPainter;
class QWidget;

// The window's own canvas: what is drawn on it goes onto the window's surface
// and is kept nowhere else, so any repaint of an area brings back the plain
// background there. Qt lets a widget paint only inside its paint event, so
// TextOut records the text and asks for its cell to be repainted; the window's
// paint event, after Qt has filled the background, lays the text over it.
class TWindowCanvas {
public:
    explicit TWindowCanvas(QWidget* window);
    TWindowCanvas(const TWindowCanvas&) = delete;
    TWindowCanvas& operator=(const TWindowCanvas&) = delete;

    TFont* Font() { return &font_; }

    // Opaque: the text's cell, from (x, y) as wide as the text and as high as
    // the font's line, is filled with the brush and the text drawn over it.
    // Nothing changes the brush, so it keeps the window's face colour.
    void TextOut(int x, int y, const QString& text);

    // The font becomes a copy of the window's, as it is whenever that changes.
    void TakeWindowFont();

    // Called from the window's paint event while it paints `region` of its
    // surface, after the background.
    void PaintPending(QPainter& painter, const QRegion& region);

private:
    struct PendingText {
        QRect cell;
        int baseline;
        QString text;
        QFont font;
        QColor ink;
        QColor paper;
    };

    QWidget* window_;
    TFont font_;
    std::vector<PendingText> pending_;
};
