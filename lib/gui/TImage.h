#pragma once

#include "gui/Hint.h"
#include "gui/TCanvas.h"

#include <QImage>
#include <QWidget>

#include <memory>

// An image control: shows its picture, or the window's background while it
// has none. Asking for its canvas gives it a picture: a white bitmap of the
// control's size at that moment, which it keeps and paints itself from.
class TImage : public QWidget {
    Q_OBJECT
public:
    explicit TImage(QWidget* parent = nullptr);
    ~TImage() override;

    const QImage& Picture() const { return picture_; }
    bool HasPicture() const { return !picture_.isNull(); }

    TCanvas& Canvas();

    // What the picture shows, in words, for those who cannot see it: a
    // reader gets it as the control's value, and after its hint in the
    // description. Empty while it shows nothing worth telling.
    QString Summary() const { return summary_; }
    void SetSummary(const QString& summary);

    QString Hint() const { return hint_->Text(); }
    void SetHint(const QString& hint) { hint_->SetText(hint); }
    bool ShowHint() const { return hint_->Show(); }
    void SetShowHint(bool show) { hint_->SetShow(show); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void PictureChanged();

    QImage picture_;
    QString summary_;
    ::Hint* hint_;
    std::unique_ptr<TCanvas> canvas_;
    bool repaintPending_ = false;
    // Reached by the keyboard: the picture shows a focus frame over it.
    bool keyboardFocus_ = false;
};
