#pragma once

#include <QClipboard>
#include <QString>

#include <functional>

class QWidget;

// The text a paste brings, from the clipboard or the primary selection.
//
// Qt asks another X11 program that holds the clipboard on the window's own
// thread and waits up to five seconds for each answer: a holder that never
// answers freezes the window for as long, a context menu asking several
// times the longer. Where another X11 program holds it, the text is asked
// for on a connection of its own and taken as it comes, the window going on
// meanwhile. Elsewhere (the program's own clipboard, Wayland, Windows) Qt
// answers at once, and the edits keep Qt's own routes.
namespace PastedText {

// How long a paste waits for another program's answer, the window going on
// meanwhile; a paste that gets none beeps.
inline constexpr int AnswerMs = 3000;

// Whether reading `mode` would wait on another X11 program: the edits then
// paste through Read rather than through Qt's clipboard.
bool WaitsOnOtherProgram(QClipboard::Mode mode);

// Hands the text of `mode` to `paste` on the window's thread once it has
// come and the input of `into`'s window is not held, unless `into` is gone
// by then. Nothing comes when nobody holds text there; a holder that gives
// no answer in AnswerMs gets a beep, so the paste is not lost unheard.
void Read(QWidget* into, QClipboard::Mode mode, std::function<void(const QString&)> paste);

// Whether a context menu offers Paste: the program's own text, or anyone
// else's, whose formats are not asked (the holder may never tell them).
bool MayPaste(QClipboard::Mode mode);

} // namespace PastedText
