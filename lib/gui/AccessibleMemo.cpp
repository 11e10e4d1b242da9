#include "gui/AccessibleMemo.h"

#include "gui/InputHold.h"
#include "gui/TMemo.h"

#include <QApplication>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

AccessibleMemo::AccessibleMemo(TMemo* memo) : QAccessibleWidget(memo, QAccessible::EditableText)
{
}

QAccessibleInterface* AccessibleMemo::Create(const QString& className, QObject* object)
{
    if (className == QLatin1String(TMemo::staticMetaObject.className()) && object && object->isWidgetType())
        return new AccessibleMemo(static_cast<TMemo*>(object));
    return nullptr;
}

TMemo* AccessibleMemo::Memo() const
{
    return static_cast<TMemo*>(widget());
}

void* AccessibleMemo::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleMemo::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.editable = !Memo()->isReadOnly();
    state.readOnly = Memo()->isReadOnly();
    state.selectableText = true;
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

// A client's edit while the window's input is held (behind a box, during a
// calculation) is refused like a key would be, before anything changes: the
// panel's own take-back of an edit would have to go through its undo
// history, where an edit can merge into the user's typing before it.
void AccessibleMemo::Edit(int startOffset, int endOffset, const QString& text)
{
    if (InputHold::HoldsNow(Memo()->window())) {
        QApplication::beep();
        return;
    }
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

void AccessibleMemo::addSelection(int startOffset, int endOffset)
{
    setSelection(0, startOffset, endOffset);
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

// Qt's own answer to some of these queries never returns. The pieces are
// those of the line edits, taken within the paragraph around the offset (its
// break counts as its last offset): a paragraph is all a reader's piece can
// span, and a pass over the whole panel, megabytes long, for every query
// would keep the reader waiting. Before a paragraph's first piece comes the
// previous paragraph's last, after its last the next one's first.
QString AccessibleMemo::Piece(int offset, QAccessible::TextBoundaryType boundary, PieceSide side, int* startOffset,
                              int* endOffset) const
{
    const int length = characterCount();
    if (offset == -1)
        offset = length;
    else if (offset == -2)
        offset = cursorPosition();
    if (offset < 0 || offset > length) {
        *startOffset = *endOffset = offset < 0 ? 0 : length;
        return QString();
    }
    const QTextDocument* document = Memo()->document();
    const QTextBlock block = document->findBlock(offset);
    const bool last = !block.next().isValid();
    const QString paragraph = last ? block.text() : block.text() + QLatin1Char('\n');
    const TextPiece piece = PieceOfText(paragraph, offset - block.position(), 0, boundary, side);
    if (piece.text.isEmpty() && side == PieceSide::Before && block.previous().isValid())
        return Piece(block.position() - 1, boundary, PieceSide::At, startOffset, endOffset);
    if (piece.text.isEmpty() && side == PieceSide::After && !last)
        return Piece(block.next().position(), boundary, PieceSide::At, startOffset, endOffset);
    *startOffset = block.position() + piece.start;
    *endOffset = block.position() + piece.end;
    return piece.text;
}

QString AccessibleMemo::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    return Piece(offset, boundaryType, PieceSide::Before, startOffset, endOffset);
}

QString AccessibleMemo::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    return Piece(offset, boundaryType, PieceSide::After, startOffset, endOffset);
}

QString AccessibleMemo::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const
{
    return Piece(offset, boundaryType, PieceSide::At, startOffset, endOffset);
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

void AccessibleMemo::deleteText(int startOffset, int endOffset)
{
    Edit(startOffset, endOffset, QString());
}

void AccessibleMemo::insertText(int offset, const QString& text)
{
    Edit(offset, offset, text);
}

void AccessibleMemo::replaceText(int startOffset, int endOffset, const QString& text)
{
    Edit(startOffset, endOffset, text);
}
