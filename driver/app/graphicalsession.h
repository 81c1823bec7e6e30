#pragma once

class QString;

// What the program needs of the desktop before its QApplication exists:
// a display to talk to, and the desktop's scaling followed so that a board
// at 200 % shows the dialogs at twice the size rather than half-usable.
class GraphicalSession
{
public:
    // The plain line printed when there is no display.
    static const char *missingMessage();

    // False when neither a platform is chosen (QT_QPA_PLATFORM) nor an X11
    // or Wayland display is set: starting Qt would only abort.
    static bool isAvailable();

    // Application attributes that must be set before the QApplication:
    // follow the desktop's scale factor and use sharp pictures with it.
    static void prepareScaling();

    // Between these two calls a fatal Qt message (the display cannot be
    // opened) prints missingMessage() and ends the program with status 1
    // instead of Qt's abort.
    static void guardStart();
    static void endGuard();
};
