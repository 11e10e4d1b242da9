#pragma once

#include <QMessageBox>
#include <QString>

// The application's error box: the stop icon, the title, the message and a
// single OK button, modal for the whole application. It always fits the
// available area of its screen: a message longer than a person would type is
// shown with its middle left out, and long runs without a space get
// invisible break opportunities, while the box's accessible text, which
// screen readers speak, keeps the whole message as it is.
class ErrorBox : public QMessageBox {
    Q_OBJECT
public:
    // Longer messages are shortened; a quoted input of a few hundred
    // characters or a few lines still shows as it is.
    static constexpr int ShownCharacters = 500;
    static constexpr int ShownLines = 20;

    ErrorBox(const QString& title, const QString& message, QWidget* owner);

    QString Message() const { return message_; }

    // `message` with its middle replaced by "…" so that at most about
    // `characters` code units and `lines` lines remain; unchanged when it is
    // within both. Never splits a surrogate pair or a CR LF.
    static QString Shortened(const QString& message, int characters, int lines);

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    QSize FrameExtent() const;
    bool FitToScreen();
    void Fit();

    QString message_;
};
