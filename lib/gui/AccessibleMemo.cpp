#include "gui/AccessibleMemo.h"

#include "gui/TMemo.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <vector>

AccessibleMemo::AccessibleMemo(TMemo* memo) : AccessibleText(memo)
{
}

TMemo* AccessibleMemo::Memo() const
{
    return static_cast<TMemo*>(widget());
}

QAccessible::State AccessibleMemo::state() const
{
    QAccessible::State state = AccessibleText::state();
    state.multiLine = true;
    return state;
}

QString AccessibleMemo::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return text(0, characterCount());
    return QAccessibleWidget::text(type);
}

void AccessibleMemo::setText(QAccessible::Text type, const QString& text)
{
    if (type != QAccessible::Value) {
        QAccessibleWidget::setText(type, text);
        return;
    }
    Edit(0, characterCount(), text);
}

bool AccessibleMemo::ReadOnly() const
{
    return Memo()->isReadOnly();
}

// A held edit never gets here, so nothing changes for it: the panel's own
// take-back of an edit would have to go through its undo history, where an
// edit can merge into the user's typing before it.
void AccessibleMemo::Replace(int startOffset, int endOffset, const QString& text)
{
    Memo()->Replace(startOffset, endOffset, text);
}

void AccessibleMemo::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    const QTextCursor cursor = Memo()->textCursor();
    if (selectionIndex == 0 && cursor.hasSelection()) {
        *startOffset = cursor.selectionStart();
        *endOffset = cursor.selectionEnd();
    }
}

int AccessibleMemo::selectionCount() const
{
    return Memo()->textCursor().hasSelection() ? 1 : 0;
}

void AccessibleMemo::removeSelection(int selectionIndex)
{
    if (selectionIndex != 0)
        return;
    QTextCursor cursor = Memo()->textCursor();
    cursor.clearSelection();
    Memo()->setTextCursor(cursor);
}

void AccessibleMemo::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int end = characterCount();
    QTextCursor cursor = Memo()->textCursor();
    cursor.setPosition(std::clamp(startOffset, 0, end));
    cursor.setPosition(std::clamp(endOffset, 0, end), QTextCursor::KeepAnchor);
    Memo()->setTextCursor(cursor);
}

int AccessibleMemo::cursorPosition() const
{
    return Memo()->textCursor().position();
}

void AccessibleMemo::setCursorPosition(int position)
{
    QTextCursor cursor = Memo()->textCursor();
    cursor.setPosition(std::clamp(position, 0, characterCount()));
    Memo()->setTextCursor(cursor);
}

QString AccessibleMemo::text(int startOffset, int endOffset) const
{
    const int end = characterCount();
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(std::clamp(startOffset, 0, end));
    cursor.setPosition(std::clamp(endOffset, 0, end), QTextCursor::KeepAnchor);
    return cursor.selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
}

namespace {

// Where the rows the panel wraps `block` into begin, within the paragraph of
// `length` characters (its break included): a reader moving by line hears
// what one row shows, as a sighted user reads it.
std::vector<int> RowStarts(const QTextBlock& block, int length)
{
    const QTextLayout* layout = block.layout();
    // Blocks the panel has not shown yet have no rows until asked for their
    // place.
    if (layout->lineCount() == 0)
        block.document()->documentLayout()->blockBoundingRect(block);
    std::vector<int> starts{0};
    for (int row = 1; row < layout->lineCount(); ++row)
        if (const int start = layout->lineAt(row).textStart(); start > starts.back() && start < length)
            starts.push_back(start);
    if (starts.back() != length)
        starts.push_back(length);
    return starts;
}

} // namespace

// Qt's own answer to some of these queries never returns. The pieces are
// those of the line edits, taken within the paragraph around the offset (its
// break counts as its last offset): a paragraph is all a reader's piece can
// span, and a pass over the whole panel, megabytes long, for every query
// would keep the reader waiting. A line is one of the rows the panel wraps
// the paragraph into. Before a paragraph's first piece comes the previous
// paragraph's last, after its last the next one's first.
TextPiece AccessibleMemo::Piece(int offset, QAccessible::TextBoundaryType boundary, PieceSide side) const
{
    const int length = characterCount();
    if (offset == -1)
        offset = length;
    else if (offset == -2)
        offset = cursorPosition();
    if (offset < 0 || offset > length)
        return {QString(), offset < 0 ? 0 : length, offset < 0 ? 0 : length};
    const QTextDocument* document = Memo()->document();
    const QTextBlock block = document->findBlock(offset);
    const bool last = !block.next().isValid();
    const QString paragraph = last ? block.text() : block.text() + QLatin1Char('\n');
    const int within = offset - block.position();
    TextPiece piece = boundary == QAccessible::LineBoundary
        ? PieceAmong(paragraph, RowStarts(block, int(paragraph.size())), within, 0, false, side)
        : PieceOfText(paragraph, within, 0, boundary, side);
    if (piece.text.isEmpty() && side == PieceSide::Before && block.previous().isValid())
        return Piece(block.position() - 1, boundary, PieceSide::At);
    if (piece.text.isEmpty() && side == PieceSide::After && !last)
        return Piece(block.next().position(), boundary, PieceSide::At);
    piece.start += block.position();
    piece.end += block.position();
    return piece;
}

int AccessibleMemo::characterCount() const
{
    return Memo()->document()->characterCount() - 1;
}

QRect AccessibleMemo::characterRect(int offset) const
{
    QTextCursor cursor(Memo()->document());
    cursor.setPosition(std::clamp(offset, 0, characterCount()));
    QRect rect = Memo()->cursorRect(cursor);
    rect.setWidth(std::max(1, Memo()->fontMetrics().horizontalAdvance(Memo()->document()->characterAt(offset))));
    return QRect(Memo()->viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

int AccessibleMemo::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = Memo()->viewport()->mapFromGlobal(point);
    if (!Memo()->viewport()->rect().contains(local))
        return -1;
    return Memo()->cursorForPosition(local).position();
}

void AccessibleMemo::scrollToSubstring(int startIndex, int endIndex)
{
    QTextCursor cursor = Memo()->textCursor();
    cursor.setPosition(std::clamp(endIndex, 0, characterCount()));
    Memo()->setTextCursor(cursor);
    Memo()->ensureCursorVisible();
    cursor.setPosition(std::clamp(startIndex, 0, characterCount()));
    Memo()->setTextCursor(cursor);
    Memo()->ensureCursorVisible();
}

QString AccessibleMemo::attributes(int offset, int* startOffset, int* endOffset) const
{
    // Plain text: one run without attributes.
    Q_UNUSED(offset);
    *startOffset = 0;
    *endOffset = characterCount();
    return QString();
}
