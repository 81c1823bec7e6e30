/*
 * Setting up either output ends in the same step, which records success or failure in the settings
 * and in the mouse mode flag, so the two agree afterwards.
 */
#include "touchoutput/touchoutputsetup.h"

#include "settings/config.h"
#include "touchoutput/touchinjector.h"
#include "touchoutput/virtualdrivercommunicator.h"

#include <QtDebug>

#include <cerrno>

// Success keeps the configured choice between touch and mouse; failure overrides it with touch off
// and mouse on.
void TouchOutputSetup::apply(bool available, Config &config, std::atomic<bool> &mouseMode)
{
    if (available) {
        config.touchOutputAvailable = true;
    } else {
        mouseMode = true;
        config.touchOutputAvailable = false;
        config.enable_screen_touch = false;
        config.enable_usb_mouse = true;
    }
    mouseMode = config.enable_usb_mouse.load();
}

bool TouchOutputSetup::initInjection(TouchInjector *injector, Config &config, std::atomic<bool> &mouseMode)
{
    const bool ok = injector && injector->init();
    if (!ok) {
        // With no injector nothing has set errno, so ENODEV stands in for a stale value.
        const int error = injector ? errno : ENODEV;
        qCritical("Critical: Init touch injection failed: %d", error);
    }
    apply(ok, config, mouseMode);
    return ok;
}

bool TouchOutputSetup::openDigitizer(VirtualDriverCommunicator *digitizer, Config &config, std::atomic<bool> &mouseMode)
{
    const bool ok = digitizer && digitizer->open();
    apply(ok, config, mouseMode);
    return ok;
}

void TouchOutputSetup::setUnavailable(Config &config, std::atomic<bool> &mouseMode, bool mouseOutput)
{
    // The flag only controls the message; the fallback is applied either way.
    if (mouseOutput)
        qDebug("Debug: No touch output on this system, working as a mouse");
    apply(false, config, mouseMode);
}
