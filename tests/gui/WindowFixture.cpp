/*
 * Puts up the main window for one test and takes it down again, and answers modal windows from
 * timers while the test itself is blocked inside them. The global Form1 and the process's working
 * directory belong to the fixture from its constructor to its destructor, so the lifetimes of two
 * fixtures must not overlap. An answer has to be armed before the call that opens the window it
 * waits for.
 */
#include "WindowFixture.h"

#include "ProgressWindow.h"
#include "Unit1.h"
#include "gui/TApplication.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTest>

WindowFixture::WindowFixture() : WindowFixture(Options{})
{
}

WindowFixture::WindowFixture(const Options& options)
{
    previousDir_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    if (options.withUvod)
        WriteFile(QStringLiteral("uvod.txt"), options.uvod);
    Application->CreateForm(Form1);
    if (options.show) {
        Form1->show();
        Form1->activateWindow();
        if (!QTest::qWaitForWindowActive(Form1))
            qWarning("the window did not become active");
    }
}

WindowFixture::~WindowFixture()
{
    // Deleted while its directory is still current. The null tells polls that outlive the fixture
    // that there is no window, and the directory is left before dir_'s own destructor removes it.
    delete Form1;
    Form1 = nullptr;
    QDir::setCurrent(previousDir_);
}

void WindowFixture::WriteFile(const QString& name, const QByteArray& bytes) const
{
    QFile file(Path(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write the fixture file %s", qPrintable(name));
}

ErrorBoxWatcher::ErrorBoxWatcher(int keepOpenMs) : keepOpenMs_(keepOpenMs)
{
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start(10);
}

ErrorBoxWatcher::~ErrorBoxWatcher() = default;

void ErrorBoxWatcher::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible()) {
        openFor_.invalidate();
        return;
    }
    if (!openFor_.isValid())
        openFor_.start();
    if (openFor_.elapsed() < keepOpenMs_)
        return;
    // The next box gets its own full keepOpenMs, even if it opens before a poll has seen none
    // open.
    openFor_.invalidate();
    // Without the invisible wrap points the box puts into long runs, such
    // as a Windows path, so that texts compare as the user reads them.
    boxes_.append({box->windowTitle(), box->text().remove(QChar(0x200B)), box->icon(), box->standardButtons(),
                   box->windowModality() == Qt::ApplicationModal, Form1 && Form1->isVisible()});
    if (QAbstractButton* ok = box->button(QMessageBox::Ok))
        ok->click();
    else
        box->close();
}

namespace {

// Polls from the event loop for a window `find` returns shown, then runs
// `action` on it once.
template <typename Window>
void WhenShown(std::function<Window*()> find, std::function<void(Window*)> action)
{
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, find, action] {
        Window* window = find();
        if (window && window->isVisible()) {
            // Stopped first, as the action may run an event loop that would fire the timer again;
            // deleted later, since its own slot is running.
            poll->stop();
            poll->deleteLater();
            action(window);
        }
    });
    poll->start(10);
}

} // namespace

void WhenProgressWindowOpens(std::function<void(ProgressWindow*)> action)
{
    WhenShown<ProgressWindow>(
        [] { return Form1 ? Form1->findChild<ProgressWindow*>(QString(), Qt::FindDirectChildrenOnly) : nullptr; },
        std::move(action));
}

void WhenErrorBoxOpens(std::function<void(QMessageBox*)> action)
{
    WhenShown<QMessageBox>([] { return qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); },
                           std::move(action));
}
