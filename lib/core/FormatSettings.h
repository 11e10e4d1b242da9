#pragma once

// The user's number format, passed to every conversion that depends on it.
struct FormatSettings {
    char16_t DecimalSeparator = u'.';
};
