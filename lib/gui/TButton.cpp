/*
 * Keeps Enter from pressing the button and forwards clicks to OnClick.
 */
#include "gui/TButton.h"

TButton::TButton(QWidget* parent) : QPushButton(parent)
{
    setAutoDefault(false);
    setDefault(false);
    connect(this, &QPushButton::clicked, this, &TButton::OnClick);
}
