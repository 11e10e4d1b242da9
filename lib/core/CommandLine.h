#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the process was given to show a window on: the values of DISPLAY,
// WAYLAND_DISPLAY and QT_QPA_PLATFORM, empty where unset.
struct DisplayEnvironment {
    std::string x11Display;
    std::string waylandDisplay;
    std::string platform;
};

DisplayEnvironment DisplayEnvironmentOfProcess();

// Whether Qt has anything to open a window on. A platform named outright that
// needs no display server (offscreen, vnc, eglfs...) has; X11 and Wayland
// need their display.
bool HasDisplay(const DisplayEnvironment& environment);

// The answer to the command line, given before any window system is touched:
// either start the window, or print and exit with `exitCode`.
struct StartAnswer {
    bool startWindow = false;
    int exitCode = 0;
    std::string standardOutput;
    std::string standardError;
};

// Whose ways the help describes: a Unix terminal's, or those of a Windows
// console, where "/?" asks for help and files lie in folders.
enum class Conventions { Unix, Windows };

// The conventions of the system the program was built for.
Conventions ConventionsOfPlatform();

// `arguments` without the program's own name.
StartAnswer AnswerCommandLine(const std::vector<std::string_view>& arguments, const DisplayEnvironment& environment,
                              std::string_view version, Conventions conventions = Conventions::Unix);

// The answer to this process's own command line, in this process's
// environment and with the platform's conventions: what both the window
// program and the Windows console side start with.
StartAnswer AnswerProcessCommandLine(int argc, char* argv[], std::string_view version);

// The value of QT_QPA_PLATFORM to start Qt with on Windows: Qt's Windows
// platform drawing text through its FreeType engine, unless `platform` (the
// user's value) names another platform or a font engine of its own choosing.
std::string PlatformWithFontEngine(std::string_view platform);
