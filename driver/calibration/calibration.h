#pragma once

#include <QPointF>
#include <QVector>

struct Config;
struct DeviceInfo;
struct LocatorCoefficients;

// The 4-point projective calibration, the edge-shortcut strips and the
// mapping from device units to the screen.
//
// Device units run from 0 to the frame's logical maximum; calibrated units
// from 0 to 32767 across the primary screen on both axes. A set of eight
// coefficients a..h maps a device point (x, y) with den = g·x + h·y + 1 to
// X = (a·x + b·y + e) / den and Y = (c·x + d·y + f) / den.
class Calibration
{
public:
    static constexpr double kCalibratedMax = 32767.0;

    // Gaussian elimination with partial pivoting (only a strictly larger
    // value replaces the best, so ties keep the upper row) and back
    // substitution. Changes rows and rhs in place, writes n values and
    // returns n. It does not test for a zero pivot: callers check the result.
    static int solveLinearSystem(double **rows, double *rhs, double *out, int n);

    // Solves the coefficients that take device[k] to target[k], k = 0..3
    // (top-left, top-right, bottom-right, bottom-left). False, with *out
    // untouched, when the system has no finite solution in single precision.
    static bool solveProjective(const QPointF device[4], const QPointF target[4], LocatorCoefficients *out);

    // Whether a solved set is fit to publish. A finite solve can still be
    // useless: targets touched in the wrong order, or two of them at almost
    // one spot, give a map that throws the frame far off the screen. The
    // four device points (in target order) must form a convex quadrilateral
    // turning the same way as the targets; the projective denominator must
    // keep one sign and stay within MaxPerspective between those points,
    // and keep that sign at every point of `mapped`, the corners of the
    // device area the set will map (the denominator is linear, so keeping
    // its sign at the corners of a convex area keeps it all over); the
    // single-precision set must take each point within MaxTargetMiss of its
    // target; and when the frame's size is known (g_deviceInfo), the points
    // must cover at least 1/MinAreaShare of the share of the frame that the
    // targets cover of the screen.
    static constexpr double MaxPerspective = 4.0;
    static constexpr double MaxTargetMiss = 16.0;
    static constexpr double MinAreaShare = 64.0;
    static bool isWellConditioned(const QPointF device[4], const QPointF target[4], const LocatorCoefficients &solved,
                                  const QVector<QPointF> &mapped);

    // The corners of the whole frame, which a 4-point set maps; none while
    // the frame's size is unknown (g_deviceInfo).
    static QVector<QPointF> frameCorners();

    // The four calibrated targets 100 pixels in from each screen corner.
    static void screenTargets(int screenWidth, int screenHeight, QPointF target[4]);

    // The sample indexes of the four corner targets of a screen calibration
    // with `points` targets; false when the layout has none.
    static bool cornerSamples(int points, int index[4]);

    // The calibration steps run on the GUI thread and take the device's
    // size from g_deviceInfo. Each returns true when it
    // published a new set; the caller then sends it to the device when
    // writesToDevice() allows.
    static bool computeScreenCalibration(Config &config, const QVector<QPointF> &samples);
    static bool computeDefaultCalibration(Config &config);
    static bool computeDefaultShortcutRects(Config &config);
    static bool computeShortcutRects(Config &config, const QVector<QPointF> &samples);
    static bool writesToDevice(const DeviceInfo &device);

    // Device units to calibrated units by location_way: 0 projective (not
    // clamped), 1 piecewise (clamped), anything else (0, 0). Never returns a
    // non-finite value.
    static void mapToCalibrated(const Config &config, double &x, double &y);
    // Device units to primary-screen pixels, not clamped or rounded.
    static void mapDeviceToScreen(const Config &config, double &x, double &y);
    // The projective map of one coefficient set, every step in double.
    static void project(const float c[8], double &x, double &y);
};

// The mapping on the process-wide record.
void mapDeviceToScreen(double &x, double &y);
