#pragma once

#include <string>
#include <vector>

// Reads the whole file `name` (resolved against the working directory),
// read-only and never creating it. Raises EFOpenError when it cannot be opened.
std::vector<unsigned char> ReadWholeFile(const std::string& name);

// The text of a file's bytes: the encoding chosen by the byte-order mark,
// line breaks made CR LF.
std::u16string DecodeTextFile(const std::vector<unsigned char>& bytes);
