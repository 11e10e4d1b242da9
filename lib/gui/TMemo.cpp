#include "gui/TMemo.h"

#include "core/LineBreaks.h"
#include "core/TextFile.h"
#include "gui/EditMenu.h"
#include "gui/LocaleCodePage.h"
#include "gui/PastedText.h"
#include "gui/QtText.h"

#include <QApplication>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

// The lines an inserted text makes, split where QTextCursor::insertText starts
// a new paragraph; each break becomes CR LF in the memo's text.
struct InsertedLines {
    std::size_t first = 0;
    std::size_t longestInner = 0;
    std::size_t last = 0;
    std::size_t breaks = 0;
    std::size_t characters = 0;
};

// Besides the line breaks of the text, Qt's own separators of paragraphs.
std::size_t ParagraphBreakLength(std::u16string_view text, std::size_t at)
{
    if (IsParagraphSeparator(text[at]))
        return 1;
    return LineBreakLength(text, at);
}

InsertedLines MeasureLines(QStringView inserted)
{
    const std::u16string_view text(reinterpret_cast<const char16_t*>(inserted.utf16()),
                                   static_cast<std::size_t>(inserted.size()));
    InsertedLines lines;
    std::size_t current = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        const std::size_t length = ParagraphBreakLength(text, at);
        if (length == 0) {
            ++current;
            continue;
        }
        at += length - 1;
        if (lines.breaks == 0)
            lines.first = current;
        else
            lines.longestInner = std::max(lines.longestInner, current);
        ++lines.breaks;
        lines.characters += current;
        current = 0;
    }
    lines.characters += current;
    if (lines.breaks == 0)
        lines.first = current;
    else
        lines.last = current;
    return lines;
}

// The longest line that `lines` make between `before` characters of the line
// they go into and `after` of the line they end in.
std::size_t Longest(std::size_t before, const InsertedLines& lines, std::size_t after)
{
    if (lines.breaks == 0)
        return before + lines.first + after;
    return std::max({before + lines.first, lines.longestInner, lines.last + after});
}

std::size_t LineLength(const QTextBlock& block)
{
    return static_cast<std::size_t>(block.length() - 1);
}

} // namespace

void TMemoLines::LoadFromFile(const std::string& fileName)
{
    if (!ansiCodePage_)
        ansiCodePage_.emplace(SystemAnsiCodePage());
    // The load raises the capacity error itself, before anything changes.
    const std::u16string text = LoadTextFile(fileName, *ansiCodePage_, TMemo::Bounds, beforeRead_);
    memo_.ShowText(text);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), lines_(*this)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
    // An assistive tool edits through the same bounded path as the user.
    connect(document(), &QTextDocument::contentsChange, this, &TMemo::OnContentsChange);
    Accept();
}

QString TMemo::Text() const
{
    // Not toPlainText(): that turns no-break spaces into plain ones.
    QString text;
    const QTextBlock first = document()->begin();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block != first)
            text += QLatin1String("\r\n");
        text += block.text();
    }
    return text;
}

void TMemo::SetText(const QString& text)
{
    ReplaceContent(U16View(text));
}

bool TMemo::HasText(std::u16string_view text) const
{
    std::size_t at = 0;
    const QTextBlock first = document()->begin();
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block != first) {
            if (text.substr(at, 2) != u"\r\n")
                return false;
            at += 2;
        }
        const QString line = block.text();
        const std::u16string_view lineText = U16View(line);
        if (text.substr(at, lineText.size()) != lineText)
            return false;
        at += lineText.size();
    }
    return at == text.size();
}

void TMemo::ReplaceContent(std::u16string_view text)
{
    SetContent(text, false);
}

bool TMemo::ShowText(std::u16string_view text)
{
    return SetContent(text, true);
}

