#pragma once

#include <QDialog>

#include <cstdint>

class QProgressBar;
class QPushButton;

// The window a long calculation shows: what is going on, how far it is, and
// a button to stop it. Esc and closing the window stop it too.
class ProgressWindow : public QDialog {
    Q_OBJECT
public:
    explicit ProgressWindow(QWidget* owner, std::int64_t totalSteps);

    void SetStepsDone(std::int64_t stepsDone);
    bool StopRequested() const { return stopRequested_; }

    QPushButton* StopButton() const { return stopButton_; }

signals:
    // The user asked to stop, once.
    void Stopping();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QProgressBar* bar_;
    QPushButton* stopButton_;
    std::int64_t totalSteps_;
    bool stopRequested_ = false;
};
