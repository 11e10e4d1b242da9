#include "gui/SaveFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QIODevice>
#include <QMessageBox>
#include <QRandomGenerator>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/xattr.h>
#endif

QString ChooseFileToSave(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
                         const QString& suffix, QStandardPaths::StandardLocation firstFolder, QString& lastFolder)
{
    QString folder = lastFolder;
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QStandardPaths::writableLocation(firstFolder);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        folder = QDir::homePath();
    QFileDialog dialog(parent, title, QDir(folder).filePath(suggestedName), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString chosen = dialog.selectedFiles().constFirst();
    lastFolder = QFileInfo(chosen).absolutePath();
    return chosen;
}

QString SaveFailureMessage(const QString& path, SaveProblem problem, bool existed, const QString& systemMessage)
{
    QString reason;
    switch (problem) {
    case SaveProblem::DiskFull:
        reason = QStringLiteral("na disku není dost místa");
        break;
    case SaveProblem::FileTooLarge:
        reason = QStringLiteral("soubor by byl větší, než systém dovoluje");
        break;
    case SaveProblem::ReadOnlyFile:
        reason = QStringLiteral("soubor je jen pro čtení");
        break;
    case SaveProblem::ReadOnlyFolder:
        reason = QStringLiteral("do složky nelze zapisovat, chybí oprávnění");
        break;
    case SaveProblem::ReadOnlyDisk:
        reason = QStringLiteral("disk je jen pro čtení");
        break;
    case SaveProblem::MissingFolder:
        reason = QStringLiteral("složka neexistuje");
        break;
    case SaveProblem::FolderUnderName:
        reason = QStringLiteral("pod tímto názvem je složka");
        break;
    case SaveProblem::OwnerNotKept:
        reason = QStringLiteral("soubor patří jinému uživateli a nový by mu už nepatřil");
        break;
    case SaveProblem::AttributesNotKept:
        reason = QStringLiteral("jeho rozšířené atributy nebo přístupová práva (ACL) nejde přenést na nový soubor");
        if (!systemMessage.isEmpty())
            reason += QStringLiteral(" (%1)").arg(systemMessage);
        break;
    case SaveProblem::FileInUse:
        reason = QStringLiteral("soubor nelze nahradit, možná ho má otevřený jiný program");
        break;
    case SaveProblem::Other:
        reason = systemMessage.isEmpty() ? QStringLiteral("zápis selhal")
                                         : QStringLiteral("zápis selhal (%1)").arg(systemMessage);
        break;
    }
    QString message =
        QStringLiteral("Soubor „%1“ se nepodařilo uložit: %2.").arg(QDir::toNativeSeparators(path), reason);
    if (existed)
        message += QStringLiteral(" Původní soubor zůstal beze změny.");
    return message;
}

bool WriteAll(QIODevice& file, const QByteArray& bytes)
{
    return file.write(bytes) == bytes.size();
}

namespace {

// A system error code: errno, on Windows GetLastError.
struct Failure {
    SaveProblem problem = SaveProblem::Other;
    int code = 0;
};

#ifdef Q_OS_WIN

using Native = HANDLE;
const Native NoFile = INVALID_HANDLE_VALUE;

const wchar_t* Wide(const QString& path)
{
    return reinterpret_cast<const wchar_t*>(path.utf16());
}

int LastError()
{
    return static_cast<int>(::GetLastError());
}

SaveProblem ProblemOf(int code)
{
    switch (static_cast<DWORD>(code)) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return SaveProblem::DiskFull;
    case ERROR_FILE_TOO_LARGE:
        return SaveProblem::FileTooLarge;
    case ERROR_WRITE_PROTECT:
        return SaveProblem::ReadOnlyDisk;
    case ERROR_ACCESS_DENIED:
        return SaveProblem::ReadOnlyFolder;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
    case ERROR_DIRECTORY:
        return SaveProblem::MissingFolder;
    default:
        return SaveProblem::Other;
    }
}

#else

using Native = int;
const Native NoFile = -1;

int LastError()
{
    return errno;
}

SaveProblem ProblemOf(int code)
{
    switch (code) {
    case ENOSPC:
    case EDQUOT:
        return SaveProblem::DiskFull;
    case EFBIG:
        return SaveProblem::FileTooLarge;
    case EROFS:
        return SaveProblem::ReadOnlyDisk;
    case EACCES:
    case EPERM:
        return SaveProblem::ReadOnlyFolder;
    case ENOENT:
    case ENOTDIR:
        return SaveProblem::MissingFolder;
    case EISDIR:
        return SaveProblem::FolderUnderName;
    default:
        return SaveProblem::Other;
    }
}

#endif

Failure FailureOf(int code)
{
    return {ProblemOf(code), code};
}

#ifdef Q_OS_LINUX

// Which of a replaced file's extended attributes the new one takes: the
// user's own (tags, where it came from, notes other programs keep) and its
// access list. Security labels are the system's to give a new file, as to
// any file created in the folder, and copying a capability would hand it to
// new bytes; other names are a file system's own bookkeeping, such as the
// times NTFS keeps, which must not travel.
bool Carried(std::string_view name)
{
    return name.substr(0, 5) == "user." || name == "system.posix_acl_access";
}

// A list or a value read whole, asked again while it grows under the reader;
// `error` tells why where it could not be read.
template <class Read>
std::optional<std::vector<char>> ReadWhole(Read read, int& error)
{
    std::vector<char> bytes;
    for (;;) {
        const ssize_t size = read(nullptr, 0);
        if (size < 0) {
            error = errno;
            return std::nullopt;
        }
        bytes.resize(static_cast<std::size_t>(size));
        const ssize_t got = read(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<std::size_t>(got));
            return bytes;
        }
        if (errno != ERANGE) {
            error = errno;
            return std::nullopt;
        }
    }
}

