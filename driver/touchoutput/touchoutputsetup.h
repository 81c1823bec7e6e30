#pragma once

#include <atomic>

struct Config;
class TouchInjector;
class VirtualDriverCommunicator;

// The settings that follow from whether a touch output could be set up.
// When none can, the driver works as a mouse: touchOutputAvailable and
// enable_screen_touch are cleared and enable_usb_mouse is set. Either way
// mouseMode (the answer to the application's touch-mode question) then
// takes the value of enable_usb_mouse.
class TouchOutputSetup
{
public:
    // Sets the injector up (in the processing thread's constructor). Returns
    // whether injection is on.
    static bool initInjection(TouchInjector *injector, Config &config, std::atomic<bool> &mouseMode);

    // Opens the digitizer (on the GUI thread at start, before the processing
    // thread runs). Returns whether it opened; only then is it handed to the
    // processing thread.
    static bool openDigitizer(VirtualDriverCommunicator *digitizer, Config &config, std::atomic<bool> &mouseMode);

    // The machine has no touch output. mouseOutput: whether the mouse
    // output is there to work as a mouse (when it is not, whoever found
    // that has said so).
    static void setUnavailable(Config &config, std::atomic<bool> &mouseMode, bool mouseOutput = true);

private:
    static void apply(bool available, Config &config, std::atomic<bool> &mouseMode);
};
