#pragma once

#include <QRegularExpression>
#include <QString>

#include <cstring>

// The message the program must give when `path` cannot be opened for `error`,
// built from the system's own text so that it holds in any language the C
// library speaks.
inline QString ExpectedOpenError(const QString& path, int error)
{
    QString reason = QString::fromLocal8Bit(std::strerror(error));
    reason.remove(QRegularExpression(QStringLiteral("[\\s.]+$")));
    return QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason);
}
