#include "gui/ErrorBox.h"

#include "core/LineBreaks.h"
#include "gui/QtText.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QShowEvent>

#include <algorithm>

namespace {

// The frame the window manager adds, for as long as the box has not been
// mapped and its real frame is unknown: a border and a title bar.
constexpr int AssumedFrameWidth = 2 * 8;
constexpr int AssumedFrameHeight = 8 + 32;

// Where the first `lines` lines of `text` end, their last line break
// included, at most `characters` in.
qsizetype HeadEnd(const QString& text, int characters, int lines)
{
    const std::u16string_view view = U16View(text);
    qsizetype end = std::min<qsizetype>(characters, text.size());
    int breaks = 0;
    for (qsizetype at = 0; at < end; ++at) {
        const auto length = static_cast<qsizetype>(LineBreakLength(view, static_cast<std::size_t>(at)));
        if (length == 0 || at + length > end)
            continue;
        if (++breaks == lines) {
            end = at + length;
            break;
        }
        at += length - 1;
    }
    if (end > 0 && end < text.size()
        && (text[end - 1].isHighSurrogate() || LineBreakLength(view, static_cast<std::size_t>(end - 1)) == 2))
        --end;
    return end;
}

// Where the last `lines` lines of `text` begin, at the line break before
// them, so that a mark between head and tail stands on a line of its own;
// at most `characters` before the end.
qsizetype TailStart(const QString& text, int characters, int lines)
{
    qsizetype start = std::max<qsizetype>(0, text.size() - characters);
    int breaks = 0;
    const std::u16string_view view = U16View(text);
    for (qsizetype at = text.size() - 1; at >= start; --at) {
        if (LineBreakLength(view, static_cast<std::size_t>(at)) != 0) {
            if (++breaks == lines) {
                start = at;
                break;
            }
        }
    }
    if (start > 0 && start < text.size()
        && (text[start].isLowSurrogate() || LineBreakLength(view, static_cast<std::size_t>(start - 1)) == 2))
        ++start;
    return start;
}

// QMessageBox sizes its box to the longest word of the text and, past the
// screen's width, clips it; a zero-width space after every so many
// characters of a run without a break opportunity lets it wrap there
// instead, and shows nothing.
constexpr qsizetype LongestRun = 40;

QString Breakable(const QString& text)
{
    QString breakable;
    breakable.reserve(text.size() + text.size() / LongestRun);
    qsizetype run = 0;
    for (qsizetype at = 0; at < text.size(); ++at) {
        const QChar c = text[at];
        run = c.isSpace() || c == QChar(0x200B) ? 0 : run + 1;
        if (run > LongestRun && !c.isLowSurrogate()) {
            breakable += QChar(0x200B);
            run = 1;
        }
        breakable += c;
    }
    return breakable;
}

std::size_t LineCount(const QString& text)
{
    return CountLineBreaks(U16View(text)) + 1;
}

} // namespace

ErrorBox::ErrorBox(const QString& title, const QString& message, QWidget* owner)
    : QMessageBox(QMessageBox::Critical, title, Breakable(Shortened(message, ShownCharacters, ShownLines)),
                  QMessageBox::Ok, owner),
      message_(message)
{
    setWindowModality(Qt::ApplicationModal);
    // A message is plain text, whatever it looks like.
    setTextFormat(Qt::PlainText);
    // The message once, as the text of the box: a reader speaks an alert's
    // text after its title, and would speak a description of the box again.
    if (auto* label = findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
        label->setAccessibleName(message);
}

QString ErrorBox::Shortened(const QString& message, int characters, int lines)
{
    if (message.size() <= characters && LineCount(message) <= static_cast<std::size_t>(lines))
        return message;
    // A head and a tail of at least a line each.
    lines = std::max(lines, 2);
    const qsizetype headEnd = HeadEnd(message, characters / 2, lines / 2);
    const qsizetype tailStart = std::max(headEnd, TailStart(message, characters - characters / 2, lines - lines / 2));
    return message.left(headEnd) + QChar(0x2026) + message.mid(tailStart);
}

QSize ErrorBox::FrameExtent() const
{
    const QSize frame = frameGeometry().size() - size();
    return frame.isEmpty() ? QSize(AssumedFrameWidth, AssumedFrameHeight) : frame;
}

bool ErrorBox::FitToScreen()
{
    // QMessageBox lets a text it cannot wrap make the box as wide as the
    // whole screen, frame not counted; narrowed, its label wraps anywhere and
    // grows in height instead.
    const QSize available = screen()->availableGeometry().size() - FrameExtent();
    if (width() > available.width()) {
        const int narrowed = available.width();
        const int height =
            layout() && layout()->hasHeightForWidth() ? layout()->totalHeightForWidth(narrowed) : this->height();
        setFixedSize(narrowed, height);
    }
    return width() <= available.width() && height() <= available.height();
}

void ErrorBox::Fit()
{
    // On a small screen or with a large font even the shortened text can
    // need more room, so it is shortened further until the box fits.
    for (int characters = ShownCharacters / 2, lines = ShownLines / 2; !FitToScreen() && characters >= 16;
         characters /= 2, lines = std::max(2, lines / 2))
        setText(Breakable(Shortened(message_, characters, lines)));
    // As QMessageBox does after sizing itself: the size just set would
    // otherwise come back as a layout request and be sized over again.
    QCoreApplication::removePostedEvents(this, QEvent::LayoutRequest);
}

void ErrorBox::showEvent(QShowEvent* event)
{
    QMessageBox::showEvent(event);
    Fit();
}

bool ErrorBox::event(QEvent* event)
{
    // QMessageBox sizes itself to its text again on every layout request.
    const bool handled = QMessageBox::event(event);
    if (event->type() == QEvent::LayoutRequest && isVisible())
        Fit();
    return handled;
}
