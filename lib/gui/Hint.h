#pragma once

#include <QObject>
#include <QString>

class QWidget;

// A control's hint: its text and whether the control shows it. Qt's own
// tool tips would show on every control with a text and stay about ten
// seconds; a hint shows only where switched on and hides after 2500 ms.
// A shown hint is also the control's accessible description, as a tool tip
// would be, so a screen reader reads what the mouse would show.
class Hint : public QObject {
    Q_OBJECT
public:
    static constexpr int HintHidePauseMs = 2500;

    // Answers the control's hint requests from now on; owned by the control.
    explicit Hint(QWidget* control);

    QString Text() const { return text_; }
    void SetText(const QString& text);
    bool Show() const { return show_; }
    void SetShow(bool show);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Describe();

    QWidget* control_;
    QString text_;
    bool show_ = false;
};
