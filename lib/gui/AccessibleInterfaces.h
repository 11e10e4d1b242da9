#pragma once

// Gives the program's own controls the interfaces that assistive tools meet
// them by: the edit boxes and the text panel as editable texts, the chart as
// a picture with a summary, the progress bar as one that tells readers of
// its value at its own pace, the window and the announcer by their roles.
// Qt finds interfaces by class, and a control built on a bare QWidget would
// be announced as a filler. The application object installs them once.
void InstallAccessibleInterfaces();
