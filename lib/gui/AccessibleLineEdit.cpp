/*
 * Answers an assistive tool's queries about a QLineEdit and carries out its edits through the
 * widget's public API. Text, length and pieces are taken from Shown(), so a reader of a password
 * box works on stars, while selection and caret come straight from the widget. Edits by offset
 * arrive through AccessibleText, which asks Accepts() before it calls Replace; setText asks for
 * itself. Nothing is cached here, so an answer holds only until the widget changes.
 */
#include "gui/AccessibleLineEdit.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>

#include <algorithm>

AccessibleLineEdit::AccessibleLineEdit(QLineEdit* edit) : AccessibleText(edit)
{
}

QLineEdit* AccessibleLineEdit::Edit() const
{
    return static_cast<QLineEdit*>(widget());
}

QString AccessibleLineEdit::Shown() const
{
    const QLineEdit* edit = Edit();
    switch (edit->echoMode()) {
    case QLineEdit::Normal:
        return edit->text();
    case QLineEdit::NoEcho:
        return QString();
    default:
        // One star per character of the real text keeps a reader's offsets equal to the widget's:
        // "abc" reads as "***". PasswordEchoOnEdit lands here too, and stays starred even while
        // the user types.
        return QString(edit->text().size(), u'*');
    }
}

QAccessible::State AccessibleLineEdit::state() const
{
    QAccessible::State state = AccessibleText::state();
    state.passwordEdit = Edit()->echoMode() != QLineEdit::Normal;
    return state;
}

QString AccessibleLineEdit::text(QAccessible::Text type) const
{
    if (type == QAccessible::Value)
        return Shown();
    return QAccessibleWidget::text(type);
}

void AccessibleLineEdit::setText(QAccessible::Text type, const QString& text)
{
    if (type != QAccessible::Value) {
        QAccessibleWidget::setText(type, text);
        return;
    }
    // What the user cannot change by typing, a reader does not change either.
    if (Accepts())
        Edit()->setText(text);
}

void AccessibleLineEdit::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    // QLineEdit gives -1 as the start when nothing is selected, so that case leaves here with the
    // empty range 0 to 0.
    if (selectionIndex != 0 || !Edit()->hasSelectedText())
        return;
    *startOffset = Edit()->selectionStart();
    *endOffset = Edit()->selectionEnd();
}

int AccessibleLineEdit::selectionCount() const
{
    return Edit()->hasSelectedText() ? 1 : 0;
}

void AccessibleLineEdit::removeSelection(int selectionIndex)
{
    if (selectionIndex == 0)
        Edit()->deselect();
}

void AccessibleLineEdit::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const int length = characterCount();
    startOffset = std::clamp(startOffset, 0, length);
    // An end of -1 means the end of the text and has to be told apart before the clamp, which
    // would make it 0. The end may lie before the start: 5 to 2 becomes setSelection(5, -3), which
    // selects 2 to 5 with the caret at 2.
    endOffset = std::clamp(endOffset == -1 ? length : endOffset, 0, length);
    // The caret goes where the selection was dragged to.
    Edit()->setSelection(startOffset, endOffset - startOffset);
}

int AccessibleLineEdit::cursorPosition() const
{
    return Edit()->cursorPosition();
}

void AccessibleLineEdit::setCursorPosition(int position)
{
    Edit()->setCursorPosition(std::clamp(position, 0, characterCount()));
}

QString AccessibleLineEdit::text(int startOffset, int endOffset) const
{
    const QString shown = Shown();
    const int length = int(shown.size());
    if (endOffset == -1)
        endOffset = length;
    startOffset = std::clamp(startOffset, 0, length);
    // The start, already clamped, is the lower bound here, so a reversed range gives an empty
    // string. In "hello", 1 to 99 gives "ello" and 3 to 1 gives nothing.
    endOffset = std::clamp(endOffset, startOffset, length);
    return shown.mid(startOffset, endOffset - startOffset);
}

bool AccessibleLineEdit::ReadOnly() const
{
    return Edit()->isReadOnly();
}

TextPiece AccessibleLineEdit::Piece(int offset, QAccessible::TextBoundaryType boundary, PieceSide side) const
{
    // Cut from the shown text, so the pieces of a password do not give away where its words end.
    return PieceOfText(Shown(), offset, Edit()->cursorPosition(), boundary, side);
}

