#include "gui/TMemo.h"

#include "core/Exceptions.h"
#include "core/TextFile.h"
#include "gui/TApplication.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

void TMemoLines::LoadFromFile(const std::string& fileName)
{
    const std::u16string text = LoadTextFile(fileName, Application->AnsiCodePage(), {TMemo::Capacity, TMemo::LineCapacity});
    if (!TMemo::CanHold(text))
        throw EInvalidOperation(u"Text exceeds memo capacity");
    if (!memo_.HasText(text))
        memo_.ReplaceText(text);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent), lines_(*this)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(true);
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
    ReplaceText(std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())));
}

bool TMemo::CanHold(std::u16string_view text)
{
    if (text.size() > Capacity)
        return false;
    std::size_t lineStart = 0;
    for (;;) {
        const std::size_t lineEnd = text.find(u"\r\n", lineStart);
        const std::size_t end = lineEnd == std::u16string_view::npos ? text.size() : lineEnd;
        if (end - lineStart > LineCapacity)
            return false;
        if (lineEnd == std::u16string_view::npos)
            return true;
        lineStart = lineEnd + 2;
    }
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
        const std::u16string_view lineText(reinterpret_cast<const char16_t*>(line.utf16()),
                                           static_cast<std::size_t>(line.size()));
        if (text.substr(at, lineText.size()) != lineText)
            return false;
        at += lineText.size();
    }
    return at == text.size();
}

void TMemo::ReplaceText(std::u16string_view text)
{
    // The document copies the characters into its own storage and takes CR LF
    // as one paragraph break, so the text needs neither a QString copy nor a
    // change of its line breaks first.
    setPlainText(QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size())));
    setTextCursor(QTextCursor(document()));
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
}
