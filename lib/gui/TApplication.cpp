#include "gui/TApplication.h"

#include "core/ApplicationTitle.h"
#include "core/CommandLine.h"
#include "core/ErrorMessage.h"
#include "core/Exceptions.h"
#include "gui/AccessibleBusFront.h"
#include "gui/AccessibleInterfaces.h"
#include "gui/DesignFont.h"
#include "gui/ErrorBox.h"
#include "gui/HintTimingStyle.h"
#include "gui/QtText.h"
#include "gui/TForm.h"
#include "gui/UserLocale.h"

#include <QFileInfo>

#include <cfenv>
#include <chrono>

#ifdef Q_OS_WIN
#include <QAbstractNativeEventFilter>

#include <qt_windows.h>

#include <cwchar>
#endif

TApplication* Application = nullptr;

#ifdef Q_OS_WIN
namespace {

// Windows tells every top-level window of a change to the regional settings
// with WM_SETTINGCHANGE "intl"; Qt passes it on to nobody.
class RegionalSettingsWatcher : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_SETTINGCHANGE && msg->lParam != 0
            && std::wcscmp(reinterpret_cast<const wchar_t*>(msg->lParam), L"intl") == 0)
            QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::LocaleChange));
        return false;
    }
};

} // namespace
#endif

void ChooseFontEngine()
{
#ifdef Q_OS_WIN
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(PlatformWithFontEngine(platform.toStdString())));
#endif
}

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
    InstallAccessibleInterfaces();
    accessibleBusFront_ = std::make_unique<AccessibleBusFront>(nullptr);
#ifdef Q_OS_WIN
    static RegionalSettingsWatcher regionalSettings;
    installNativeEventFilter(&regionalSettings);
#endif
}

TApplication::~TApplication()
{
    // The application owns its window and ends it before itself: the text
    // it shows holds font engines, which drop the fontconfig patterns of the
    // faces they borrowed characters from only when the window is gone and
    // Qt clears its font cache with the application.
    delete mainForm_;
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
    const QString point = UserDecimalSeparator();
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
    // 64-bit significand, which a library may have narrowed and which many
    // Windows run-times start at 53 bits (a thread Windows creates does too);
    // elsewhere the portable extended type rounds by itself and needs no
    // setting. The control word is set directly: on x64 Windows,
    // _controlfp cannot change the precision.
    constexpr unsigned short PrecisionControl = 0x0300;
    constexpr unsigned short Extended = 0x0300;
    unsigned short control = 0;
    asm volatile("fnstcw %0" : "=m"(control));
    control = static_cast<unsigned short>((control & ~PrecisionControl) | Extended);
    asm volatile("fldcw %0" : : "m"(control));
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
