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

    QString Hint() const { return hint_->Text(); }
    void SetHint(const QString& hint) { hint_->SetText(hint); }
    bool ShowHint() const { return hint_->Show(); }
    void SetShowHint(bool show) { hint_->SetShow(show); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void PictureChanged();

    QImage picture_;
    ::Hint* hint_;
    std::unique_ptr<TCanvas> canvas_;
    bool repaintPending_ = false;
};
