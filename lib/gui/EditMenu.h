#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPoint;

// An edit's context menu as Qt's own has it (the same entries, names, texts
// and shortcuts), built without asking the clipboard's holder whether it
// has text: Qt's asks once or more and waits on a holder that never answers
// (see PastedText). Its Paste runs `paste`. Where reading the clipboard does
// not wait, or the edit takes no paste, it is Qt's own.
QMenu* NewEditMenu(QLineEdit* edit, std::function<void()> paste);
QMenu* NewEditMenu(QPlainTextEdit* edit, const QPoint& at, std::function<void()> paste);
