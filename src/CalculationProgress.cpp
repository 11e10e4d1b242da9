#include "CalculationProgress.h"

#include "ProgressWindow.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QWidget>

namespace {

// Between two looks at the clock; a step costs a few nanoseconds, so this
// is well under a millisecond of work and keeps the clock out of the loop.
constexpr std::int64_t CheckEverySteps = 4096;

bool IsUserInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    default:
        return false;
    }
}

} // namespace

CalculationProgress::CalculationProgress(QWidget* mainWindow, std::int64_t totalSteps)
    : mainWindow_(mainWindow), totalSteps_(totalSteps), untilCheck_(CheckEverySteps)
{
    clock_.start();
}

CalculationProgress::~CalculationProgress()
{
    if (!window_)
        return;
    for (const QMetaObject::Connection& takeBack : takeBacks_)
        QObject::disconnect(takeBack);
    hold_.reset();
    QCoreApplication::instance()->removeEventFilter(this);
    window_->hide();
    window_.reset();
    // A close of the main window asked for during the run takes effect now
    // that the calculation has stopped.
    if (closeRequested_ && mainWindow_)
        QMetaObject::invokeMethod(mainWindow_.data(), &QWidget::close, Qt::QueuedConnection);
}

bool CalculationProgress::Check(std::int64_t stepsDone)
{
    untilCheck_ = CheckEverySteps;
    const qint64 now = clock_.elapsed();
    if (!window_) {
        if (now < OpenAfterMs)
            return true;
        // Input is held back by a filter rather than by Qt's modality, which
        // would also swallow the main window's close button.
        window_ = std::make_unique<ProgressWindow>(mainWindow_.data(), totalSteps_);
        hold_.emplace();
        HoldMainWindowControls();
        QCoreApplication::instance()->installEventFilter(this);
        window_->show();
        lastServedMs_ = now - ServeEveryMs;
    }
    if (now - lastServedMs_ >= ServeEveryMs) {
        window_->SetStepsDone(stepsDone);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        lastServedMs_ = clock_.elapsed();
    }
    return !window_->StopRequested() && !closeRequested_;
}

// The filter holds back input events, but not every change comes as one:
// an accessibility client presses, toggles and sets text by calling the
// controls directly while events are served. Each such change is undone the
// moment the control announces it, before anything has been repainted, and
// the binding of handlers runs none of the user's while the hold lives. Disabling the controls instead would grey the
// whole window for every long run.
void CalculationProgress::HoldMainWindowControls()
{
    if (!mainWindow_)
        return;
    const auto ofMainWindow = [this](QWidget* widget) { return widget->window() == mainWindow_; };
    for (QLineEdit* edit : mainWindow_->findChildren<QLineEdit*>()) {
        if (!ofMainWindow(edit))
            continue;
        takeBacks_.push_back(connect(edit, &QLineEdit::textChanged, this, [edit, text = edit->text()] {
            if (edit->text() == text)
                return;
            const QSignalBlocker quiet(edit);
            edit->setText(text);
        }));
    }
    for (QAbstractButton* button : mainWindow_->findChildren<QAbstractButton*>()) {
        if (!ofMainWindow(button) || !button->isCheckable())
            continue;
        takeBacks_.push_back(connect(button, &QAbstractButton::toggled, this, [button, checked = button->isChecked()] {
            if (button->isChecked() == checked)
                return;
            // Putting back the checked button of a group unchecks the other
            // one again, which then finds itself as it was.
            const QSignalBlocker quiet(button);
            button->setChecked(checked);
        }));
    }
    for (QPlainTextEdit* panel : mainWindow_->findChildren<QPlainTextEdit*>()) {
        if (!ofMainWindow(panel))
            continue;
        // The panel can hold megabytes, so its edits are taken back through
        // its undo history rather than from a copy; after the document's
        // change signal, since a document must not be changed inside it.
        QTextDocument* document = panel->document();
        takeBacks_.push_back(connect(
            document, &QTextDocument::contentsChanged, document,
            [document, steps = document->availableUndoSteps()] {
                while (document->availableUndoSteps() > steps)
                    document->undo();
            },
            Qt::QueuedConnection));
    }
}

bool CalculationProgress::eventFilter(QObject* watched, QEvent* event)
{
    if (!watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::Close && widget == mainWindow_) {
        closeRequested_ = true;
        event->ignore();
        return true;
    }
    if (IsUserInput(event->type()))
        return widget->window() != window_.get();
    return false;
}
