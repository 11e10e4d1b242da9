#pragma once

#include <cstddef>
#include <limits>
#include <string>

class AnsiCodePageTable;

// What a text may hold once decoded with CR LF line breaks, in UTF-16 code
// units: in all, and on one line (its break not counted).
struct TextCapacity {
    std::size_t total = std::numeric_limits<std::size_t>::max();
    std::size_t line = std::numeric_limits<std::size_t>::max();
};

// The text of the file `name`, resolved against the working directory, as a
// memo shows it (see DecodeTextFile), with the bytes that carry no byte-order
// mark read in `ansiCodePage`. The file is opened read-only, never created,
// and closed again on every path; EFOpenError when it cannot be opened or
// read. It is read in bounded pieces and no further than its text can reach:
// up to its first NUL, and only until what has been read can no longer fit
// `capacity`, which raises EInvalidOperation "Text exceeds memo capacity". So
// an endless or huge file costs neither unbounded time nor memory.
std::u16string LoadTextFile(const std::string& name, const AnsiCodePageTable& ansiCodePage, TextCapacity capacity = {});

// A system message as it goes into an error message: without its trailing
// blanks, control characters (C0, DEL, C1) and full stops.
std::u16string WithoutTrailingBlanksAndStops(std::u16string message);

// "Cannot open file "<full path>". <system message>", the system's message for
// `error` trimmed as above.
std::u16string OpenErrorMessage(const std::string& name, int error);
