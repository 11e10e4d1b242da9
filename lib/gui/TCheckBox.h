#pragma once

#include <QCheckBox>

// A check box whose OnClick follows every change of its state, a change made
// by code included, even while it is hidden or disabled; setting the state it
// already has raises nothing.
class TCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit TCheckBox(QWidget* parent = nullptr);

    bool Checked() const { return isChecked(); }
    void SetChecked(bool checked) { setChecked(checked); }

signals:
    void OnClick();
};
