#pragma once

#include "core/AnsiCodePageTable.h"
#include "core/TextDecoding.h"
#include "core/TextFile.h"

#include <QClipboard>
#include <QPlainTextEdit>
#include <QTextBlock>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

class TMemo;

// The lines of a memo, as a whole: what a file load replaces.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}

    // Shows the file's text, decoded in the code page of the user's locale
    // when it has no byte-order mark. A text equal to the memo's content
    // leaves the memo, its caret and its scroll position alone; any other
    // replaces the content and is shown from its beginning. Raises
    // EFOpenError when the file cannot be opened or is no regular file,
    // EReadError when it changed while it was read and EInvalidOperation when
    // the memo cannot hold the text; either way the memo keeps its content.
    void LoadFromFile(const std::string& fileName);

    // Runs before every read of a load (see LoadTextFile): where a test
    // changes the file while the panel reads it.
    void SetBeforeRead(BeforeRead beforeRead) { beforeRead_ = std::move(beforeRead); }

private:
    TMemo& memo_;
    // The table of the code page of the user's locale, built at the first load
    // and kept: tabulating a double-byte code page takes tens of thousands of
    // converter calls.
    std::optional<AnsiCodePageTable> ansiCodePage_;
    BeforeRead beforeRead_;
};

// A multi-line edit: word wrap, no scroll bars, editable; Tab moves the focus
// on instead of inserting a tab. Its content is held to the bounds of
// Capacity(), the same as a load's, whatever changes it: an edit that would
// take the whole, the number of lines or a line past them is refused as a
// whole, with a beep, and leaves the content as it was.
//
// Every change of the document, by any route (keys, paste, drop, the context
// menu, a drag out, undo and redo, input methods, the accessibility bus), is
// checked once it is made, in OnContentsChange, and undone there when it
// passes the bounds. The routes that can insert much (paste, drop, keys,
// input methods, the accessibility bus) and the menu's Cut and Delete are
// also checked by the same rule before they change anything, so that a huge
// insertion is never laid out at all.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    // What the memo can show promptly, in UTF-16 code units with CR LF
    // counted as two. Qt spends about 440 bytes and 5 us of layout on every
    // line, and word-wraps a line without break opportunities in time that
    // grows faster than its length (a quarter of a second at 64 Ki); the
    // characters of ordinary lines cost a few bytes each. Filled to all three
    // bounds with short lines, a load shows its text in about 0.4 s of
    // processor time and 45 MB above an idle window; an edit of the longest
    // line is laid out again in about 20 ms, a paste of all the lines in about
    // 0.1 s (tst_text_panel and tst_input_routes print what they measure).
    static constexpr std::size_t Capacity = std::size_t{8} * 1024 * 1024;
    static constexpr std::size_t LineCapacity = std::size_t{16} * 1024;
    static constexpr std::size_t LineCountCapacity = std::size_t{64} * 1024;
    static constexpr TextCapacity Bounds{Capacity, LineCapacity, LineCountCapacity};

    explicit TMemo(QWidget* parent = nullptr);

    TMemoLines& Lines() { return lines_; }

    // The content with CR LF between lines.
    QString Text() const;
    // Sets the content as the program does, not held to the bounds.
    void SetText(const QString& text);

    // Whether `text` (lines separated by CR LF) is exactly the content, the
    // user's edits included; compared line by line, without a copy of the
    // whole content.
    bool HasText(std::u16string_view text) const;

    // Makes `text` the content in one step and shows it from its beginning;
    // undo cannot bring the old content back. Only the lines between those
    // the content already shares with `text` at its start and at its end are
    // replaced, so a reload after an edit costs what the edit touched.
    void ReplaceContent(std::u16string_view text);

    // The same, unless `text` already is the content (see HasText): then the
    // content stays, and only the undo history goes, and the caret and the
    // view return to the start, as after a replacement. Whether it replaced.
    bool ShowText(std::u16string_view text);

    // The content's length as Capacity counts it.
    std::size_t Length() const;

    // Whether replacing the document positions [from, to) by `inserted` keeps
    // the content within the bounds, or at least makes neither the whole nor
    // the number of lines larger than they already are, and makes no line it
    // touches longer than LineCapacity unless it only shortens a line.
    bool CanReplace(int from, int to, QStringView inserted) const;

    // The user's edit of document positions [from, to): made when
    // CanReplace allows it, refused with a beep otherwise.
    bool Replace(int from, int to, const QString& inserted);

protected:
    QMimeData* createMimeDataFromSelection() const override;
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A content after an edit, measured against the one before it.
    struct Change {
        std::size_t length = 0;
        std::size_t lines = 0;
        std::size_t oldLength = 0;
        std::size_t oldLines = 0;
        // The longest line the edit leaves where it changed the content.
        std::size_t longestTouched = 0;
        // Only characters within one line removed.
        bool onlyShortens = false;
    };
    static bool Allows(const Change& change);

    // Document positions [from, to), their first and last lines, and how
    // much of those lines lies before and after them.
    struct Span {
        int from = 0;
        int to = 0;
        QTextBlock first;
        QTextBlock last;
        std::size_t before = 0;
        std::size_t after = 0;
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
    // A paste whose text another program gives (see PastedText), inserted as
    // any paste once it comes.
    void Paste(QClipboard::Mode mode);

    bool SetContent(std::u16string_view text, bool unlessEqual);
    // The caret at the start and the view scrolled there.
    void ShowFromStart();
    void OnContentsChange(int position, int removed, int added);
    void Accept();

    TMemoLines lines_;
    // The content as last accepted, which a refused change returns to.
    std::size_t acceptedLength_ = 0;
    std::size_t acceptedLines_ = 1;
    // Set while the program itself replaces the content, or while a refused
    // change is being undone.
    bool unchecked_ = false;
};
