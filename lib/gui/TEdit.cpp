#include "gui/TEdit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>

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

} // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
}

bool TEdit::event(QEvent* event)
{
    if (hint_.HandleEvent(this, event))
        return true;
    return QLineEdit::event(event);
}

void TEdit::keyPressEvent(QKeyEvent* event)
{
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier);
    if (numbersOnly_ && !shortcut && !isReadOnly() && IsTypedNonDigit(event->text())) {
        event->accept();
        QApplication::beep();
        return;
    }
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
        // Keep the composition the input method is showing, drop the text.
        QInputMethodEvent filtered(event->preeditString(), event->attributes());
        filtered.setCommitString(QString(), event->replacementStart(), event->replacementLength());
        QLineEdit::inputMethodEvent(&filtered);
        QApplication::beep();
        return;
    }
    QLineEdit::inputMethodEvent(event);
}
