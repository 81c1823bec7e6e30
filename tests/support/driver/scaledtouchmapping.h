#pragma once

#include "touchoutput/touchoutputmapping.h"

// A calibration that only scales: calibrated = device × calibratedScale,
// pixels = device × pixelScale, on both axes.
class ScaledTouchMapping : public TouchOutputMapping
{
public:
    ScaledTouchMapping(double calibratedScale, double pixelScale)
        : m_calibrated(calibratedScale)
        , m_pixels(pixelScale)
    {
    }

    void toCalibrated(double x, double y, double *cx, double *cy) const override
    {
        *cx = x * m_calibrated;
        *cy = y * m_calibrated;
    }
    void toScreen(double x, double y, double *sx, double *sy) const override
    {
        *sx = x * m_pixels;
        *sy = y * m_pixels;
    }

private:
    double m_calibrated;
    double m_pixels;
};
