#pragma once

#include <QDialog>
#include <QElapsedTimer>

#include <cstdint>

class QLabel;
class PacedProgressBar;
class QPushButton;

// The window a long calculation shows: what is going on, how far it is, and
// a button to stop it. Esc and closing the window stop it too.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    // The bar moves by whole percents. Screen readers are told of its value
    // at most this often: a reader asks the window about every change it
    // hears of, the window answers only between two servings of the
    // calculation, and a reader speaks the value every ten seconds or so.
    static constexpr int TellEveryMs = 2000;
    // The bar shows a new value at most this often. Qt repaints a progress
    // bar and hands it to the window system at once whenever its value
    // changes; on a run of a second or two, a repaint for every percent took
    // more time from the calculation than the serving of all else.
    static constexpr int ShowEveryMs = 100;

    explicit ProgressWindow(QWidget* owner, std::int64_t totalSteps);

    void SetStepsDone(std::int64_t stepsDone);
    bool StopRequested() const { return stopRequested_; }

    QPushButton* StopButton() const { return stopButton_; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    PacedProgressBar* bar_;
    QPushButton* stopButton_;
    std::int64_t totalSteps_;
    QElapsedTimer sinceShown_;
    bool stopRequested_ = false;
};
