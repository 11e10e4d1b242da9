#pragma once

#include <QString>

// The face the window is laid out in: Tahoma at 8 points. The program carries
// a metric-compatible face of its own, so captions measure the same on every
// machine, whatever fonts it has.
class DesignFont {
public:
    static QString Family() { return QStringLiteral("Tahoma"); }

    // Registers the built-in faces (on Windows only where the system has no
    // Tahoma); where that fails, lets the narrowest installed sans face stand
    // in, so that no caption runs into its neighbour.
    static void Install();

    // The built-in regular and bold faces; false when either is unusable.
    static bool AddBuiltInFaces();
    // Maps the design family to a substitute that keeps every caption within
    // the space the layout gives it; the one chosen, or empty when none is
    // installed.
    static QString SubstituteNarrowFace();
};
