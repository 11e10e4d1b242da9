#pragma once

#include "core/FormatSettings.h"
#include "core/RandomGenerator.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <exception>
#include <memory>
#include <new>
#include <utility>

class AccessibleBusFront;
class TForm;

// On Windows, the font engine Qt's Windows platform draws text with, named
// in QT_QPA_PLATFORM (see PlatformWithFontEngine); it must come before the
// application object, which reads it. Nothing elsewhere.
void ChooseFontEngine();

// The application object: owns the main window, the user's format settings
// and the random generator, and shows every failure in the standard error box.
class TApplication : public QApplication {
    Q_OBJECT
public:
    // The platform's start-up: floating-point settings, format settings, the
    // random seed, the title, the application-wide hint timing and the
    // window's design font.
    TApplication(int& argc, char** argv);
    ~TApplication() override;

    void Initialize();
    bool MainFormOnTaskBar = false;
    // The folder the user last saved a file into this session, where the
    // next save dialog opens (ChooseFileToSave).
    QString LastSaveFolder;

    // Stores the new window in `reference` before its constructor runs, so the
    // window's creation handler can already reach it through that reference.
    template <class Form>
    void CreateForm(Form*& reference);

    // Shows the main window and runs the event loop until it is closed.
    int Run();

    QString Title() const { return title_; }

    const FormatSettings& Settings() const { return formatSettings_; }
    void UpdateFormatSettings();

    RandomGenerator& Random() { return random_; }

    // The one place where an exception of a handler ends: Qt never sees it.
    template <class Handler>
    void Dispatch(Handler&& handler) noexcept;

    void HandleException(std::exception_ptr error) noexcept;
    void ShowException(const QString& message);

    // The calculation's floating-point settings for the calling thread; a
    // thread that calculates sets them first.
    static void RestoreFloatingPointSettings() noexcept;

protected:
    bool event(QEvent* event) override;

private:
    void FormCreated(TForm* form);

    QString title_;
    QPointer<QWidget> mainForm_;
    FormatSettings formatSettings_;
    RandomGenerator random_;
    // Gone before the application's own end takes the accessibility bridge
    // down with it.
    std::unique_ptr<AccessibleBusFront> accessibleBusFront_;
};

extern TApplication* Application;

template <class Handler>
void TApplication::Dispatch(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (...) {
        HandleException(std::current_exception());
    }
}

template <class Form>
void TApplication::CreateForm(Form*& reference)
{
    void* memory = ::operator new(sizeof(Form));
    reference = static_cast<Form*>(memory);
    try {
        new (memory) Form();
    } catch (...) {
        reference = nullptr;
        ::operator delete(memory);
        throw;
    }
    FormCreated(reference);
}
