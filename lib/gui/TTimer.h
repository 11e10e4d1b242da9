#pragma once

#include <QTimer>
#include <QWidget>

// A timer placed in the window's layout like a control: never visible, it
// raises OnTimer every Interval milliseconds while Enabled, from its creation
// on. Ticks that fall due while the event loop is busy are not made up.
class TTimer : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Interval READ Interval WRITE SetInterval)
    Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
public:
    explicit TTimer(QWidget* parent = nullptr);

    int Interval() const { return interval_; }
    void SetInterval(int interval);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

signals:
    void OnTimer();

private:
    void StartOrStop();
    void Tick();

    QTimer timer_;
    int interval_ = 1000;
    bool enabled_ = true;
};
