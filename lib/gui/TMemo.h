#pragma once

#include "core/AnsiCodePageTable.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

class TMemo;

// The lines of a memo, as a whole: what a file load replaces.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}

    // Shows the file's text, decoded in the code page of the user's locale
    // when it has no byte-order mark. A text equal to the memo's content
    // leaves the memo, its caret and its scroll position alone; any other
    // replaces the content and is shown from its beginning. Raises
    // EFOpenError when the file cannot be opened and EInvalidOperation when
    // the memo cannot hold the text; either way the memo keeps its content.
    void LoadFromFile(const std::string& fileName);

private:
    TMemo& memo_;
    // The table of the code page of the user's locale, built at the first load
    // and kept: tabulating a double-byte code page takes tens of thousands of
    // converter calls.
    std::optional<AnsiCodePageTable> ansiCodePage_;
};

// A multi-line edit: word wrap, no scroll bars, editable; Tab moves the focus
// on instead of inserting a tab. What the user types, pastes or drops is held
// to the same bounds as a load: an edit that would take a line or the whole
// past them is refused as a whole, with a beep, and nothing of it is inserted.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    // What the memo holds, in UTF-16 code units with CR LF counted as two.
    // The bounds keep the window responsive rather than reach Qt's own limit:
    // 20 million characters in short lines load in about a second, but the
    // word wrap of a line without break opportunities takes time that grows
    // with the square of its length (over a second at 100,000 characters, over
    // a minute at a million), and the window is frozen meanwhile.
    static constexpr std::size_t Capacity = std::size_t{32} * 1024 * 1024;
    static constexpr std::size_t LineCapacity = std::size_t{64} * 1024;

    explicit TMemo(QWidget* parent = nullptr);

    TMemoLines& Lines() { return lines_; }

    // The content with CR LF between lines.
    QString Text() const;
    void SetText(const QString& text);

    // Whether `text` (lines separated by CR LF) is exactly the content, the
    // user's edits included; compared line by line, without a copy of the
    // whole content.
    bool HasText(std::u16string_view text) const;

    // Replaces the whole content in one step and shows it from its beginning.
    void ReplaceText(std::u16string_view text);

    // The content's length as Capacity counts it.
    std::size_t Length() const;

    // Whether replacing the document positions [from, to) by `inserted` keeps
    // the content within the bounds, or at least makes neither the whole nor
    // any line it touches longer than they already are.
    bool CanReplace(int from, int to, QStringView inserted) const;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Document positions [from, to), their first and last lines, and how
    // much of those lines lies before and after them.
    struct Span {
        int from = 0;
        int to = 0;
        QTextBlock first;
        QTextBlock last;
        std::size_t before = 0;
        std::size_t after = 0;
        // LineCapacity, or more where a line the span touches is longer already.
        std::size_t lineLimit = 0;
    };
    Span SpanOf(int from, int to) const;

    struct Edit {
        int from = 0;
        int to = 0;
        QString inserted;
    };
    // What the key would change, where it could make a line or the whole
    // longer; nothing for keys that only move, select or shorten a line.
    std::optional<Edit> EditOfKey(const QKeyEvent* event) const;
    bool CanMoveSelectionTo(int position, QStringView moved) const;

    TMemoLines lines_;
};
