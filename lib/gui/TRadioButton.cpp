#include "gui/TRadioButton.h"

TRadioButton::TRadioButton(QWidget* parent) : QRadioButton(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    connect(this, &QRadioButton::toggled, this, &TRadioButton::FollowCheckedInGroup);
}

void TRadioButton::focusInEvent(QFocusEvent* event)
{
    // Qt hands the group's tab stop to the focused button here; take it back.
    QRadioButton::focusInEvent(event);
    FollowCheckedInGroup();
}

void TRadioButton::FollowCheckedInGroup()
{
    if (!parentWidget())
        return;
    for (TRadioButton* button : parentWidget()->findChildren<TRadioButton*>(Qt::FindDirectChildrenOnly))
        button->setFocusPolicy(button->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
}
