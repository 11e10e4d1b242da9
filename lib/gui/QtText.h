#pragma once

#include <QString>

#include <string>
#include <string_view>

// QString and the core's std::u16string hold the same UTF-16 code units.
inline QString ToQString(std::u16string_view text)
{
    return QString(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}

inline std::u16string ToU16(const QString& text)
{
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// The same code units without a copy; the view lives as long as `text`.
inline std::u16string_view U16View(const QString& text)
{
    return std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

// A QString over `text`'s code units without a copy, for a call that copies
// what it keeps; it must not outlive `text`.
inline QString RawQString(std::u16string_view text)
{
    return QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), static_cast<qsizetype>(text.size()));
}
