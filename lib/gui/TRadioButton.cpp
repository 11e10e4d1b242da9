#include "gui/TRadioButton.h"

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent)
{
    FollowChecked(isChecked());
    connect(this, &QRadioButton::toggled, this, &TRadioButton::FollowChecked);
}

void TRadioButton::FollowChecked(bool checked)
{
    setFocusPolicy(checked ? Qt::StrongFocus : Qt::ClickFocus);
}
