/*
 * Turns sampled touch points into eight coefficients that map device units to calibrated units,
 * and applies the published set to live points. A calibration run pairs four corner samples with
 * their targets, solves an 8 by 8 linear system, checks the shape of the result, and only then
 * publishes it in the Config record and saves it. Mapping reads that record back, projects the
 * point and scales it to pixels. The edge-shortcut strips follow the same publish and save path
 * but need no solving. The defaults are built from the frame size in g_deviceInfo, so that must be
 * known first.
 */
#include "calibration/calibration.h"

#include "calibration/calibrationgrid.h"
#include "settings/config.h"
#include "device/deviceinfo.h"

#include <QDebug>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

int Calibration::solveLinearSystem(double **rows, double *rhs, double *out, int n)
{
    for (int j = 0; j < n; ++j) {
        int pivotRow = j;
        // Starting below zero means even a column of zeros selects row j, while a NaN is never
        // selected because its comparison is false.
        double best = -1.0;
        for (int r = j; r < n; ++r) {
            const double v = std::fabs(rows[r][j]);
            if (v > best) {
                best = v;
                pivotRow = r;
            }
        }
        if (pivotRow != j) {
            // Columns left of j are already zero in both rows, so the swap can start at j.
            for (int c = j; c < n; ++c)
                std::swap(rows[j][c], rows[pivotRow][c]);
            std::swap(rhs[j], rhs[pivotRow]);
        }

        // The pivot is copied first because the loop below overwrites rows[j][j], turning it into
        // 1.
        const double pivot = rows[j][j];
        rhs[j] /= pivot;
        for (int c = n - 1; c >= j; --c)
            rows[j][c] /= pivot;

        for (int l = j + 1; l < n; ++l) {
            const double factor = rows[l][j];
            rhs[l] -= factor * rhs[j];
            // This has to run from right to left: rows[l][j] is read again at each step and
            // becomes zero only when c reaches j. Running upwards would clear the factor first and
            // leave the rest of the row unreduced.
            for (int c = n - 1; c >= j; --c)
                rows[l][c] -= rows[j][c] * rows[l][j];
        }
    }
    // The diagonal is 1 by now, so no division is needed. The last unknown comes straight from
    // rhs, and each earlier one subtracts the terms already solved.
    for (int i = n - 1; i >= 0; --i) {
        double sum = 0.0;
        for (int k = i + 1; k < n; ++k)
            sum += rows[i][k] * out[k];
        out[i] = rhs[i] - sum;
    }
    return n;
}

bool Calibration::solveProjective(const QPointF device[4], const QPointF target[4], LocatorCoefficients *out)
{
    // Rows 0 to 3 hold the X equations and rows 4 to 7 the Y equations, with the unknowns in the
    // order a..h.
    double m[8][8];
    double rhs[8];
    double *rows[8];
    for (int k = 0; k < 4; ++k) {
        const double dx = device[k].x();
        const double dy = device[k].y();
        const double tx = target[k].x();
        const double ty = target[k].y();
        // Multiplying X = (a·x + b·y + e) / den by den makes the equation linear: a·x + b·y + e -
        // X·x·g - X·y·h = X. For device (100, 50) and target (1000, 2000) the top row is 100, 50,
        // 0, 0, 1, 0, -100000, -50000 with right side 1000.
        const double top[8] = {dx, dy, 0, 0, 1, 0, -tx * dx, -tx * dy};
        const double bottom[8] = {0, 0, dx, dy, 0, 1, -ty * dx, -ty * dy};
        for (int c = 0; c < 8; ++c) {
            m[k][c] = top[c];
            m[k + 4][c] = bottom[c];
        }
        rhs[k] = tx;
        rhs[k + 4] = ty;
    }
    for (int r = 0; r < 8; ++r)
        rows[r] = m[r];

    double solution[8];
    solveLinearSystem(rows, rhs, solution, 8);
    // The narrowed values are tested in a local copy, so a double too large for a float is caught
    // too and *out changes only on success.
    LocatorCoefficients result;
    for (int i = 0; i < 8; ++i)
        result.v[i] = static_cast<float>(solution[i]);
    // A singular system (two targets sampled at one device point, a zero
    // screen or device size) shows here as inf or NaN.
    if (!result.isFinite())
        return false;
    *out = result;
    return true;
}

