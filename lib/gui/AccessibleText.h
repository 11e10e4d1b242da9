#pragma once

#include "gui/AccessibleTextPiece.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

// An editable text as assistive tools see it, for the line edits and the
// panel alike: they read it piece by piece, select in it and edit it. What
// differs between the two, how a piece is found and how an edit is made, is
// left to each; the rest answers the same for both. A client's edit while
// the window's input is held (behind a box, during a calculation) is refused
// with a beep before anything changes, like a key would be.
class AccessibleText : public QAccessibleWidget,
                       public QAccessibleTextInterface,
                       public QAccessibleEditableTextInterface {
public:
    explicit AccessibleText(QWidget* widget);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;

    void addSelection(int startOffset, int endOffset) override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

protected:
    virtual bool ReadOnly() const = 0;
    virtual TextPiece Piece(int offset, QAccessible::TextBoundaryType boundary, PieceSide side) const = 0;
    // Makes an edit that is neither read-only nor refused.
    virtual void Replace(int startOffset, int endOffset, const QString& text) = 0;

    // Whether a client's edit goes in: not where the user could not type, nor
    // while the window's input is held, which beeps.
    bool Accepts() const;
    void Edit(int startOffset, int endOffset, const QString& text);
};