bool TMemo::SetContent(std::u16string_view text, bool unlessEqual)
{
    // Qt spends a fifth of a second on the tens of thousands of lines of a
    // text at the bounds, so the lines at the start and at the end that the
    // content already has stay, and only what lies between them is replaced:
    // a reload after an edit costs what the edit touched. The document takes
    // CR LF as one paragraph break, so the text needs no change first.
    QTextDocument* doc = document();
    // The first block not kept, and the text up to it with the CR LF after
    // the last kept line. A kept block is never the last: the break after it
    // must be in the document too.
    QTextBlock front = doc->begin();
    std::size_t frontEnd = 0;
    while (front.next().isValid()) {
        const QString line = front.text();
        const std::u16string_view lineText = U16View(line);
        if (text.substr(frontEnd, lineText.size()) != lineText || text.substr(frontEnd + lineText.size(), 2) != u"\r\n")
            break;
        frontEnd += lineText.size() + 2;
        front = front.next();
    }
    if (unlessEqual && !front.next().isValid() && text.substr(frontEnd) == U16View(front.text())) {
        // The content stays, but not the way back to what the user typed and
        // erased again: undo must not bring back text the file does not have.
        doc->clearUndoRedoStacks();
        ShowFromStart();
        return false;
    }
    // The first of the blocks kept at the end, each after a break that lies
    // behind the front, and where its line starts in the text.
    QTextBlock back;
    std::size_t backStart = text.size();
    for (QTextBlock block = doc->lastBlock(); block.blockNumber() > front.blockNumber(); block = block.previous()) {
        const QString line = block.text();
        const std::u16string_view lineText = U16View(line);
        const std::size_t end = back.isValid() ? backStart - 2 : text.size();
        if (end < frontEnd + lineText.size() + 2)
            break;
        const std::size_t start = end - lineText.size();
        if (text.substr(start, lineText.size()) != lineText || text.substr(start - 2, 2) != u"\r\n")
            break;
        back = block;
        backStart = start;
    }

    const int end = doc->characterCount() - 1;
    const int from = front.position();
    const int to = back.isValid() ? back.position() : end;
    unchecked_ = true;
    if (from == 0 && to == end) {
        setPlainText(RawQString(text));
    } else {
        // As after a whole replacement, undo cannot bring back what the load
        // replaced: switching it off empties its history.
        const bool undo = doc->isUndoRedoEnabled();
        doc->setUndoRedoEnabled(false);
        QTextCursor cursor(doc);
        cursor.setPosition(from);
        cursor.setPosition(to, QTextCursor::KeepAnchor);
        cursor.insertText(RawQString(text.substr(frontEnd, backStart - frontEnd)));
        doc->setUndoRedoEnabled(undo);
    }
    unchecked_ = false;
    Accept();
    ShowFromStart();
    return true;
}

void TMemo::ShowFromStart()
{
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}

std::size_t TMemo::Length() const
{
    // The document counts one separator between paragraphs and one after the
    // last; the text has CR LF between them.
    const QTextDocument* doc = document();
    return static_cast<std::size_t>(doc->characterCount() - 1) + static_cast<std::size_t>(doc->blockCount() - 1);
}

void TMemo::Accept()
{
    acceptedLength_ = Length();
    acceptedLines_ = static_cast<std::size_t>(document()->blockCount());
}

bool TMemo::Allows(const Change& change)
{
    if (change.length > std::max(Capacity, change.oldLength))
        return false;
    if (change.lines > std::max(LineCountCapacity, change.oldLines))
        return false;
    return change.onlyShortens || change.longestTouched <= LineCapacity;
}

TMemo::Span TMemo::SpanOf(int from, int to) const
{
    const QTextDocument* doc = document();
    const int end = doc->characterCount() - 1;
    Span span;
    span.from = std::clamp(from, 0, end);
    span.to = std::clamp(to, span.from, end);
    span.first = doc->findBlock(span.from);
    span.last = doc->findBlock(span.to);
    span.before = static_cast<std::size_t>(span.from - span.first.position());
    span.after = LineLength(span.last) - static_cast<std::size_t>(span.to - span.last.position());
    return span;
}

bool TMemo::CanReplace(int from, int to, QStringView inserted) const
{
    const Span span = SpanOf(from, to);
    const auto joined = static_cast<std::size_t>(span.last.blockNumber() - span.first.blockNumber());
    // A paragraph separator is one position in the document, CR LF two units.
    const std::size_t removed = static_cast<std::size_t>(span.to - span.from) + joined;
    const InsertedLines lines = MeasureLines(inserted);

    Change change;
    change.oldLength = Length();
    change.oldLines = static_cast<std::size_t>(document()->blockCount());
    change.length = change.oldLength - removed + lines.characters + 2 * lines.breaks;
    change.lines = change.oldLines - joined + lines.breaks;
    change.longestTouched = Longest(span.before, lines, span.after);
    change.onlyShortens = inserted.isEmpty() && joined == 0;
    return Allows(change);
}

bool TMemo::Replace(int from, int to, const QString& inserted)
{
    if (isReadOnly() || !CanReplace(from, to, inserted)) {
        QApplication::beep();
        return false;
    }
    const Span span = SpanOf(from, to);
    QTextCursor cursor(document());
    cursor.setPosition(span.from);
    cursor.setPosition(span.to, QTextCursor::KeepAnchor);
    cursor.insertText(inserted);
    return true;
}

