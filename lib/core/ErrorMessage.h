#pragma once

#include <string>

// The text of the error box: a message whose last character comes after the
// full stop (U+002E) gets one appended; anything up to it, and an empty
// message, is shown as it is.
std::u16string ErrorBoxText(std::u16string message);
