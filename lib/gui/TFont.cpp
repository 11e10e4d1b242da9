/*
 * Pairs a QFont with a colour; renaming the face leaves height and colour unchanged.
 */
#include "gui/TFont.h"

TFont::TFont(const QFont& font, TColor color) : font_(font), color_(color)
{
}

void TFont::SetName(const QString& name)
{
    font_.setFamily(name);
}
