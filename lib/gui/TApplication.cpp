#include "gui/TApplication.h"

#include "core/ApplicationTitle.h"
#include "core/ErrorMessage.h"
#include "core/Exceptions.h"
#include "gui/DesignFont.h"
#include "gui/ErrorBox.h"
#include "gui/HintTimingStyle.h"
#include "gui/QtText.h"
#include "gui/TForm.h"
#include "gui/UserLocale.h"

#include <QFileInfo>

#include <cfenv>
#include <chrono>

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    Application = this;
    RestoreFloatingPointSettings();
    UpdateFormatSettings();
    const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    random_.Seed(static_cast<std::uint32_t>(now));
    title_ = ToQString(ApplicationTitleFromExeName(ToU16(QFileInfo(applicationFilePath()).fileName())));
    setApplicationDisplayName(QString());
    setWindowIcon(QIcon(QStringLiteral(":/icons/app.png")));
    setStyle(new HintTimingStyle());
    DesignFont::Install();
}

TApplication::~TApplication()
{
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize()
{
}

void TApplication::FormCreated(TForm* form)
{
    if (!mainForm_)
        mainForm_ = form;
    form->AfterConstruction([this](const std::function<void()>& handler) { Dispatch(handler); });
}

int TApplication::Run()
{
    if (mainForm_)
        mainForm_->show();
    return exec();
}

void TApplication::UpdateFormatSettings()
{
    const QString point = UserNumericLocale().decimalPoint();
    formatSettings_.DecimalSeparator = point.isEmpty() ? u'.' : point.at(0).unicode();
}

bool TApplication::event(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange)
        UpdateFormatSettings();
    return QApplication::event(event);
}

void TApplication::RestoreFloatingPointSettings() noexcept
{
    // Round to nearest with every exception masked: the calculation checks for
    // overflow and invalid operations itself and raises them as exceptions.
    std::fesetround(FE_TONEAREST);
    std::feclearexcept(FE_ALL_EXCEPT);
#if defined(__i386__) || defined(__x86_64__)
    // The calculation's hardware path needs the x87 to round to its full
    // 64-bit significand, which a library may have narrowed; elsewhere the
    // portable extended type rounds by itself and needs no setting.
    fpu_control_t control = 0;
    _FPU_GETCW(control);
    control = (control & ~(_FPU_EXTENDED | _FPU_DOUBLE | _FPU_SINGLE)) | _FPU_EXTENDED;
    _FPU_SETCW(control);
#endif
}

void TApplication::HandleException(std::exception_ptr error) noexcept
{
    RestoreFloatingPointSettings();
    try {
        try {
            std::rethrow_exception(error);
        } catch (const Exception& e) {
            ShowException(ToQString(e.Message()));
        } catch (const std::bad_alloc&) {
            ShowException(QStringLiteral("Out of memory"));
        } catch (const std::exception& e) {
            ShowException(QString::fromUtf8(e.what()));
        } catch (...) {
            ShowException(QStringLiteral("Unknown error"));
        }
    } catch (...) {
        // Showing the box itself failed; there is nobody left to tell.
    }
}

void TApplication::ShowException(const QString& message)
{
    const QString text = ToQString(MessageWithFullStop(ToU16(message)));
    // The box belongs to the active window, so that every window manager and
    // compositor keeps it above that window and places it near. A Wayland
    // compositor tells a program which of its windows is active only once the
    // user has used one; until then the shown main window owns it.
    QWidget* owner = activeWindow();
    if (!owner && mainForm_ && mainForm_->isVisible())
        owner = mainForm_;
    ErrorBox box(title_, text, owner);
    box.exec();
}
