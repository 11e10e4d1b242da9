#pragma once

#include <string>

// An exception's message as the user is shown it: one whose last character
// comes after the full stop (U+002E) gets one appended; anything up to it, and an empty
// message, is shown as it is.
std::u16string MessageWithFullStop(std::u16string message);
