#pragma once

#include <string>
#include <string_view>

// An exception's message as the user is shown it: one whose last character
// comes after the full stop (U+002E) gets one appended; anything up to it, and an empty
// message, is shown as it is.
std::u16string MessageWithFullStop(std::u16string message);

// The user's text as it goes between the quotes of a message: isolated from
// the message around it (U+2068 ... U+2069) when it holds a right-to-left
// character or a direction control, which would otherwise reorder the whole
// message as it is shown; any other text as it is. A U+2069 that closes no
// isolate of the text is left out.
std::u16string IsolatedUserText(std::u16string_view text);
