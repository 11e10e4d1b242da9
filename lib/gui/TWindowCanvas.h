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

// The window's own canvas. Qt lets a widget paint only inside its paint
// event, so TextOut keeps the text and asks for its cell to be repainted; the
// window's paint event, after Qt has filled the background, lays every kept
// text over it. A text stays until another is drawn over its cell: on Wayland
// a window is shown from several buffers in turn and the compositor redraws
// it from whichever it holds, so a text painted into one buffer only would
// come and go on the screen.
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

    // Called from the window's paint event while it paints `region`, after
    // the background.
    void Paint(QPainter& painter, const QRegion& region) const;

    // Drops every kept text, as when the window is resized and what was
    // drawn for the old size no longer belongs anywhere.
    void Forget();

private:
    struct KeptText {
        QRect cell;
        int baseline;
        QString text;
        QFont font;
        QColor ink;
        QColor paper;
    };

    QWidget* window_;
    TFont font_;
    std::vector<KeptText> kept_;
};
