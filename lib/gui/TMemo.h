#pragma once

#include "core/AnsiCodePageTable.h"

#include <QPlainTextEdit>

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
// on instead of inserting a tab.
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

    static bool CanHold(std::u16string_view text);

    // Whether `text` (lines separated by CR LF) is exactly the content, the
    // user's edits included; compared line by line, without a copy of the
    // whole content.
    bool HasText(std::u16string_view text) const;

    // Replaces the whole content in one step and shows it from its beginning.
    void ReplaceText(std::u16string_view text);

private:
    TMemoLines lines_;
};
