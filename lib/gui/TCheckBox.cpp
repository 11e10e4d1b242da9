/*
 * Forwards Qt's toggled signal straight to OnClick, dropping its bool argument.
 */
#include "gui/TCheckBox.h"

TCheckBox::TCheckBox(QWidget* parent) : QCheckBox(parent)
{
    connect(this, &QCheckBox::toggled, this, &TCheckBox::OnClick);
}
