#pragma once

#include <QPushButton>

// A push button that is never a default button: Enter and Esc press nothing.
class TButton : public QPushButton {
    Q_OBJECT
public:
    explicit TButton(QWidget* parent = nullptr);

signals:
    void OnClick();
};
