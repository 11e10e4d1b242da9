/*
 * Builds the context menu of a line edit or a plain text edit by hand when reading the clipboard
 * would wait on another program, and otherwise returns Qt's standard menu. Each overload reads the
 * edit's state into an Entries, which Build turns into actions. Whether an entry is enabled is
 * settled while the menu is built, but its action works on the edit as it is when triggered.
 */
#include "gui/EditMenu.h"

#include "gui/PastedText.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStyleHints>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Qt's own words, in the translation Qt has for the user's language.
QString Caption(const char* context, const char* text, QKeySequence::StandardKey key = QKeySequence::UnknownKey)
{
    QString caption = QCoreApplication::translate(context, text);
    const bool shortcuts = !QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)
        && QGuiApplication::styleHints()->showShortcutsInContextMenus();
    // What follows the tab is drawn in the menu's shortcut column; it is text only and binds no
    // key.
    if (shortcuts && key != QKeySequence::UnknownKey)
        caption += u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
    return caption;
}

QAction* AddAction(QMenu* menu, const QString& caption, const QString& name, const QString& iconName, bool enabled,
                   std::function<void()> run)
{
    QAction* action = menu->addAction(caption);
    action->setObjectName(name);
    const QIcon icon = QIcon::fromTheme(iconName);
    if (!icon.isNull())
        action->setIcon(icon);
    action->setEnabled(enabled);
    // With the menu as context object, the connection ends when the menu is destroyed.
    QObject::connect(action, &QAction::triggered, menu, std::move(run));
    return action;
}

// Both overloads fill this by position, and six neighbouring flags are all bool: a changed order
// would still compile and enable the wrong entries.
struct Entries {
    const char* context;
    bool undo;
    bool redo;
    bool cut;
    bool copy;
    bool remove;
    bool selectAll;
};

// A template because the two edit classes share names such as undo() and cut() but no base class
// that declares them. Deleting differs between them, so it is passed in.
template <class Edit>
QMenu* Build(Edit* edit, const Entries& entries, std::function<void()> paste, std::function<void()> remove)
{
    // The edit as parent destroys the menu at the latest with itself; nothing here deletes it on
    // closing, so that is left to the caller.
    auto* menu = new QMenu(edit);
    const char* context = entries.context;
    AddAction(menu, Caption(context, "&Undo", QKeySequence::Undo), QStringLiteral("edit-undo"),
              QStringLiteral("edit-undo"), entries.undo, [edit] { edit->undo(); });
    AddAction(menu, Caption(context, "&Redo", QKeySequence::Redo), QStringLiteral("edit-redo"),
              QStringLiteral("edit-redo"), entries.redo, [edit] { edit->redo(); });
    menu->addSeparator();
    AddAction(menu, Caption(context, "Cu&t", QKeySequence::Cut), QStringLiteral("edit-cut"), QStringLiteral("edit-cut"),
              entries.cut, [edit] { edit->cut(); });
    AddAction(menu, Caption(context, "&Copy", QKeySequence::Copy), QStringLiteral("edit-copy"),
              QStringLiteral("edit-copy"), entries.copy, [edit] { edit->copy(); });
    AddAction(menu, Caption(context, "&Paste", QKeySequence::Paste), QStringLiteral("edit-paste"),
              QStringLiteral("edit-paste"), PastedText::MayPaste(QClipboard::Clipboard), std::move(paste));
    AddAction(menu, Caption(context, "Delete"), QStringLiteral("edit-delete"), QStringLiteral("edit-delete"),
              entries.remove, std::move(remove));
    menu->addSeparator();
    AddAction(menu, Caption(context, "Select All", QKeySequence::SelectAll), QStringLiteral("select-all"),
              QStringLiteral("edit-select-all"), entries.selectAll, [edit] { edit->selectAll(); });
    return menu;
}

} // namespace

QMenu* NewEditMenu(QLineEdit* edit, std::function<void()> paste)
{
    if (edit->isReadOnly() || !PastedText::WaitsOnOtherProgram(QClipboard::Clipboard))
        return edit->createStandardContextMenu();
    const bool selection = edit->hasSelectedText();
    // In the other echo modes the text is masked or hidden, so Cut and Copy are off, while Delete
    // needs only a selection.
    const bool shown = edit->echoMode() == QLineEdit::Normal;
    const Entries entries{"QLineEdit",
                          edit->isUndoAvailable(),
                          edit->isRedoAvailable(),
                          selection && shown,
                          selection && shown,
                          selection,
                          !edit->text().isEmpty() && edit->selectedText() != edit->text()};
    // Without a selection del() would remove the character after the cursor, so the selection is
    // checked again when the entry is run.
    return Build(edit, entries, std::move(paste), [edit] {
        if (edit->hasSelectedText())
            edit->del();
    });
}

QMenu* NewEditMenu(QPlainTextEdit* edit, const QPoint& at, std::function<void()> paste)
{
    if (edit->isReadOnly() || !(edit->textInteractionFlags() & Qt::TextEditable)
        || !PastedText::WaitsOnOtherProgram(QClipboard::Clipboard))
        return edit->createStandardContextMenu(at);
    const bool selection = edit->textCursor().hasSelection();
    const Entries entries{"QWidgetTextControl",
                          edit->document()->isUndoAvailable(),
                          edit->document()->isRedoAvailable(),
                          selection,
                          selection,
                          selection,
                          !edit->document()->isEmpty()};
    return Build(edit, entries, std::move(paste), [edit] {
        // textCursor() returns a copy: removing through it changes the document, and setting it
        // back updates the edit's own cursor. With no selection the removal does nothing.
        QTextCursor cursor = edit->textCursor();
        cursor.removeSelectedText();
        edit->setTextCursor(cursor);
    });
}
