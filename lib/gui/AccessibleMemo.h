#pragma once

#include "gui/AccessibleText.h"

class TMemo;

// The memo as assistive tools see it: an editable multi-line text. Every
// edit goes through TMemo::Replace, so it is held to the memo's bounds and
// refused with a beep like the user's own. Offsets count document
// positions: one per character and one per line break.
class AccessibleMemo : public AccessibleText {
public:
    explicit AccessibleMemo(TMemo* memo);

    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

protected:
    bool ReadOnly() const override;
    TextPiece Piece(int offset, QAccessible::TextBoundaryType boundary, PieceSide side) const override;
    void Replace(int startOffset, int endOffset, const QString& text) override;

private:
    TMemo* Memo() const;
};
