#pragma once

#include <QLabel>

// A label that sizes itself to its caption, keeping its top-left corner: the
// layout's sizes are those of the design font, and a substituted font of
// other metrics would otherwise cut the caption off.
class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr);

protected:
    bool event(QEvent* event) override;
};
