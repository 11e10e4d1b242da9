#pragma once

#include "gui/TBrush.h"
#include "gui/TColor.h"
#include "gui/TPen.h"

#include <QImage>
#include <QPoint>

#include <cstdint>
#include <functional>

// Draws on a bitmap the way the platform's canvas does: a line leaves out its
// end point, a rectangle its right column and bottom row, and whatever falls
// outside the bitmap is dropped without error. Every operation writes the
// bitmap's pixels directly, so a pixel outside costs a comparison and nothing
// more.
class TCanvas {
public:
    // The bitmap must outlive the canvas and keep its size; it is turned into
    // 32-bit RGB.
    explicit TCanvas(QImage* bitmap);

    TPen Pen;
    TBrush Brush;

    // Raised after an operation that wrote at least one pixel.
    std::function<void()> OnChange;

    // Fills with the brush and frames with the pen, from (x1, y1) up to but
    // not including column x2 and row y2; the corners may come in any order.
    void Rectangle(int x1, int y1, int x2, int y2);

    void MoveTo(int x, int y);
    // A line from the pen position to (x, y), that point itself left out;
    // the pen position becomes (x, y).
    void LineTo(int x, int y);
    QPoint PenPos() const { return QPoint(penX_, penY_); }

    // Coordinates are taken in full: nothing wraps into the bitmap.
    void SetPixel(std::int64_t x, std::int64_t y, TColor color)
    {
        if (Inside(x, y))
            WritePixel(x, y, color);
    }
    // The colour of a pixel; -1 outside the bitmap.
    TColor Pixel(std::int64_t x, std::int64_t y) const;

    // Plain colours only: a bitmap has no palette to look a system colour up in.
    static QRgb ToRgb(TColor color);
    static TColor FromRgb(QRgb rgb);

private:
    bool Inside(std::int64_t x, std::int64_t y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
    void WritePixel(std::int64_t x, std::int64_t y, TColor color);
    // Both clip to the bitmap and tell whether they wrote any pixel.
    bool FillSpan(std::int64_t y, std::int64_t fromX, std::int64_t toX, QRgb rgb);
    bool FillColumn(std::int64_t x, std::int64_t fromY, std::int64_t toY, QRgb rgb);
    void Changed();

    QImage* bitmap_;
    // Kept here so that clipping a point calls nothing.
    int width_;
    int height_;
    int penX_ = 0;
    int penY_ = 0;
};