bool TMemo::CanMoveSelectionTo(int position, QStringView moved) const
{
    // A move within the memo keeps the length and the number of lines; the
    // selection's first and last lines join, and the text goes into that
    // joined line or into another.
    const QTextCursor cursor = textCursor();
    const Span span = SpanOf(cursor.selectionStart(), cursor.selectionEnd());
    const InsertedLines lines = MeasureLines(moved);

    Change change;
    change.length = change.oldLength = Length();
    change.lines = change.oldLines = static_cast<std::size_t>(document()->blockCount());
    const QTextBlock target = document()->findBlock(position);
    if (target.blockNumber() < span.first.blockNumber() || target.blockNumber() > span.last.blockNumber()) {
        const Span at = SpanOf(position, position);
        change.longestTouched = std::max(span.before + span.after, Longest(at.before, lines, at.after));
    } else {
        std::size_t offset = span.before;
        if (position < span.from)
            offset = static_cast<std::size_t>(position - span.first.position());
        else if (position > span.to)
            offset = span.before + static_cast<std::size_t>(position - span.to);
        change.longestTouched = Longest(offset, lines, span.before + span.after - offset);
    }
    return Allows(change);
}

void TMemo::OnContentsChange(int position, int /*removed*/, int added)
{
    if (unchecked_)
        return;
    Change change;
    change.length = Length();
    change.lines = static_cast<std::size_t>(document()->blockCount());
    change.oldLength = acceptedLength_;
    change.oldLines = acceptedLines_;
    change.onlyShortens = added == 0 && change.lines == change.oldLines;
    const QTextBlock last = document()->findBlock(position + added);
    for (QTextBlock block = document()->findBlock(position); block.isValid(); block = block.next()) {
        change.longestTouched = std::max(change.longestTouched, LineLength(block));
        if (block == last)
            break;
    }
    if (Allows(change)) {
        Accept();
        return;
    }
    // The document lets a change be undone from within its own notice: the
    // layout then hears only of what is left, so the refused text is never
    // laid out. Each edit through a cursor is an undo step of its own; the
    // document merges steps only for typing and for deletions at one place,
    // which are checked before they are made, so the step undone is the
    // refused change. It stays for redo, where it is refused again.
    unchecked_ = true;
    document()->undo();
    unchecked_ = false;
    Accept();
    QApplication::beep();
}

QMimeData* TMemo::createMimeDataFromSelection() const
{
    // Plain text, as the panel holds: Qt's own data would also offer the
    // selection as HTML and as a document, and builds both for whoever asks
    // which formats there are (a clipboard manager asks at once), seconds of
    // work for a panel at its bounds. Paragraphs end in LF, as Qt's plain
    // text has them; no-break spaces stay.
    auto* data = new QMimeData;
    QString text = textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, u'\n');
    data->setText(text);
    return data;
}

bool TMemo::canInsertFromMimeData(const QMimeData* source) const
{
    return source && source->hasText();
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    // Not the base class's: Qt 6.4 reads the first of the data's formats
    // without checking there is one, and the clipboard or selection of a
    // display where nobody holds it has none. The memo takes plain text only.
    if (!canInsertFromMimeData(source))
        return;
    const QString text = source->text();
    QTextCursor cursor = textCursor();
    if (!CanReplace(cursor.selectionStart(), cursor.selectionEnd(), text)) {
        QApplication::beep();
        return;
    }
    // A step of its own in the history, as Qt's own paste is: a bare
    // insertion would merge with the typing before it.
    cursor.insertText(text);
    setTextCursor(cursor);
    ensureCursorVisible();
}

