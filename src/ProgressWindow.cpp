#include "ProgressWindow.h"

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
    setWindowTitle(QStringLiteral("Průběh výpočtu"));
    // A window does not inherit its owner's font, and the application's
    // default is not the one the main window uses.
    if (owner)
        setFont(owner->font());
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("Probíhá výpočet…"), this);
    bar_ = new QProgressBar(this);
    bar_->setRange(0, BarRange);
    // Czech sets the per cent sign off by a space that never breaks the line.
    bar_->setFormat(QStringLiteral("%p\u00A0%"));
    bar_->setAccessibleName(QStringLiteral("Průběh výpočtu"));
    label->setBuddy(bar_);
    stopButton_ = new QPushButton(QStringLiteral("Přerušit"), this);
    stopButton_->setObjectName(QStringLiteral("StopButton"));
    stopButton_->setAutoDefault(false);
    layout->addWidget(label);
    layout->addWidget(bar_);
    layout->addWidget(stopButton_, 0, Qt::AlignRight);
    // Nothing in the window gains from more room, and window managers that
    // ignore the missing maximise button still offer none for a window that
    // cannot grow.
    const QSize hint = sizeHint();
    setFixedSize(std::max(320, hint.width()), hint.height());
    connect(stopButton_, &QPushButton::clicked, this, &ProgressWindow::reject);
}

void ProgressWindow::showEvent(QShowEvent* event)
{
    // The style draws the focus frame only in windows where the focus has
    // moved by keyboard; a run started by a mouse click would open with
    // "Přerušit" focused but unmarked, and Space pressing it unseen.
    setAttribute(Qt::WA_KeyboardFocusChange);
    QDialog::showEvent(event);
}

void ProgressWindow::SetStepsDone(std::int64_t stepsDone)
{
    // The bar moves in whole per cents, the figure it shows: a value between
    // them would repaint it, and tell an accessibility client of a change,
    // with nothing new to see. Setting the value it has does nothing.
    const long double fraction = static_cast<long double>(stepsDone) / static_cast<long double>(totalSteps_);
    const int percent = static_cast<int>(std::clamp<long double>(fraction, 0, 1) * 100);
    bar_->setValue(percent * (BarRange / 100));
}

void ProgressWindow::reject()
{
    // The window stays until the calculation has noticed, so it never looks
    // finished while the loop is still on its way out.
    if (stopRequested_)
        return;
    stopRequested_ = true;
    stopButton_->setEnabled(false);
    emit Stopping();
}
