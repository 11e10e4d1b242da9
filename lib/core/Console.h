#pragma once

#include <string>
#include <string_view>
#include <vector>

// The program's arguments, without its own name, in UTF-8. On Windows they
// come from the command line Windows keeps in UTF-16: argv holds them in the
// ANSI code page, which lacks whatever letters the user's region does not use.
std::vector<std::string> ProgramArguments(int argc, char* argv[]);

enum class StandardStream { Output, Error };

// Writes UTF-8 `text` to standard output or error in the form its reader
// shows: UTF-8 to a Unix terminal, file or pipe; UTF-16 to a Windows console
// (through WriteConsoleW, whatever its code page); and to a file or pipe on
// Windows, text in the console's code page, which `type`, `more` and `findstr`
// in that console read. A window program started from a console writes into
// that console. False where there is no such place: a window program started
// from Explorer or the Start menu.
bool WriteStandard(StandardStream stream, std::string_view text);

// Where the text cannot be written (see WriteStandard), Windows shows it in a
// message box, an error with the error icon.
void TellUser(StandardStream stream, std::string_view text);

#ifdef _WIN32
// UTF-8 `text` in Windows code page `codePage`, a letter the page lacks by the
// closest one it has ("ř" becomes "r" in code page 437), else "?".
std::string ToCodePage(std::string_view text, unsigned codePage);
#endif
