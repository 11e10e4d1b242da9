#pragma once

#include "gui/Hint.h"

#include <QLineEdit>

// A one-line edit box. With NumbersOnly it refuses typed characters other
// than the digits 0 to 9, while pasted, dropped and program-set text passes
// unfiltered; a validator would filter those too.
class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool NumbersOnly READ NumbersOnly WRITE SetNumbersOnly)
public:
    explicit TEdit(QWidget* parent = nullptr);

    bool NumbersOnly() const { return numbersOnly_; }
    void SetNumbersOnly(bool numbersOnly) { numbersOnly_ = numbersOnly; }

    QString Hint() const { return hint_.text; }
    void SetHint(const QString& hint) { hint_.text = hint; }
    bool ShowHint() const { return hint_.show; }
    void SetShowHint(bool show) { hint_.show = show; }

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    bool numbersOnly_ = false;
    ::Hint hint_;
};
