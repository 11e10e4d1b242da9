#include "gui/AccessibleTextPiece.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <vector>

namespace {

// Where the pieces of `text` begin, 0 first and the text's length last.
std::vector<int> PieceStarts(const QString& text, QAccessible::TextBoundaryType boundary)
{
    std::vector<int> starts{0};
    const auto finderStarts = [&](QTextBoundaryFinder::BoundaryType type, bool wordStartsOnly) {
        QTextBoundaryFinder finder(type, text);
        for (qsizetype at = finder.toNextBoundary(); at > 0; at = finder.toNextBoundary()) {
            // A word piece runs from one word's start to the next's, so the
            // blanks after a word belong to it, as readers expect of a word.
            if (!wordStartsOnly || at == text.size() || finder.boundaryReasons() & QTextBoundaryFinder::StartOfItem)
                starts.push_back(int(at));
        }
    };
    switch (boundary) {
    case QAccessible::CharBoundary:
        finderStarts(QTextBoundaryFinder::Grapheme, false);
        break;
    case QAccessible::WordBoundary:
        finderStarts(QTextBoundaryFinder::Word, true);
        break;
    case QAccessible::SentenceBoundary:
        finderStarts(QTextBoundaryFinder::Sentence, false);
        break;
    case QAccessible::LineBoundary:
    case QAccessible::ParagraphBoundary:
        for (qsizetype at = 0; at < text.size(); ++at)
            if (text[at] == u'\n' || (text[at] == u'\r' && (at + 1 == text.size() || text[at + 1] != u'\n')))
                starts.push_back(int(at + 1));
        break;
    case QAccessible::NoBoundary:
        break;
    }
    if (starts.back() != text.size())
        starts.push_back(int(text.size()));
    // The finder reports the end once more on some texts.
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

} // namespace

TextPiece PieceOfText(const QString& text, int offset, int caret, QAccessible::TextBoundaryType boundary,
                      PieceSide side)
{
    return PieceAmong(text, PieceStarts(text, boundary), offset, caret, boundary == QAccessible::CharBoundary, side);
}

TextPiece PieceAmong(const QString& text, const std::vector<int>& starts, int offset, int caret, bool characters,
                     PieceSide side)
{
    const int length = int(text.size());
    if (offset == -1)
        offset = length;
    else if (offset == -2)
        offset = std::clamp(caret, 0, length);
    if (offset < 0)
        return {QString(), 0, 0};
    if (offset > length)
        return {QString(), length, length};

    const int last = int(starts.size()) - 1; // pieces are [starts[i], starts[i + 1]) for i < last
    // The piece at an offset is the one it lies in. At the end of the text a
    // character is nothing, while a word, sentence or line is the last one,
    // as the caret after a number stands at the end of that number.
    int at = int(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    if (offset == length)
        at = characters || last == 0 ? last : last - 1;
    const int wanted = side == PieceSide::Before ? at - 1 : side == PieceSide::After ? at + 1 : at;
    if (wanted < 0)
        return {QString(), 0, 0};
    if (wanted >= last)
        return {QString(), length, length};
    return {text.mid(starts[wanted], starts[wanted + 1] - starts[wanted]), starts[wanted], starts[wanted + 1]};
}
