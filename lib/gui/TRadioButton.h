#pragma once

#include <QRadioButton>

// A radio button of a group whose checked button is the group's only tab
// stop, so Tab enters the group at the checked choice. Qt instead makes the
// button that last had the focus the tab stop, whether it is checked or not.
class TRadioButton : public QRadioButton {
    Q_OBJECT
public:
    explicit TRadioButton(QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void FollowCheckedInGroup();
};
