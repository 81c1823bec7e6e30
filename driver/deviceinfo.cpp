/*
 * Defines the single device record that all including code shares.
 */
#include "deviceinfo.h"

DeviceInfo g_deviceInfo;