namespace {

// Twice the signed area of the triangle a, b, c: positive when it turns
// clockwise on a y-down screen.
double turn(const QPointF &a, const QPointF &b, const QPointF &c)
{
    // For (0, 0), (10, 0), (10, 10) this is 10·10 - 0·0 = 100, a clockwise turn. Three points on
    // one line, or two equal neighbours, give 0.
    return (b.x() - a.x()) * (c.y() - b.y()) - (b.y() - a.y()) * (c.x() - b.x());
}

// The quadrilateral's turn direction when it is convex (+1 or -1), else 0.
int convexTurn(const QPointF p[4])
{
    // Zero means no turn has been seen yet. After that, each corner must turn the same way, which
    // rejects dents and crossed outlines; a NaN turn counts as 0 and is rejected as well.
    int sign = 0;
    for (int k = 0; k < 4; ++k) {
        const double t = turn(p[k], p[(k + 1) % 4], p[(k + 2) % 4]);
        const int s = t > 0 ? 1 : (t < 0 ? -1 : 0);
        if (s == 0 || (sign != 0 && s != sign))
            return 0;
        sign = s;
    }
    return sign;
}

// Shoelace formula. The sign is dropped, so both turn directions give the same area: a 10 by 10
// square sums to 200 and yields 100.
double area(const QPointF p[4])
{
    double twice = 0;
    for (int k = 0; k < 4; ++k)
        twice += p[k].x() * p[(k + 1) % 4].y() - p[(k + 1) % 4].x() * p[k].y();
    return std::fabs(twice) * 0.5;
}

// The same denominator that project() divides by, widened to double before multiplying so that the
// sign tested here is the sign used there.
double denominator(const LocatorCoefficients &c, double x, double y)
{
    return double(c.v[6]) * x + double(c.v[7]) * y + 1.0;
}

} // namespace

// The comparisons against den and the target miss are written negated, as !(den > 0), so that a
// NaN fails the check instead of slipping through.
bool Calibration::isWellConditioned(const QPointF device[4], const QPointF target[4], const LocatorCoefficients &solved,
                                    const QVector<QPointF> &mapped)
{
    const int targetTurn = convexTurn(target);
    if (targetTurn == 0 || convexTurn(device) != targetTurn)
        return false;
    // With its last coefficient fixed at 1 the denominator is 1 at the
    // device origin, so a set that maps an area far from the origin may have
    // it negative all over that area: the same map. What matters is that it
    // keeps one sign: where it passes zero the map tears apart.
    const double sign = denominator(solved, device[0].x(), device[0].y()) < 0 ? -1.0 : 1.0;
    // These starting values are replaced by the first denominator, and both end up positive
    // because the loop leaves on anything else.
    double lowest = std::numeric_limits<double>::max();
    double highest = 0;
    for (int k = 0; k < 4; ++k) {
        const double den = sign * denominator(solved, device[k].x(), device[k].y());
        if (!(den > 0))
            return false;
        lowest = std::min(lowest, den);
        highest = std::max(highest, den);
    }
    // Written as a product to avoid a division. With a lowest denominator of 0.5, a highest of 1.9
    // passes and 2.1 fails.
    if (highest > MaxPerspective * lowest)
        return false;
    // An empty list, which frameCorners() gives for an unknown frame size, passes here without a
    // test.
    for (const QPointF &p : mapped) {
        if (!(sign * denominator(solved, p.x(), p.y()) > 0))
            return false;
    }
    // The coefficients are kept in single precision; a set that no longer
    // takes its own samples onto their targets is of no use.
    for (int k = 0; k < 4; ++k) {
        // Copies are needed because project() overwrites its arguments. A miss of 16 calibrated
        // units is a little under one pixel on a screen 1920 pixels wide.
        double x = device[k].x(), y = device[k].y();
        project(solved.v, x, y);
        if (!(std::fabs(x - target[k].x()) <= MaxTargetMiss && std::fabs(y - target[k].y()) <= MaxTargetMiss))
            return false;
    }
    const double lx = g_deviceInfo.logicalMaxX;
    const double ly = g_deviceInfo.logicalMaxY;
    if (lx > 0 && ly > 0) {
        // Both areas become shares of their own full surface, so different units can be compared.
        // Targets covering 0.64 of the screen need device points covering at least 0.01 of the
        // frame.
        const double deviceShare = area(device) / (lx * ly);
        const double targetShare = area(target) / (kCalibratedMax * kCalibratedMax);
        if (deviceShare * MinAreaShare < targetShare)
            return false;
    }
    return true;
}

QVector<QPointF> Calibration::frameCorners()
{
    const double lx = g_deviceInfo.logicalMaxX;
    const double ly = g_deviceInfo.logicalMaxY;
    if (!(lx > 0 && ly > 0))
        return {};
    return {QPointF(0, 0), QPointF(lx, 0), QPointF(lx, ly), QPointF(0, ly)};
}

