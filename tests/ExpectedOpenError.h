#pragma once

#include <QRegularExpression>
#include <QString>

#include <cstring>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

// The message the program must give when `path` cannot be opened for `error`,
// built from the system's own text so that it holds in any language the C
// library (on Windows, the system) speaks.
inline QString ExpectedOpenError(const QString& path, int error)
{
#ifdef Q_OS_WIN
    // On Windows `error` is a system error code, in the system's language.
    wchar_t* text = nullptr;
    ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                     nullptr, DWORD(error), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString reason = text ? QString::fromWCharArray(text) : QString();
    ::LocalFree(text);
#else
    QString reason = QString::fromLocal8Bit(std::strerror(error));
#endif
    reason.remove(QRegularExpression(QStringLiteral("[\\s.]+$")));
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}
