#pragma once

#include <QElapsedTimer>
#include <QMessageBox>
#include <QString>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <optional>

// Creates the main window the way start-up does, in a working directory of
// its own that holds (or lacks) the text files the window reads.
class WindowFixture {
public:
    struct Options {
        bool withUvod = true;
        QByteArray uvod = "\xEF\xBB\xBFZadání\r\n";
        bool show = true;
    };

    WindowFixture();
    explicit WindowFixture(const Options& options);
    ~WindowFixture();

    WindowFixture(const WindowFixture&) = delete;
    WindowFixture& operator=(const WindowFixture&) = delete;

    QString Path(const QString& name) const { return dir_.filePath(name); }
    void WriteFile(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir dir_;
    QString previousDir_;
};

// Records the error boxes that open while it is armed and closes each with
// its OK button, as a user would.
class ErrorBoxWatcher {
public:
    struct Box {
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
        bool applicationModal = false;
        bool mainWindowVisible = false;
    };

    // Each box stays open for `keepOpenMs` before it is closed.
    explicit ErrorBoxWatcher(int keepOpenMs = 0);
    ~ErrorBoxWatcher();

    const QList<Box>& Boxes() const { return boxes_; }

private:
    void Poll();

    QTimer timer_;
    QList<Box> boxes_;
    int keepOpenMs_;
    QElapsedTimer openFor_;
};

class ProgressWindow;

// Runs `action` once the main window's progress window is open; polls from
// the event loop that a long calculation serves.
void WhenProgressWindowOpens(std::function<void(ProgressWindow*)> action);

// Runs `action` once an error box is open; the box is left to the action.
void WhenErrorBoxOpens(std::function<void(QMessageBox*)> action);
