#pragma once

#include "gui/Hint.h"

#include <QClipboard>
#include <QLineEdit>

// A one-line edit box. With NumbersOnly it refuses typed characters other
// than the digits 0 to 9, while pasted, dropped and program-set text passes
// unfiltered; a validator would filter those too. A refused character is
// explained in a balloon at the caret.
class TEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(bool NumbersOnly READ NumbersOnly WRITE SetNumbersOnly)
public:
    static constexpr int BalloonHideMs = 4000;

    explicit TEdit(QWidget* parent = nullptr);

    bool NumbersOnly() const { return numbersOnly_; }
    void SetNumbersOnly(bool numbersOnly) { numbersOnly_ = numbersOnly; }

    QString Hint() const { return hint_->Text(); }
    void SetHint(const QString& hint) { hint_->SetText(hint); }
    bool ShowHint() const { return hint_->Show(); }
    void SetShowHint(bool show) { hint_->SetShow(show); }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A paste whose text another program gives (see PastedText): inserted as
    // Qt's own paste inserts it, once it comes.
    void Paste(QClipboard::Mode mode);
    void InsertPasted(const QString& text);
    void CloseUndoStep();
    void Refuse();
    void HideBalloon();

    bool numbersOnly_ = false;
    ::Hint* hint_;
};
