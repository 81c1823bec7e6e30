#pragma once

// The calibration as touch output needs it. The processing thread hands in
// one backed by the active calibration; tests hand in a plain linear one.
class TouchOutputMapping
{
public:
    virtual ~TouchOutputMapping() = default;

    // Device units to calibrated units (0..32767 across the primary screen
    // when inside the calibrated area; not clamped).
    virtual void toCalibrated(double x, double y, double *cx, double *cy) const = 0;

    // Device units to primary-screen pixels (not clamped).
    virtual void toScreen(double x, double y, double *sx, double *sy) const = 0;
};
