#pragma once

#include <QElapsedTimer>
#include <QProgressBar>

// A progress bar that shows every value it is given while screen readers
// hear of one at most every `tellEveryMs`, the first that long after the bar
// appears: Qt's own bar tells them of every value, and a reader asks the
// window about every change it hears of, which a window busy with a
// calculation answers only between two servings. What the bar has told is
// its value(); what it shows, and what a reader finds when it asks, is
// Shown().
class PacedProgressBar : public QProgressBar {
    Q_OBJECT
public:
    PacedProgressBar(int tellEveryMs, QWidget* parent = nullptr);

    void Show(int value);
    int Shown() const { return shown_; }

    // The figure shown, in the bar's format.
    QString text() const override;

protected:
    void initStyleOption(QStyleOptionProgressBar* option) const override;
    void showEvent(QShowEvent* event) override;

private:
    int tellEveryMs_;
    int shown_ = 0;
    QElapsedTimer sinceTold_;
};
