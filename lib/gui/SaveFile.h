#pragma once

#include <QString>

#include <functional>

class QIODevice;
class QWidget;

// The file the user chooses to save to, the suffix added where the name has
// none; empty when they cancel. The dialog asks before replacing a file.
QString ChooseFileToSave(QWidget* parent, const QString& title, const QString& suggestedName, const QString& filter,
                         const QString& suffix);

enum class SaveOutcome { Saved, Stopped, Failed };
enum class Written { All, Stopped, Failed };

// Writes `path` through a temporary file in its folder, renamed into place
// only once everything is written: a failed or stopped save leaves no
// half-written file under the name, and a file already there as it was.
// `write` tells whether it wrote everything, was stopped by the user or
// failed. A failure is told in a message box.
SaveOutcome SaveAtomically(QWidget* parent, const QString& path, const std::function<Written(QIODevice&)>& write);

// Whether all of `bytes` went in: a file that reaches its size limit takes
// part of a write and reports no error.
bool WriteAll(QIODevice& file, const QByteArray& bytes);

// The message of a failed save, for the box and for those who test it.
QString SaveFailureMessage(const QString& path, int fileError, bool existed);
