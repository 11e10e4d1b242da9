#include "gui/TEdit.h"

#include "gui/Announcer.h"
#include "gui/EditMenu.h"
#include "gui/PastedText.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolTip>

namespace {

bool IsTypedNonDigit(const QString& text)
{
    for (const QChar c : text) {
        // Control characters (Backspace, the Ctrl+letter shortcuts) are keys,
        // not text, and pass as they do in a number-only box.
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            continue;
        if (c < u'0' || c > u'9')
            return true;
    }
    return false;
}

bool IsModifierOnly(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

QString BalloonMarkup()
{
    return QStringLiteral("<b>Nepřijatelný znak</b><br>Sem lze zadat pouze číslo.");
}

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent), hint_(new ::Hint(this))
{
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) && !isReadOnly()
        && PastedText::WaitsOnOtherProgram(QClipboard::Clipboard)) {
        event->accept();
        HideBalloon();
        Paste(QClipboard::Clipboard);
        return;
    }
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (numbersOnly_ && !shortcut && !isReadOnly() && IsTypedNonDigit(event->text())) {
        event->accept();
        Refuse();
        return;
    }
    // Shift alone must leave the balloon up: on some layouts the digits
    // themselves need it.
    if (!IsModifierOnly(event->key()))
        HideBalloon();
    QLineEdit::keyPressEvent(event);
}

void TEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // Qt keeps input methods away from a read-only box but would still insert
    // a commit string that reaches it.
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    if (numbersOnly_ && IsTypedNonDigit(event->commitString())) {
        // Keep the composition the input method is showing, drop the text
        // and what it would have replaced: a refused commit changes nothing.
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        QLineEdit::inputMethodEvent(&filtered);
        Refuse();
        return;
    }
    if (!event->commitString().isEmpty())
        HideBalloon();
    QLineEdit::inputMethodEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the primary selection where the press put the
    // caret, over nothing selected.
    if (event->button() == Qt::MiddleButton && !isReadOnly()
        && PastedText::WaitsOnOtherProgram(QClipboard::Selection)) {
        event->accept();
        deselect();
        Paste(QClipboard::Selection);
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = NewEditMenu(this, [this] { Paste(QClipboard::Clipboard); });
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TEdit::Paste(QClipboard::Mode mode)
{
    PastedText::Read(this, mode, [this](const QString& text) { InsertPasted(text); });
}

void TEdit::InsertPasted(const QString& text)
{
    if (isReadOnly() || (text.isEmpty() && !hasSelectedText()))
        return;
    CloseUndoStep();
    insert(text);
    CloseUndoStep();
}

void TEdit::CloseUndoStep()
{
    // Qt's own paste is a step of its own in the box's history, closed on
    // either side; the box closes the step typing builds whenever the caret
    // moves, and has no other way in. The caret goes away and back unheard,
    // its moves kept from the box's signals and from screen readers: nothing
    // the box shows or tells changes.
    if (text().isEmpty())
        return;
    QObject* control = nullptr;
    for (QObject* child : children())
        if (child->inherits("QWidgetLineControl"))
            control = child;
    if (!control)
        return;
    const QSignalBlocker quiet(control);
    const int caret = cursorPosition();
    const int start = selectionStart();
    const int length = int(selectedText().size());
    setCursorPosition(caret == 0 ? int(this->text().size()) : 0);
    if (length > 0 && caret == start)
        setSelection(start + length, -length);
    else if (length > 0)
        setSelection(start, length);
    else
        setCursorPosition(caret);
}

void TEdit::Refuse()
{
    QApplication::beep();
    // Placed under the caret, the balloon points at where the character
    // would have gone.
    const QPoint caret = mapToGlobal(cursorRect().bottomLeft());
    QToolTip::showText(caret, BalloonMarkup(), this, QRect(), BalloonHideMs);
    // Readers leave tool tips unspoken unless asked, and would take the key
    // they echo for a character that went in.
    Announcer::Say(this, QStringLiteral("Nepřijatelný znak. Sem lze zadat pouze číslo."));
}

void TEdit::HideBalloon()
{
    // Only our own balloon: a hint that happens to be up is not ours to hide.
    if (QToolTip::isVisible() && QToolTip::text() == BalloonMarkup())
        QToolTip::hideText();
}