void Calibration::screenTargets(int screenWidth, int screenHeight, QPointF target[4])
{
    // The floating-point 100.0 keeps this from being an integer division. For a width of 1920 the
    // inset is 100 / 1920 · 32767, about 1707 calibrated units.
    const double tx = 100.0 / screenWidth * kCalibratedMax;
    const double ty = 100.0 / screenHeight * kCalibratedMax;
    target[0] = QPointF(tx, ty);
    target[1] = QPointF(kCalibratedMax - tx, ty);
    target[2] = QPointF(kCalibratedMax - tx, kCalibratedMax - ty);
    target[3] = QPointF(tx, kCalibratedMax - ty);
}

bool Calibration::cornerSamples(int points, int index[4])
{
    // Each row holds the number of targets, then zero-based sample indexes in the corner order of
    // screenTargets(): top-left, top-right, bottom-right, bottom-left. For 9 targets in three
    // rows, 2 ends the first row, 8 ends the last and 6 starts it. In the 20-target row the bottom
    // right comes before the bottom left.
    static const int table[][5] = {
        {4, 0, 1, 2, 3},
        {9, 0, 2, 8, 6},
        {12, 0, 3, 11, 8},
        {15, 0, 4, 14, 10},
        // The 16-target serpentine: targets 1, 4, 13 and 16.
        {16, 0, 3, 12, 15},
        {20, 0, 4, 15, 19},
    };
    for (const auto &row : table) {
        if (row[0] == points) {
            for (int k = 0; k < 4; ++k)
                index[k] = row[k + 1];
            return true;
        }
    }
    return false;
}

// Every failure returns before Config is touched, so the calibration in use stays in force.
bool Calibration::computeScreenCalibration(Config &config, const QVector<QPointF> &samples)
{
    qDebug("Debug: Calculate screen locator data");
    const int points = config.locate_screen_points;
    int index[4];
    if (!cornerSamples(points, index)) {
        qCritical("Critical: No corner targets for %d calibration points, calibration kept", points);
        return false;
    }
    QPointF device[4];
    QPointF target[4];
    screenTargets(config.screenWidth, config.screenHeight, target);
    for (int k = 0; k < 4; ++k) {
        // Only the four corner samples are used; this checks the ones actually needed and ignores
        // any extras.
        if (index[k] >= samples.size()) {
            qCritical("Critical: Only %d calibration samples, calibration kept", int(samples.size()));
            return false;
        }
        device[k] = samples.at(index[k]);
        // The 16-target layout has no targets at the 100-pixel corners: its
        // corner targets are compared against their own positions.
        if (points == 16)
            target[k] = QPointF(config.locate16Points[index[k]][0] * kCalibratedMax,
                                config.locate16Points[index[k]][1] * kCalibratedMax);
    }
    LocatorCoefficients solved;
    if (!solveProjective(device, target, &solved)) {
        qCritical("Critical: Screen calibration has no solution, calibration kept");
        return false;
    }
    // One coefficient set serves the whole frame, so the denominator is checked out to the frame
    // corners, beyond the sampled points.
    if (!isWellConditioned(device, target, solved, frameCorners())) {
        qCritical("Critical: Screen calibration is out of shape, calibration kept");
        return false;
    }
    config.setLocatorData(solved);
    config.saveCheckData();
    return true;
}

// Acts only on an all-zero set, so an existing calibration is never replaced. False can therefore
// mean that there was nothing to do, as well as a failed solve.
bool Calibration::computeDefaultCalibration(Config &config)
{
    if (!config.locatorData()->isZero())
        return false;
    // The device points are inset by the same fraction of the frame as the targets are of the
    // screen, so the solution is plain scaling. With a frame width of 10000 and a screen width of
    // 1920, device x 520.8 goes to about 1707, which is 520.8 · 32767 / 10000.
    const double ex = 100.0 / config.screenWidth;
    const double ey = 100.0 / config.screenHeight;
    const double lx = g_deviceInfo.logicalMaxX;
    const double ly = g_deviceInfo.logicalMaxY;
    const QPointF points[4] = {
        QPointF(lx * ex, ly * ey),
        QPointF(lx * (1 - ex), ly * ey),
        QPointF(lx * (1 - ex), ly * (1 - ey)),
        QPointF(lx * ex, ly * (1 - ey)),
    };
    QPointF target[4];
    screenTargets(config.screenWidth, config.screenHeight, target);
    LocatorCoefficients solved;
    if (!solveProjective(points, target, &solved)) {
        qCritical("Critical: Default calibration has no solution for device size %d x %d", int(lx), int(ly));
        return false;
    }
    config.setLocatorData(solved);
    config.saveCheckData();
    return true;
}

