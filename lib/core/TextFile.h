#pragma once

#include <string>
#include <vector>

class AnsiCodePageTable;

// Reads the whole file `name`, resolved against the working directory,
// read-only and never creating it; the file is closed again on every path.
// Raises EFOpenError when the file cannot be opened or read.
std::vector<unsigned char> ReadWholeFile(const std::string& name);

// The file's text as a memo shows it (see DecodeTextFile), with the bytes
// that carry no byte-order mark read in `ansiCodePage`.
std::u16string LoadTextFile(const std::string& name, const AnsiCodePageTable& ansiCodePage);

// A system message as it goes into an error message: without its trailing
// blanks, control characters (C0, DEL, C1) and full stops.
std::u16string WithoutTrailingBlanksAndStops(std::u16string message);

// "Cannot open file "<full path>". <system message>", the system's message for
// `error` trimmed as above.
std::u16string OpenErrorMessage(const std::string& name, int error);