// Gives `to` the attributes of the file `from` it replaces; 0, or why not.
int CopyAttributes(const QByteArray& from, int to)
{
    int error = 0;
    const auto names =
        ReadWhole([&from](char* list, std::size_t size) { return ::listxattr(from.constData(), list, size); }, error);
    // A file system without extended attributes has none to lose.
    if (!names)
        return error == ENOTSUP ? 0 : error;
    for (std::size_t at = 0; at < names->size();) {
        const char* name = names->data() + at;
        at += std::strlen(name) + 1;
        if (!Carried(name))
            continue;
        const auto value = ReadWhole(
            [&from, name](char* bytes, std::size_t size) { return ::getxattr(from.constData(), name, bytes, size); },
            error);
        if (!value) {
            // Removed since it was listed.
            if (error == ENODATA)
                continue;
            return error;
        }
        if (::fsetxattr(to, name, value->data(), value->size(), 0) != 0)
            return errno;
    }
    return 0;
}

#endif

// The new content on its way, in a file of its own in the target's folder so
// that the rename cannot cross file systems. Every write goes straight to the
// system and is told to have failed as soon as the system refuses any of it,
// with the system's reason: a buffer in between would take small writes on a
// full disk and fail only when nobody looks any more.
class TemporaryFile : public QIODevice {
public:
    ~TemporaryFile() override { Discard(); }

