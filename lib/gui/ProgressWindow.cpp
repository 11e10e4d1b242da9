#include "gui/ProgressWindow.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// QProgressBar counts in int; a step count near 2^31 is scaled into it.
constexpr int BarRange = 1'000'000;

} // namespace

ProgressWindow::ProgressWindow(QWidget* owner, std::int64_t totalSteps)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowCloseButtonHint),
      totalSteps_(std::max<std::int64_t>(1, totalSteps))
{
    setObjectName(QStringLiteral("ProgressWindow"));
    setWindowTitle(QStringLiteral("Výpočet úrokování"));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Probíhá výpočet…"), this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, BarRange);
    bar_->setAccessibleName(QStringLiteral("Průběh výpočtu"));
    label->setBuddy(bar_);
    stopButton_ = new QPushButton(QStringLiteral("Přerušit"), this);
    stopButton_->setObjectName(QStringLiteral("StopButton"));
    stopButton_->setAutoDefault(false);
    layout->addWidget(label);
    layout->addWidget(bar_);
    layout->addWidget(stopButton_, 0, Qt::AlignRight);
    setMinimumWidth(320);
    connect(stopButton_, &QPushButton::clicked, this, &ProgressWindow::reject);
}

void ProgressWindow::SetStepsDone(std::int64_t stepsDone)
{
    const long double fraction = static_cast<long double>(stepsDone) / static_cast<long double>(totalSteps_);
    bar_->setValue(static_cast<int>(std::clamp<long double>(fraction, 0, 1) * BarRange));
}

void ProgressWindow::reject()
{
    // The window stays until the calculation has noticed, so it never looks
    // finished while the loop is still on its way out.
    stopRequested_ = true;
    stopButton_->setEnabled(false);
}
