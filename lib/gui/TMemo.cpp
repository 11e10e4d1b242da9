#include "gui/TMemo.h"

#include "core/TextFile.h"
#include "gui/QtText.h"

#include <QScrollBar>

void TMemoLines::LoadFromFile(const std::string& fileName)
{
    const QString text = ToQString(DecodeTextFile(ReadWholeFile(fileName)));
    if (text != memo_.Text())
        memo_.SetText(text);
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
    QString text = toPlainText();
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

void TMemo::SetText(const QString& text)
{
    QString paragraphs = text;
    paragraphs.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    setPlainText(paragraphs);
}
