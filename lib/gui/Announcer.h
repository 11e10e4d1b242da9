#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>

// Tells a screen reader something without moving the focus: a notification
// that appears in the window, which readers speak as it shows, as they do
// the desktop's own. It paints nothing and takes no input; the window keeps
// one, created the first time it is needed.
class Announcer : public QWidget {
    Q_OBJECT
public:
    // A reader speaks a window that becomes active, and then its focus, over
    // whatever it was saying; a message for a window about to become active
    // again (as the main window when a dialog closes) waits for that, this
    // long at most.
    static constexpr int ActivationWaitMs = 500;

    // Announces `message` in the window of `widget`.
    static void Say(QWidget* widget, const QString& message);

    // The last message announced, as the reader gets it.
    QString Message() const { return accessibleName(); }
    bool Pending() const { return !pending_.isEmpty(); }

    static Announcer* Of(const QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit Announcer(QWidget* window);
    void Show();

    QString pending_;
    QTimer activationWait_;
};
