#include "gui/SaveFile.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>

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

QString SaveFailureMessage(const QString& path, int fileError, bool existed)
{
    QString reason;
    switch (fileError) {
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        reason = QStringLiteral("do složky nelze zapisovat (chybí oprávnění, nebo složka neexistuje)");
        break;
    case QFileDevice::WriteError:
    case QFileDevice::ResourceError:
        reason = QStringLiteral("zápis selhal, disk je možná plný");
        break;
    case QFileDevice::RenameError:
        reason = QStringLiteral("hotový soubor nelze přejmenovat na zvolený název");
        break;
    default:
        reason = QStringLiteral("nastala chyba souboru");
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

SaveOutcome SaveAtomically(QWidget* parent, const QString& path, const std::function<Written(QIODevice&)>& write)
{
    const bool existed = QFileInfo::exists(path);
    QSaveFile file(path);
    int error = QFileDevice::NoError;
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.error();
    } else if (const Written written = write(file); written != Written::All) {
        // Cancelled, the commit removes the temporary file and leaves the
        // target alone.
        error = file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
        file.cancelWriting();
        file.commit();
        if (written == Written::Stopped)
            return SaveOutcome::Stopped;
    } else if (!file.commit()) {
        error = file.error() == QFileDevice::NoError ? QFileDevice::WriteError : file.error();
    }
    if (error == QFileDevice::NoError)
        return SaveOutcome::Saved;
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Uložení se nezdařilo"),
                    SaveFailureMessage(path, error, existed), QMessageBox::Ok, parent);
    box.exec();
    return SaveOutcome::Failed;
}
