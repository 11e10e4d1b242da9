#pragma once

#include <QAccessible>
#include <QString>

#include <vector>

// The pieces of a text that a screen reader walks by: the grapheme, word,
// sentence or line around an offset, and the ones before and after it.
// Offsets count UTF-16 code units, as Qt's accessibility bridge passes them
// on; -1 stands for the end of the text and -2 for the caret (`caret`).
// Every query ends after one pass over the text at most, whatever the offset.
struct TextPiece {
    QString text;
    int start = 0;
    int end = 0;
};

enum class PieceSide { Before, At, After };

TextPiece PieceOfText(const QString& text, int offset, int caret, QAccessible::TextBoundaryType boundary,
                      PieceSide side);

// The piece around `offset` among those that begin at `starts`: 0 first, the
// text's length last, ascending. For pieces a text's own breaks do not tell,
// such as the rows a window wraps a paragraph into. `characters` says whether
// the pieces are characters, of which there is none at the end of the text.
TextPiece PieceAmong(const QString& text, const std::vector<int>& starts, int offset, int caret, bool characters,
                     PieceSide side);
