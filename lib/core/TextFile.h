#pragma once

#include "core/TextDecoding.h"

#include <string>

class AnsiCodePageTable;

// The text of the file `name`, resolved against the working directory, as a
// memo shows it (see TextDecoder), with the bytes that carry no byte-order
// mark read in `ansiCodePage`. The file is opened read-only, never created,
// and closed again on every path; EFOpenError when it cannot be opened or
// read. It is read in bounded pieces and decoded as it is read, no further
// than its text can reach: up to its first NUL, and only until the text
// outgrows `capacity`, which raises EInvalidOperation "Text exceeds memo
// capacity". So an endless or huge file costs neither unbounded time nor
// memory.
std::u16string LoadTextFile(const std::string& name, const AnsiCodePageTable& ansiCodePage, TextCapacity capacity = {});

// A system message as it goes into an error message: without its trailing
// blanks, control characters (C0, DEL, C1) and full stops.
std::u16string WithoutTrailingBlanksAndStops(std::u16string message);

// The system's own text for `error`: an errno value, on Windows a system
// error code (GetLastError).
std::u16string SystemErrorMessage(int error);

// "Cannot open file "<full path>". <system message>", the system's message for
// `error` trimmed as above.
std::u16string OpenErrorMessage(const std::string& name, int error);
