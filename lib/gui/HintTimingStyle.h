#pragma once

#include <QProxyStyle>

// Hints appear after the mouse has rested 500 ms on a control.
class HintTimingStyle : public QProxyStyle {
    Q_OBJECT
public:
    static constexpr int HintPauseMs = 500;

    using QProxyStyle::QProxyStyle;

    int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
