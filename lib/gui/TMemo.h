#pragma once

#include <QPlainTextEdit>

#include <string>

class TMemo;

// The lines of a memo, as a whole: what a file load replaces.
class TMemoLines {
public:
    explicit TMemoLines(TMemo& memo) : memo_(memo) {}

    // Replaces the memo's whole text by the file's; raises EFOpenError, and
    // leaves the memo as it was, when the file cannot be opened.
    void LoadFromFile(const std::string& fileName);

private:
    TMemo& memo_;
};

// A multi-line edit: word wrap, no scroll bars, editable; Tab moves the focus
// on instead of inserting a tab.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);

    TMemoLines& Lines() { return lines_; }

    // The content with CR LF between lines.
    QString Text() const;
    void SetText(const QString& text);

private:
    TMemoLines lines_;
};
