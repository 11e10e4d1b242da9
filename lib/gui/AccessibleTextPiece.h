#pragma once

#include <QAccessible>
#include <QString>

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
