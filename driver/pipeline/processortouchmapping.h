#pragma once

#include "touchoutput/touchoutputmapping.h"

struct Config;

// The active calibration of a settings record as the touch outputs use it:
// calibrated units by location_way (0 projective, 1 piecewise, else (0, 0))
// and primary-screen pixels from those. Reads the record's snapshots, so it
// may be used on the processing thread while a calibration is replaced.
class ProcessorTouchMapping : public TouchOutputMapping
{
public:
    // Maps with config; null means the process-wide record.
    explicit ProcessorTouchMapping(const Config *config = nullptr)
        : m_config(config)
    {
    }

    void toCalibrated(double x, double y, double *cx, double *cy) const override;
    void toScreen(double x, double y, double *sx, double *sy) const override;

private:
    const Config *config() const;

    const Config *m_config;
};
