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

    // A cell painted over opaquely hides whatever it covers.
    const QFont font = font_.ToQFont();
    std::erase_if(kept_, [&cell](const KeptText& older) { return cell.contains(older.cell); });
    kept_.push_back({cell, y + metrics.ascent(), text, font, ColorToQColor(font_.Color(), palette),
                     ColorToQColor(clBtnFace, palette)});
    window_->update(cell);
}

void TWindowCanvas::Forget()
{
    for (const KeptText& kept : kept_)
        window_->update(kept.cell);
    kept_.clear();
}

void TWindowCanvas::Paint(QPainter& painter, const QRegion& region) const
{
    for (const KeptText& kept : kept_) {
        if (!region.intersects(kept.cell))
            continue;
        // Qt has just filled the cell with the window's background; the brush
        // fill keeps the text opaque even where it would not have.
        painter.fillRect(kept.cell, kept.paper);
        painter.setFont(kept.font);
        painter.setPen(kept.ink);
        painter.drawText(kept.cell.left(), kept.baseline, kept.text);
    }
}
