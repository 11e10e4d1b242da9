#pragma once

#include <QRadioButton>

// A radio button of a group whose checked button is the group's only tab
// stop, so Tab enters the group at the checked choice. Qt would otherwise tab
// to whichever button of the group last had the focus.
class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TRadioButton(QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

private:
    void FollowChecked(bool checked);
};