    bool Create(const QString& folder)
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            path_ = QDir(folder).filePath(
                QStringLiteral(".sporeni-%1.tmp").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
#ifdef Q_OS_WIN
            file_ = ::CreateFileW(Wide(QDir::toNativeSeparators(path_)), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
            if (file_ == NoFile && ::GetLastError() == ERROR_FILE_EXISTS)
                continue;
#else
            // The permissions a new file gets from the user's umask; a
            // replaced file's own are put on later.
            file_ = ::open(QFile::encodeName(path_).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (file_ == NoFile && errno == EEXIST)
                continue;
#endif
            break;
        }
        if (file_ == NoFile) {
            failure_ = FailureOf(LastError());
            return false;
        }
        return open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    // Whether a write or seek failed; then Why says why.
    bool Failed() const { return failed_; }
    Failure Why() const { return failure_; }

    // Gives the file the replaced one's owner and permissions, sends its
    // bytes to the disk and closes it.
    bool Finish(const QString& replaced)
    {
#ifdef Q_OS_WIN
        const bool flushed = ::FlushFileBuffers(file_);
        const int error = LastError();
        ::CloseHandle(file_);
        file_ = NoFile;
        close();
        if (!flushed)
            return Fail(error);
        // Hidden or system files stay so; the security descriptor is the
        // folder's, as for any file created there.
        const DWORD attributes = replaced.isEmpty() ? INVALID_FILE_ATTRIBUTES
                                                    : ::GetFileAttributesW(Wide(QDir::toNativeSeparators(replaced)));
        if (attributes != INVALID_FILE_ATTRIBUTES)
            ::SetFileAttributesW(Wide(QDir::toNativeSeparators(path_)),
                                 attributes
                                     & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE
                                        | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED));
#else
        if (!replaced.isEmpty()) {
            struct stat old{};
            struct stat mine{};
            if (::stat(QFile::encodeName(replaced).constData(), &old) != 0 || ::fstat(file_, &mine) != 0)
                return Fail(errno);
            // Ownership first: changing it clears the set-user-ID bits.
            if ((old.st_uid != mine.st_uid || old.st_gid != mine.st_gid)
                && ::fchown(file_, old.st_uid, old.st_gid) != 0)
                return Fail(SaveProblem::OwnerNotKept, errno);
#ifdef Q_OS_LINUX
            // Before the permissions: an access list sets the group's
            // permissions from its mask, and the old file's permissions then
            // put the same mask back.
            if (const int error = CopyAttributes(QFile::encodeName(replaced), file_); error != 0)
                return Fail(SaveProblem::AttributesNotKept, error);
#endif
            if (::fchmod(file_, old.st_mode & 07777) != 0)
                return Fail(errno);
        }
        while (::fsync(file_) != 0)
            if (errno != EINTR)
                return Fail(errno);
        // Some file systems tell of a failed write only when the file closes.
        const int closed = ::close(file_);
        file_ = NoFile;
        close();
        if (closed != 0 && errno != EINTR)
            return Fail(errno);
#endif
        return true;
    }

    // Puts the file under `target`, replacing what is there.
    bool MoveTo(const QString& target)
    {
#ifdef Q_OS_WIN
        if (!::MoveFileExW(Wide(QDir::toNativeSeparators(path_)), Wide(QDir::toNativeSeparators(target)),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            // The folder took the temporary file, so what stands in the way
            // is the file under the name: Windows refuses to replace a file
            // that another program holds open.
            const int error = LastError();
            if (error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION)
                return Fail(SaveProblem::FileInUse, error);
            return Fail(error);
        }
#else
        if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(target).constData()) != 0)
            return Fail(errno);
        // The rename itself reaches the disk with the folder.
        const int folder =
            ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder >= 0) {
            ::fsync(folder);
            ::close(folder);
        }
#endif
        path_.clear();
        return true;
    }

    // Closes and removes the file unless it has been moved into place.
    void Discard()
    {
        if (file_ != NoFile) {
#ifdef Q_OS_WIN
            ::CloseHandle(file_);
#else
            ::close(file_);
#endif
            file_ = NoFile;
        }
        if (isOpen())
            close();
        if (!path_.isEmpty()) {
            QFile::remove(path_);
            path_.clear();
        }
    }

    bool isSequential() const override { return false; }

    bool seek(qint64 pos) override
    {
        if (!QIODevice::seek(pos))
            return false;
#ifdef Q_OS_WIN
        LARGE_INTEGER to{};
        to.QuadPart = pos;
        if (!::SetFilePointerEx(file_, to, nullptr, FILE_BEGIN))
            return Fail(LastError());
#else
        if (::lseek(file_, static_cast<off_t>(pos), SEEK_SET) < 0)
            return Fail(errno);
#endif
        return true;
    }

