#pragma once

#include "gui/AccessibleText.h"

class QLineEdit;

// What Qt gives a line edit answers some text queries by never returning and
// reports attribute runs of no length, after which screen readers read a
// value only up to the run's end. This one answers every query from the
// widget's public API; the whole text is one run of the widget's font.
class AccessibleLineEdit : public AccessibleText {
public:
    explicit AccessibleLineEdit(QLineEdit* edit);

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
    QLineEdit* Edit() const;
    // The text a reader gets: what the box shows, stars for a password.
    QString Shown() const;
};
