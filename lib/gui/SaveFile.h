#pragma once

#include <QStandardPaths>
#include <QString>

#include <functional>

class QIODevice;
class QWidget;

// The file the user chooses to save to, the suffix added where the name has
// none; empty when they cancel. The dialog asks before replacing a file. It
// opens in `lastFolder`, the folder of the last file saved, and before the
// first save in `firstFolder` (the user's Documents or Pictures, else home);
// a save updates `lastFolder`.
QString ChooseFileToSave(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
                         const QString& suffix, QStandardPaths::StandardLocation firstFolder, QString& lastFolder);

enum class SaveOutcome { Saved, Stopped, Failed };
enum class Written { All, Stopped, Failed };

// Writes `path` through a temporary file in its folder, renamed into place
// only once every byte is written and has reached the disk: a failed or
// stopped save leaves no half-written file under the name, and a file already
// there byte for byte as it was. A replaced file keeps its permissions, owner
// and, on Linux, its access list and the user's extended attributes; one
// whose attributes the new file cannot take is not replaced, nor is a
// read-only one. `write` tells whether it wrote
// everything, was stopped by the user or failed. A failure is told in a
// message box that names its cause.
SaveOutcome SaveAtomically(QWidget* parent, const QString& path, const std::function<Written(QIODevice&)>& write);

// Whether all of `bytes` went in: a file that reaches its size limit takes
// part of a write and reports no error.
bool WriteAll(QIODevice& file, const QByteArray& bytes);

// Why a save failed, as far as the user can do something about it.
enum class SaveProblem {
    DiskFull,
    FileTooLarge,
    ReadOnlyFile,
    ReadOnlyFolder,
    ReadOnlyDisk,
    MissingFolder,
    FolderUnderName,
    OwnerNotKept,
    AttributesNotKept,
    FileInUse,
    Other,
};

// The message of a failed save, for the box and for those who test it;
// `systemMessage` says more where the problem is Other or AttributesNotKept.
QString SaveFailureMessage(const QString& path, SaveProblem problem, bool existed,
                           const QString& systemMessage = QString());
