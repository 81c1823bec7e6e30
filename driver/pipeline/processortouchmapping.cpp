/*
 * Maps device coordinates through the record given to the constructor, or through g_config when
 * that was null. The record is looked up on each call; with neither present, both outputs are 0.
 */
#include "pipeline/processortouchmapping.h"

#include "calibration/calibration.h"
#include "settings/config.h"

const Config *ProcessorTouchMapping::config() const
{
    return m_config ? m_config : g_config;
}

void ProcessorTouchMapping::toCalibrated(double x, double y, double *cx, double *cy) const
{
    if (const Config *c = config())
        Calibration::mapToCalibrated(*c, x, y);
    else
        x = y = 0.0;
    *cx = x;
    *cy = y;
}

void ProcessorTouchMapping::toScreen(double x, double y, double *sx, double *sy) const
{
    if (const Config *c = config())
        Calibration::mapDeviceToScreen(*c, x, y);
    else
        x = y = 0.0;
    *sx = x;
    *sy = y;
}
