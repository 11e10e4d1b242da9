#pragma once

#include "core/TextDecoding.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class AnsiCodePageTable;

// Runs before every read of a load with the number of bytes read so far: the
// place where a test changes the file under the load.
using BeforeRead = std::function<void(std::size_t bytesRead)>;

// The text of the file `name`, resolved against the working directory, as a
// memo shows it (see TextDecoder), with the bytes that carry no byte-order
// mark read in `ansiCodePage`. The file is opened read-only, never created,
// and closed again on every path; EFOpenError when it cannot be opened or
// read. It is read in bounded pieces and decoded as it is read, no further
// than its text can reach: up to its first NUL, and only until the text
// outgrows `capacity`, which raises EInvalidOperation "Text exceeds memo
// capacity". So an endless or huge file costs neither unbounded time nor
// memory.
//
// Only a regular file is read. A FIFO, socket or device is refused before
// it is opened, with EFOpenError NotARegularFileMessage: reading one would
// take data that its writer meant for somebody and that the panel would
// never show, or wait for data that never comes. A file whose bytes change
// while it is read (its size or modification time differ after the read from
// before it, or the end came past the size it claims, or before it with more
// to read beyond) raises EReadError ChangedWhileReadingMessage instead of
// giving a text that was never the file's. A file renamed, linked or replaced
// under its name meanwhile still holds what it held, and is read.
std::u16string LoadTextFile(const std::string& name, const AnsiCodePageTable& ansiCodePage, TextCapacity capacity = {},
                            const BeforeRead& beforeRead = {});

// "Soubor „<full path>“ se nepodařilo načíst: " and `reason`.
std::u16string LoadFailureMessage(const std::string& name, std::u16string_view reason);

// The refusal of a file that is not a regular one; `kind` names what it is
// ("pojmenovaná roura (FIFO)").
std::u16string NotARegularFileMessage(const std::string& name, std::u16string_view kind);

std::u16string ChangedWhileReadingMessage(const std::string& name);

// A system message as it goes into an error message: without its trailing
// blanks, control characters (C0, DEL, C1) and full stops.
std::u16string WithoutTrailingBlanksAndStops(std::u16string message);

// The system's own text for `error`: an errno value, on Windows a system
// error code (GetLastError).
std::u16string SystemErrorMessage(int error);

// "Cannot open file "<full path>". <system message>", the system's message for
// `error` trimmed as above.
std::u16string OpenErrorMessage(const std::string& name, int error);
