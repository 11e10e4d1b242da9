/*
 * Draws rectangles, lines and pixels straight into the memory of a QImage owned elsewhere.
 * FillSpan and FillColumn cut straight runs to the bitmap and tell whether they wrote anything;
 * slanted lines clip themselves. Rectangle and LineTo gather those results and call Changed at
 * most once, after the last write. MoveTo and LineTo share the pen position, so successive lines
 * join.
 */
#include "gui/TCanvas.h"

#include <algorithm>
#include <cstdlib>

// The size is read once, so the bitmap must keep it while the canvas draws. A null image gives 0
// by 0, which clips away every span.
TCanvas::TCanvas(QImage* bitmap) : bitmap_(bitmap), width_(bitmap->width()), height_(bitmap->height())
{
    // The row pointers below are cast to QRgb, so each pixel must take 32 bits.
    if (!bitmap_->isNull() && bitmap_->format() != QImage::Format_RGB32)
        *bitmap_ = bitmap_->convertToFormat(QImage::Format_RGB32);
}

QRgb TCanvas::ToRgb(TColor color)
{
    // Red is the low byte: 0xFF8040 gives red 0x40, green 0x80, blue 0xFF.
    return qRgb(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor TCanvas::FromRgb(QRgb rgb)
{
    return static_cast<TColor>(qRed(rgb) | (qGreen(rgb) << 8) | (qBlue(rgb) << 16));
}

void TCanvas::Changed()
{
    if (OnChange)
        OnChange();
}

// Fills fromX up to but excluding toX; 64-bit ends let callers add 1 to any int.
bool TCanvas::FillSpan(std::int64_t y, std::int64_t fromX, std::int64_t toX, QRgb rgb)
{
    if (y < 0 || y >= height_)
        return false;
    fromX = std::max<std::int64_t>(fromX, 0);
    toX = std::min<std::int64_t>(toX, width_);
    if (fromX >= toX)
        return false;
    QRgb* row = reinterpret_cast<QRgb*>(bitmap_->scanLine(static_cast<int>(y)));
    std::fill(row + fromX, row + toX, rgb);
    return true;
}

bool TCanvas::FillColumn(std::int64_t x, std::int64_t fromY, std::int64_t toY, QRgb rgb)
{
    if (x < 0 || x >= width_)
        return false;
    fromY = std::max<std::int64_t>(fromY, 0);
    toY = std::min<std::int64_t>(toY, height_);
    if (fromY >= toY)
        return false;
    // One detach check for the whole column instead of one per row.
    uchar* bits = bitmap_->bits();
    const qsizetype stride = bitmap_->bytesPerLine();
    for (std::int64_t y = fromY; y < toY; ++y)
        reinterpret_cast<QRgb*>(bits + y * stride)[x] = rgb;
    return true;
}

// Right and bottom are exclusive: corners (1,1) and (5,4) put the pen on columns 1 and 4 and rows
// 1 and 3, and the brush on columns 2 and 3 of row 2.
void TCanvas::Rectangle(int x1, int y1, int x2, int y2)
{
    const std::int64_t left = std::min(x1, x2);
    const std::int64_t right = std::max(x1, x2);
    const std::int64_t top = std::min(y1, y2);
    const std::int64_t bottom = std::max(y1, y2);
    if (left == right || top == bottom)
        return;
    const QRgb brush = ToRgb(Brush.Color);
    const QRgb pen = ToRgb(Pen.Color);
    bool wrote = false;
    const std::int64_t firstRow = std::max<std::int64_t>(top + 1, 0);
    const std::int64_t endRow = std::min<std::int64_t>(bottom - 1, height_);
    for (std::int64_t y = firstRow; y < endRow; ++y)
        wrote |= FillSpan(y, left + 1, right - 1, brush);
    wrote |= FillSpan(top, left, right, pen);
    wrote |= FillSpan(bottom - 1, left, right, pen);
    wrote |= FillColumn(left, top, bottom, pen);
    wrote |= FillColumn(right - 1, top, bottom, pen);
    if (wrote)
        Changed();
}

void TCanvas::MoveTo(int x, int y)
{
    penX_ = x;
    penY_ = y;
}

namespace {

// Rounds down where plain division truncates: -14 / 8 gives -2, not -1. The denominator must be
// positive.
__int128 FloorDiv(__int128 numerator, __int128 denominator)
{
    __int128 quotient = numerator / denominator;
    if (numerator % denominator != 0 && numerator < 0)
        --quotient;
    return quotient;
}

}

void TCanvas::LineTo(int x, int y)
{
    const std::int64_t x0 = penX_;
    const std::int64_t y0 = penY_;
    const std::int64_t dx = std::int64_t{x} - x0;
    const std::int64_t dy = std::int64_t{y} - y0;
    penX_ = x;
    penY_ = y;
    if (dx == 0 && dy == 0)
        return;
    const QRgb pen = ToRgb(Pen.Color);
    bool wrote = false;
    if (dy == 0) {
        // The end pixel is left out either way: going from x 5 to 2 draws 3, 4 and 5.
        wrote = dx > 0 ? FillSpan(y0, x0, x0 + dx, pen) : FillSpan(y0, x0 + dx + 1, x0 + 1, pen);
    } else if (dx == 0) {
        wrote = dy > 0 ? FillColumn(x0, y0, y0 + dy, pen) : FillColumn(x0, y0 + dy + 1, y0 + 1, pen);
    } else {
        // A slanted line steps one pixel at a time along its longer axis and
        // takes the nearest pixel on the other. Only the steps whose major
        // coordinate lies on the bitmap are visited, so a line that starts
        // far outside costs no more than one that starts at the edge.
        const bool alongX = std::llabs(dx) >= std::llabs(dy);
        const std::int64_t majorStart = alongX ? x0 : y0;
        const std::int64_t minorStart = alongX ? y0 : x0;
        const std::int64_t majorDelta = alongX ? dx : dy;
        const std::int64_t minorDelta = alongX ? dy : dx;
        const std::int64_t majorExtent = alongX ? width_ : height_;
        const std::int64_t steps = std::llabs(majorDelta);
        std::int64_t first = 0;
        std::int64_t end = steps;
        if (majorDelta > 0) {
            first = std::max<std::int64_t>(first, -majorStart);
            end = std::min<std::int64_t>(end, majorExtent - majorStart);
        } else {
            // Here major falls as i grows: starting at 150 on an extent of 100, first is 51, which
            // lands on 99.
            first = std::max<std::int64_t>(first, majorStart - majorExtent + 1);
            end = std::min<std::int64_t>(end, majorStart + 1);
        }
        for (std::int64_t i = first; i < end; ++i) {
            const std::int64_t major = majorDelta > 0 ? majorStart + i : majorStart - i;
            // Adding steps before the floor rounds to nearest, halves upward: (0,0) to (4,2) gives
            // y 0, 1, 1, 2. The product can pass 64 bits.
            const std::int64_t minor = minorStart
                + static_cast<std::int64_t>(FloorDiv(__int128{2} * minorDelta * i + steps, __int128{2} * steps));
            const std::int64_t px = alongX ? major : minor;
            const std::int64_t py = alongX ? minor : major;
            // Only the major axis was clipped; the minor one may still lie outside.
            if (Inside(px, py)) {
                reinterpret_cast<QRgb*>(bitmap_->scanLine(static_cast<int>(py)))[px] = pen;
                wrote = true;
            }
        }
    }
    if (wrote)
        Changed();
}

void TCanvas::WritePixel(std::int64_t x, std::int64_t y, TColor color)
{
    // Coordinates are used unclipped, so they must already lie on the bitmap.
    reinterpret_cast<QRgb*>(bitmap_->scanLine(static_cast<int>(y)))[x] = ToRgb(color);
    Changed();
}

TColor TCanvas::Pixel(std::int64_t x, std::int64_t y) const
{
    // FromRgb yields 0 to 0xFFFFFF, so -1 cannot be mistaken for a colour.
    if (!Inside(x, y))
        return -1;
    const QImage& bitmap = *bitmap_;
    return FromRgb(reinterpret_cast<const QRgb*>(bitmap.constScanLine(static_cast<int>(y)))[x]);
}
