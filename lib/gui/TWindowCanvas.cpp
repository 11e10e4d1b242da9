#include "gui/TWindowCanvas.h"

#include <QFontMetrics>
#include <QPainter>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>

TWindowCanvas::TWindowCanvas(QWidget* window) : window_(window)
{
    TakeWindowFont();
}

void TWindowCanvas::TakeWindowFont()
{
    // The layout gives the window's font in points; the canvas works in whole
    // pixels, so a font of 8 points at 96 dpi becomes 11 pixels high.
    QFont font = window_->font();
    if (font.pixelSize() <= 0) {
        const long pixels = std::lround(font.pointSizeF() * window_->logicalDpiY() / 72.0);
        font.setPixelSize(static_cast<int>(std::max(1L, pixels)));
    }
    font_ = TFont(font, clWindowText);
}

void TWindowCanvas::TextOut(int x, int y, const QString& text)
{
    // Drawing onto a window that is hidden or minimised shows nothing and
    // must not turn up once it is back.
    const QWindow* handle = window_->windowHandle();
    if (!window_->isVisible() || !handle || !handle->isExposed())
        return;

    const QFontMetrics metrics(font_.ToQFont(), window_);
    const QRect cell(x, y, metrics.horizontalAdvance(text), metrics.height());
    if (cell.isEmpty())
        return;
    const QPalette& palette = window_->palette();

    // A cell painted over opaquely hides whatever was still waiting in it.
    std::erase_if(pending_, [&cell](const PendingText& older) { return cell.contains(older.cell); });
    pending_.push_back({cell, y + metrics.ascent(), text, font_.ToQFont(), ColorToQColor(font_.Color(), palette),
                        ColorToQColor(clBtnFace, palette)});
    window_->update(cell);
}

void TWindowCanvas::PaintPending(QPainter& painter, const QRegion& region)
{
    for (const PendingText& pending : pending_) {
        if (!region.intersects(pending.cell))
            continue;
        // Qt has just filled the cell with the window's background; the brush
        // fill keeps the text opaque even where it would not have.
        painter.fillRect(pending.cell, pending.paper);
        painter.setFont(pending.font);
        painter.setPen(pending.ink);
        painter.drawText(pending.cell.left(), pending.baseline, pending.text);
    }
    // A cell only partly painted now is painted whole by its own update.
    std::erase_if(pending_,
                  [&region](const PendingText& pending) { return (QRegion(pending.cell) - region).isEmpty(); });
}
