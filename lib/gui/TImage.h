#pragma once

#include "gui/Hint.h"

#include <QImage>
#include <QWidget>

// An image control: shows its picture, or the window's background while it
// has none.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);

    const QImage& Picture() const { return picture_; }
    bool HasPicture() const { return !picture_.isNull(); }

    QString Hint() const { return hint_.text; }
    void SetHint(const QString& hint) { hint_.text = hint; }
    bool ShowHint() const { return hint_.show; }
    void SetShowHint(bool show) { hint_.show = show; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

    QImage picture_;

private:
    ::Hint hint_;
};