int AccessibleLineEdit::characterCount() const
{
    return int(Shown().size());
}

QRect AccessibleLineEdit::characterRect(int offset) const
{
    const QString shown = Shown();
    // The offset just past the last character is a valid caret position but has no character, so
    // it gets an empty rectangle.
    if (offset < 0 || offset >= shown.size())
        return QRect();
    // The caret's rectangle is the one place the box tells where its text
    // stands now, scrolled as it is; the character is measured from there.
    const QLineEdit* edit = Edit();
    const QFontMetricsF metrics(edit->font());
    const QRect caret = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const qreal caretX = caret.center().x();
    // Stepping back from the caret by the text before it finds where the text begins; going
    // forward again reaches the character. With the caret at x 50 after 24 pixels of text, a
    // character with 8 pixels before it stands at 50 - 24 + 8 = 34.
    const qreal x = caretX - metrics.horizontalAdvance(shown.left(edit->cursorPosition()))
        + metrics.horizontalAdvance(shown.left(offset));
    const qreal width = metrics.horizontalAdvance(shown.mid(offset, 1));
    const int top = caret.center().y() - int(metrics.height() / 2);
    // Sizes are rounded to the nearest pixel, and the width is at least 1, so that a character
    // without an advance still has a place.
    const QRect local(int(x), top, std::max(1, int(width + 0.5)), int(metrics.height() + 0.5));
    return QRect(edit->mapToGlobal(local.topLeft()), local.size());
}

int AccessibleLineEdit::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = Edit()->mapFromGlobal(point);
    if (!Edit()->rect().contains(local))
        return -1;
    // A point inside the box but beyond the text gives the text's length, not -1.
    return Edit()->cursorPositionAt(local);
}

void AccessibleLineEdit::scrollToSubstring(int startIndex, int endIndex)
{
    // The box scrolls to show its caret, and shows no more than that.
    setCursorPosition(endIndex);
    // The start goes last, so the caret is left there and a range wider than the box shows its
    // beginning.
    setCursorPosition(startIndex);
}

QString AccessibleLineEdit::attributes(int offset, int* startOffset, int* endOffset) const
{
    Q_UNUSED(offset);
    // The box draws its whole text in one font and colour: one run, the whole
    // text, whatever offset is asked.
    *startOffset = 0;
    *endOffset = characterCount();
    const QLineEdit* edit = Edit();
    // QFontInfo tells the font really in use, which can differ from the one the widget asked for.
    const QFontInfo font(edit->font());
    QString family = font.family();
    // The backslash is escaped first; done later, it would double the backslashes that the other
    // replacements add.
    family.replace(u'\\', QLatin1String("\\\\"))
        .replace(u':', QLatin1String("\\:"))
        .replace(u';', QLatin1String("\\;"))
        .replace(u'"', QLatin1String("\\\""));
    const auto rgb = [](const QColor& color) {
        return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
    };
    const QPalette& palette = edit->palette();
    return QStringLiteral("font-family:\"%1\";font-size:%2pt;font-style:%3;font-weight:%4;color:%5;"
                          "background-color:%6;")
        .arg(family)
        .arg(font.pointSizeF())
        .arg(font.italic() ? QStringLiteral("italic") : QStringLiteral("normal"))
        .arg(font.weight())
        .arg(rgb(palette.color(QPalette::Text)), rgb(palette.color(QPalette::Base)));
}

// Callers check Accepts() first, because QLineEdit::insert changes a read-only box as well.
void AccessibleLineEdit::Replace(int startOffset, int endOffset, const QString& text)
{
    QLineEdit* edit = Edit();
    // Measured on the real text: under NoEcho Shown() is empty, and its length would pull all
    // offsets to 0.
    const int length = int(edit->text().size());
    if (endOffset == -1)
        endOffset = length;
    startOffset = std::clamp(startOffset, 0, length);
    endOffset = std::clamp(endOffset, startOffset, length);
    // Through the selection, so that the edit lands in the box's undo
    // history and its length limit holds, as for a paste.
    if (endOffset > startOffset)
        edit->setSelection(startOffset, endOffset - startOffset);
    else
        edit->setCursorPosition(startOffset);
    // insert() replaces what is selected, so an empty text deletes the range. In "hello", putting
    // "u" over 1 to 3 gives "hulo".
    edit->insert(text);
}
