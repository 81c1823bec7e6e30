#pragma once

#include "settings/config.h"
#include "device/touchpacket.h"

#include <initializer_list>

// Packets and settings for driving the processing pipeline by hand.
namespace ProcessorTestSetup {

struct Contact
{
    int state;
    double x;
    double y;
    double width = 0;
    double height = 0;
};

// The contacts in slots 0.., the count set to their number.
inline TouchPacket packetOf(std::initializer_list<Contact> contacts, quint8 flags = 0)
{
    TouchPacket p {};
    int i = 0;
    for (const Contact &c : contacts) {
        p.points[i].state = uint8_t(c.state);
        p.points[i].x = c.x;
        p.points[i].y = c.y;
        p.points[i].width = c.width;
        p.points[i].height = c.height;
        ++i;
    }
    p.count = i;
    p.flags = flags;
    return p;
}

// count slots, every one lifted at (0, 0).
inline TouchPacket lifted(int count = 1)
{
    TouchPacket p {};
    p.count = count;
    return p;
}

// An identity calibration over a 32767-pixel screen, so device units,
// calibrated units and pixels coincide (absolute mouse values are twice
// the device units), with a 10-unit jitter band and 80-unit click
// tolerances. False when the calibration was refused.
inline bool setIdentityEmulation(Config &config)
{
    LocatorCoefficients identity;
    identity.v[0] = 1;
    identity.v[3] = 1;
    config.location_way = 0;
    config.screenWidth = 32767;
    config.screenHeight = 32767;
    config.clickMistakeX = 10;
    config.clickMistakeY = 10;
    config.doubleClickMistakeX = 80;
    config.doubleClickMistakeY = 80;
    config.rightClickMistakeX = 80;
    config.rightClickMistakeY = 80;
    config.double_click_interval = 800;
    config.right_click_interval = 2000;
    config.touch_maxspace_for_roam = 80;
    config.touch_minspace_for_scale = 20;
    config.touch_maxspace_for_scale = 90;
    return config.setLocatorData(identity);
}

} // namespace ProcessorTestSetup