// Places one strip against each side edge, centred vertically, unless strips are already set. With
// height 100, gap 20 and 5 shortcuts the total is 600; on a frame 2000 high the strips run from
// 700 to 1300.
bool Calibration::computeDefaultShortcutRects(Config &config)
{
    if (!config.shortcutRects()->isZero())
        return false;
    const double lx = g_deviceInfo.logicalMaxX;
    const double ly = g_deviceInfo.logicalMaxY;
    const double width = config.shortcutWidth;
    const double total = (config.shortcutHeight + config.shortcutGap) * config.shortcut_count;
    const double top = (ly - total) * 0.5;
    const double bottom = (total + ly) * 0.5;
    ShortcutStrips strips;
    const double left[4] = {0.0, top, width, bottom};
    const double right[4] = {lx - width, top, lx, bottom};
    for (int i = 0; i < 4; ++i) {
        strips.left[i] = left[i];
        strips.right[i] = right[i];
    }
    return config.setShortcutRects(strips);
}

bool Calibration::computeShortcutRects(Config &config, const QVector<QPointF> &samples)
{
    qDebug("Debug: Calculate screen locator data");
    if (samples.size() != 4)
        return false;
    // Samples mark shortcut centres, so the strip extends half a shortcut beyond them. Samples 0
    // and 1 give the left strip's top and bottom, 2 and 3 the right strip's. With width 200 and
    // height 100, (300, 500) and (310, 1500) give left 200, top 450, right 410, bottom 1550.
    const double sw = config.shortcutWidth * 0.5;
    const double sh = config.shortcutHeight * 0.5;
    ShortcutStrips strips;
    const double left[4] = {samples[0].x() - sw, samples[0].y() - sh, samples[1].x() + sw, samples[1].y() + sh};
    const double right[4] = {samples[2].x() - sw, samples[2].y() - sh, samples[3].x() + sw, samples[3].y() + sh};
    for (int i = 0; i < 4; ++i) {
        strips.left[i] = left[i];
        strips.right[i] = right[i];
    }
    qDebug("Debug: %f, %f, %f, %f, %f, %f, %f, %f", left[0], left[1], left[2], left[3], right[0], right[1], right[2],
           right[3]);
    // Saving waits until the setter has accepted the strips.
    if (!config.setShortcutRects(strips)) {
        qCritical("Critical: Shortcut calibration is not finite, calibration kept");
        return false;
    }
    config.saveShortcutCheckData();
    return true;
}

bool Calibration::writesToDevice(const DeviceInfo &device)
{
    return device.plugAndPlay && device.canWriteLocator;
}

void Calibration::project(const float c[8], double &x, double &y)
{
    const double den = double(c[6]) * x + double(c[7]) * y + 1.0;
    const double mx = (double(c[0]) * x + double(c[1]) * y + double(c[4])) / den;
    const double my = (double(c[2]) * x + double(c[3]) * y + double(c[5])) / den;
    // Both results are finished before either is stored, since my still needs the original x.
    x = mx;
    y = my;
}

void Calibration::mapToCalibrated(const Config &config, double &x, double &y)
{
    switch (config.location_way.load(std::memory_order_relaxed)) {
    case 0: {
        // Holding the shared pointer keeps this set alive and unchanged for the whole projection,
        // even if a new one is published meanwhile.
        const std::shared_ptr<const LocatorCoefficients> set = config.locatorData();
        project(set->v, x, y);
        break;
    }
    case 1: {
        // The pointer may be null when no geometry has been built; mapComplex() then answers (0,
        // 0).
        const std::shared_ptr<const CellGeometry> geometry = config.cellGeometry();
        CalibrationGrid::mapComplex(geometry.get(), x, y);
        break;
    }
    default:
        x = 0.0;
        y = 0.0;
        break;
    }
    // A point on the vanishing line of a projective set has no image; it
    // must not reach the integer conversions of the outputs.
    if (!std::isfinite(x) || !std::isfinite(y)) {
        x = 0.0;
        y = 0.0;
    }
}

void Calibration::mapDeviceToScreen(const Config &config, double &x, double &y)
{
    mapToCalibrated(config, x, y);
    // Calibrated 16383.5 on a 1920-pixel screen becomes 960, and the full 32767 becomes 1920, one
    // past the last column.
    x = x * config.screenWidth.load(std::memory_order_relaxed) / kCalibratedMax;
    y = y * config.screenHeight.load(std::memory_order_relaxed) / kCalibratedMax;
}

// Dereferences g_config, so the record must exist before the first call.
void mapDeviceToScreen(double &x, double &y)
{
    Calibration::mapDeviceToScreen(*g_config, x, y);
}
