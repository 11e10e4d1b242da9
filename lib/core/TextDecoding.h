#pragma once

#include <span>
#include <string>
#include <string_view>

class AnsiCodePageTable;

// The text of a file's bytes as a memo shows it. The byte-order mark, tested
// in the order UTF-8, UTF-16 LE, UTF-16 BE, chooses the encoding and is
// skipped; without one the bytes are read in the ANSI code page. UTF-8 is strict:
// one invalid sequence gives an empty text. The text ends at its first NUL,
// and every lone CR and lone LF becomes CR LF.
std::u16string DecodeTextFile(std::span<const unsigned char> bytes, const AnsiCodePageTable& ansiCodePage);

// Makes every line break CR LF: CR LF stays, a lone CR or LF becomes CR LF, so
// LF CR gives two breaks.
std::u16string NormaliseLineBreaks(std::u16string text);