std::optional<TMemo::Edit> TMemo::EditOfKey(const QKeyEvent* event) const
{
    if (isReadOnly())
        return std::nullopt;
    QTextCursor cursor = textCursor();
    const auto selection = [&cursor](QString inserted = QString()) {
        return Edit{cursor.selectionStart(), cursor.selectionEnd(), std::move(inserted)};
    };
    // Removing text makes a line longer only where it joins two lines.
    const auto removal = [&](QTextCursor::MoveOperation move) -> std::optional<Edit> {
        if (!cursor.hasSelection())
            cursor.movePosition(move, QTextCursor::KeepAnchor);
        return selection();
    };
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;

    if (event->key() == Qt::Key_Backspace && !(modifiers & ~Qt::ShiftModifier))
        return removal(QTextCursor::PreviousCharacter);
    if (event->matches(QKeySequence::Cut))
        return selection();
    if (event->matches(QKeySequence::Delete))
        return removal(QTextCursor::NextCharacter);
    if (event->matches(QKeySequence::DeleteStartOfWord))
        return removal(QTextCursor::PreviousWord);
    if (event->matches(QKeySequence::DeleteEndOfWord))
        return removal(QTextCursor::NextWord);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (modifiers == Qt::NoModifier)
            return selection(QStringLiteral("\n"));
        if (modifiers == Qt::ShiftModifier)
            return selection(QString(QChar::LineSeparator));
        return std::nullopt;
    }
    if (modifiers & (Qt::ControlModifier | Qt::MetaModifier))
        return std::nullopt;
    const QString text = event->text();
    if (!text.isEmpty() && text.at(0).isPrint())
        return selection(text);
    return std::nullopt;
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Paste) && !isReadOnly()
        && PastedText::WaitsOnOtherProgram(QClipboard::Clipboard)) {
        event->accept();
        Paste(QClipboard::Clipboard);
        return;
    }
    if (const std::optional<Edit> edit = EditOfKey(event); edit && !CanReplace(edit->from, edit->to, edit->inserted)) {
        event->accept();
        QApplication::beep();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::inputMethodEvent(QInputMethodEvent* event)
{
    const QString commit = event->commitString();
    if (!commit.isEmpty() && !isReadOnly()) {
        const QTextCursor cursor = textCursor();
        int from = cursor.selectionStart();
        int to = cursor.selectionEnd();
        // A replacement range counts from the caret; with a selection, the
        // selection is what the commit replaces.
        if (!cursor.hasSelection()) {
            from = cursor.position() + event->replacementStart();
            to = from + event->replacementLength();
        }
        if (!CanReplace(from, to, commit)) {
            // Keep the composition the input method is showing, drop the text.
            QInputMethodEvent kept(event->preeditString(), event->attributes());
            QPlainTextEdit::inputMethodEvent(&kept);
            event->accept();
            QApplication::beep();
            return;
        }
    }
    QPlainTextEdit::inputMethodEvent(event);
}

void TMemo::dropEvent(QDropEvent* event)
{
    // A move within the memo takes the selection out before the text goes in,
    // so refusing only the insertion would lose the text.
    const bool moveWithin = event->source() == viewport() && event->dropAction() == Qt::MoveAction;
    if (moveWithin && canInsertFromMimeData(event->mimeData()) && textCursor().hasSelection()) {
        const int position = cursorForPosition(event->position().toPoint()).position();
        if (!CanMoveSelectionTo(position, event->mimeData()->text())) {
            event->ignore();
            QApplication::beep();
            return;
        }
    }
    QPlainTextEdit::dropEvent(event);
}

void TMemo::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button pastes the primary selection where it was released.
    if (event->button() == Qt::MiddleButton && !isReadOnly() && (textInteractionFlags() & Qt::TextEditable)
        && PastedText::WaitsOnOtherProgram(QClipboard::Selection)) {
        event->accept();
        setTextCursor(cursorForPosition(event->position().toPoint()));
        Paste(QClipboard::Selection);
        return;
    }
    QPlainTextEdit::mouseReleaseEvent(event);
}

void TMemo::Paste(QClipboard::Mode mode)
{
    PastedText::Read(this, mode, [this](const QString& text) {
        if (isReadOnly())
            return;
        QMimeData data;
        data.setText(text);
        insertFromMimeData(&data);
    });
}

void TMemo::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = NewEditMenu(this, event->pos(), [this] { Paste(QClipboard::Clipboard); });
    // Cut and Delete take the selection out at once, which can join two
    // lines past the bound; their own actions check it first, so that such
    // a join is never laid out.
    for (QAction* standard : menu->actions()) {
        const bool cut = standard->objectName() == QLatin1String("edit-cut");
        if (!cut && standard->objectName() != QLatin1String("edit-delete"))
            continue;
        auto* checked = new QAction(standard->icon(), standard->text(), menu);
        checked->setObjectName(standard->objectName());
        checked->setEnabled(standard->isEnabled());
        connect(checked, &QAction::triggered, this, [this, cut] {
            const QTextCursor cursor = textCursor();
            if (!CanReplace(cursor.selectionStart(), cursor.selectionEnd(), QString())) {
                QApplication::beep();
                return;
            }
            if (cut) {
                this->cut();
            } else {
                QTextCursor removing = textCursor();
                removing.removeSelectedText();
                setTextCursor(removing);
            }
        });
        menu->insertAction(standard, checked);
        menu->removeAction(standard);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
