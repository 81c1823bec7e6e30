#pragma once

#include "calibration/calibration.h"
#include "settings/config.h"

#include <QPointF>
#include <QVector>

#include <initializer_list>

namespace CalibrationTestData {

// A coefficient set a..h from a list.
inline LocatorCoefficients coefficients(std::initializer_list<float> values)
{
    LocatorCoefficients c;
    int i = 0;
    for (float v : values) {
        if (i < 8)
            c.v[i++] = v;
    }
    return c;
}

// The 16 samples of a frame whose device units are calibrated units: each
// lies exactly on its target.
inline QVector<QPointF> identitySamples(const Config &c)
{
    QVector<QPointF> samples;
    for (int i = 0; i < 16; ++i)
        samples << QPointF(c.locate16Points[i][0] * Calibration::kCalibratedMax,
                           c.locate16Points[i][1] * Calibration::kCalibratedMax);
    return samples;
}

} // namespace CalibrationTestData
