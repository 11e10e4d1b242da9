#pragma once

#include "gui/AccessibleTextPiece.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QString>

class QLineEdit;

// What Qt gives a line edit answers some text queries by never returning and
// reports attribute runs of no length, after which screen readers read a
// value only up to the run's end. This one answers every query from the
// widget's public API; the whole text is one run of the widget's font.
class AccessibleLineEdit : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
public:
    explicit AccessibleLineEdit(QLineEdit* edit);

    // For QAccessible::installFactory: `className` must name the class whose
    // objects are to get this interface, derived from QLineEdit.
    template <class Edit>
    static QAccessibleInterface* Factory(const QString& className, QObject* object)
    {
        if (className == QLatin1String(Edit::staticMetaObject.className()) && object && object->isWidgetType())
            return new AccessibleLineEdit(static_cast<QLineEdit*>(static_cast<Edit*>(object)));
        return nullptr;
    }

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;
    void setText(QAccessible::Text type, const QString& text) override;

    // QAccessibleTextInterface
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    // QAccessibleEditableTextInterface
    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    QLineEdit* Edit() const;
    // The text a reader gets: what the box shows, stars for a password.
    QString Shown() const;
    QString Piece(int offset, QAccessible::TextBoundaryType boundary, PieceSide side, int* startOffset,
                  int* endOffset) const;
    void Replace(int startOffset, int endOffset, const QString& text);
    bool Refused() const;
};
