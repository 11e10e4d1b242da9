/*
 * Joins Qt's accessible widget with its text and editable text interfaces, for the parts that a
 * line edit and a memo answer alike. Queries for the text around an offset go to the subclass's
 * Piece, which returns the text and its range together. Deleting, inserting and replacing all
 * become one call of Edit, which passes it to the subclass's Replace only if Accepts() agrees.
 */
#include "gui/AccessibleText.h"

#include "gui/InputHold.h"

#include <QApplication>
#include <QWidget>

AccessibleText::AccessibleText(QWidget* widget) : QAccessibleWidget(widget, QAccessible::EditableText)
{
}

void* AccessibleText::interface_cast(QAccessible::InterfaceType type)
{
    // The result travels as a void pointer, so the cast must first pick the base asked for: the
    // interfaces lie at different addresses within this object.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State AccessibleText::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = ReadOnly();
    // Only ReadOnly() counts here; a window whose input is held still reports its text as
    // editable, and the hold is met when an edit is tried.
    state.editable = !ReadOnly();
    state.selectableText = true;
    return state;
}

// Replaces the present selection, if there is one, as it is set under index 0.
void AccessibleText::addSelection(int startOffset, int endOffset)
{
    // One selection is all either has.
    setSelection(0, startOffset, endOffset);
}

QString AccessibleText::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                         int* endOffset) const
{
    const TextPiece piece = Piece(offset, boundaryType, PieceSide::Before);
    *startOffset = piece.start;
    *endOffset = piece.end;
    return piece.text;
}

QString AccessibleText::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                        int* endOffset) const
{
    const TextPiece piece = Piece(offset, boundaryType, PieceSide::After);
    *startOffset = piece.start;
    *endOffset = piece.end;
    return piece.text;
}

QString AccessibleText::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                                     int* endOffset) const
{
    const TextPiece piece = Piece(offset, boundaryType, PieceSide::At);
    *startOffset = piece.start;
    *endOffset = piece.end;
    return piece.text;
}

bool AccessibleText::Accepts() const
{
    return !ReadOnly() && !InputHold::RefusesNow(widget()->window());
}

void AccessibleText::Edit(int startOffset, int endOffset, const QString& text)
{
    // Offsets are handed on as they came, so Replace has to deal with -1 and with those out of
    // range.
    if (Accepts())
        Replace(startOffset, endOffset, text);
}

void AccessibleText::deleteText(int startOffset, int endOffset)
{
    Edit(startOffset, endOffset, QString());
}

void AccessibleText::insertText(int offset, const QString& text)
{
    // An empty range at the offset takes nothing away, which makes the replacement an insertion.
    Edit(offset, offset, text);
}

void AccessibleText::replaceText(int startOffset, int endOffset, const QString& text)
{
    Edit(startOffset, endOffset, text);
}