protected:
    qint64 readData(char*, qint64) override { return -1; }

    qint64 writeData(const char* data, qint64 size) override
    {
        qint64 done = 0;
        while (done < size) {
            // A file at its size limit or on a full disk takes part of a
            // write; the next one tells why.
            const qint64 piece = std::min<qint64>(size - done, qint64(1) << 30);
#ifdef Q_OS_WIN
            DWORD count = 0;
            if (!::WriteFile(file_, data + done, static_cast<DWORD>(piece), &count, nullptr))
                return Refuse(LastError());
            if (count == 0)
                return Refuse(static_cast<int>(ERROR_DISK_FULL));
#else
            const ssize_t count = ::write(file_, data + done, static_cast<size_t>(piece));
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                return Refuse(errno);
            if (count == 0)
                return Refuse(ENOSPC);
#endif
            done += count;
        }
        return done;
    }

private:
    qint64 Refuse(int code)
    {
        Fail(code);
        return -1;
    }
    bool Fail(int code) { return Fail(ProblemOf(code), code); }
    bool Fail(SaveProblem problem, int code)
    {
        if (!failed_)
            failure_ = {problem, code};
        failed_ = true;
        return false;
    }

    QString path_;
    Native file_ = NoFile;
    bool failed_ = false;
    Failure failure_;
};

// Why the file now under `target`, if any, may not be replaced: a read-only
// file stays so even for those whom the system would let replace it, as
// the administrator. `exists` tells whether there is a file to keep.
std::optional<Failure> WhyNotReplace(const QString& target, bool& exists)
{
#ifdef Q_OS_WIN
    const DWORD attributes = ::GetFileAttributesW(Wide(QDir::toNativeSeparators(target)));
    exists = attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return Failure{SaveProblem::FolderUnderName, 0};
    if (exists && (attributes & FILE_ATTRIBUTE_READONLY))
        return Failure{SaveProblem::ReadOnlyFile, 0};
#else
    const QByteArray name = QFile::encodeName(target);
    struct stat status{};
    if (::stat(name.constData(), &status) != 0)
        return std::nullopt;
    if (S_ISDIR(status.st_mode))
        return Failure{SaveProblem::FolderUnderName, 0};
    exists = true;
    if ((status.st_mode & 0222) == 0)
        return Failure{SaveProblem::ReadOnlyFile, 0};
    if (::access(name.constData(), W_OK) != 0)
        return Failure{errno == EROFS ? SaveProblem::ReadOnlyDisk : SaveProblem::ReadOnlyFile, errno};
#endif
    return std::nullopt;
}

// Where a save under `path` puts its bytes: a link's target, so that the
// link stays and points at the new content.
QString TargetOf(const QString& path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    return info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
}

} // namespace

SaveOutcome SaveAtomically(QWidget* parent, const QString& path, const std::function<Written(QIODevice&)>& write)
{
    const QString target = TargetOf(path);
    bool existed = false;
    std::optional<Failure> failure = WhyNotReplace(target, existed);
    if (!failure) {
        TemporaryFile file;
        if (file.Create(QFileInfo(target).absolutePath())) {
            const Written written = write(file);
            if (written == Written::Stopped && !file.Failed())
                return SaveOutcome::Stopped;
            if (written == Written::All && !file.Failed() && file.Finish(existed ? target : QString())
                && file.MoveTo(target))
                return SaveOutcome::Saved;
        }
        failure = file.Why();
    }
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Uložení se nezdařilo"),
                    SaveFailureMessage(path, failure->problem, existed,
                                       failure->code != 0 ? qt_error_string(failure->code) : QString()),
                    QMessageBox::Ok, parent);
    box.exec();
    return SaveOutcome::Failed;
}
