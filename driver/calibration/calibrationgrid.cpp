/*
 * Maps device points through a grid of nine cells, each with its own projective set, and blends
 * neighbouring cells near their shared edges so that the map does not jump there. Calibration
 * solves and checks each cell from 16 samples, then derives the dividing lines and blend bands as
 * one immutable CellGeometry that is published in Config. Mapping takes that geometry, chooses a
 * cell and up to two neighbours for the point, and mixes their results. Cell numbers, line numbers
 * and corner order are shared by the tables and the code, so they must change together.
 */
#include "calibration/calibrationgrid.h"

#include "calibration/calibration.h"

#include <QDebug>

#include <cmath>

// One-based target numbers of each cell's corners, in the order top-left, top-right, bottom-right,
// bottom-left. Targets snake through the grid: 1 to 4 run rightwards, 5 to 8 leftwards, and so on.
// The cells snake too, so cell 3 lies below cell 2 and cell 5 below cell 0.
const int CalibrationGrid::kCellTargets[9][4] = {
    {1, 2, 7, 8},     // top left
    {2, 3, 6, 7},     // top middle
    {3, 4, 5, 6},     // top right
    {6, 5, 12, 11},   // middle right
    {7, 6, 11, 10},   // middle
    {8, 7, 10, 9},    // middle left
    {9, 10, 15, 16},  // bottom left
    {10, 11, 14, 15}, // bottom middle
    {11, 12, 13, 14}, // bottom right
};

namespace {

// Corner coordinates of a cell: TL x, y, TR x, y, BR x, y, BL x, y.
enum { TLx, TLy, TRx, TRy, BRx, BRy, BLx, BLy };

// The cells whose right edge is V0..V5 and whose bottom edge is H0..H5.
const int kVerticalOwner[6] = {0, 1, 5, 4, 6, 7};
// V0 and V1 divide the top row, V2 and V3 the middle, V4 and V5 the bottom. H0 to H2 lie under the
// top row and H3 to H5 under the middle row, from left to right. Rows and columns have separate
// lines because sampled corners need not line up.
const int kHorizontalOwner[6] = {0, 1, 2, 5, 4, 3};

// An inner edge of a cell: the neighbour across it, the line, and whether
// the distance is line - coordinate (+1) or coordinate - line (-1).
struct Edge
{
    int neighbour;
    int line;
    // Chosen so that the distance is positive inside the cell: cell 1 uses x - V0 for its left
    // edge and V1 - x for its right.
    int sign;
};

// Only edges with a neighbour are listed, so there is no blending at the outer border. The counts
// say how many of the two slots are filled.
struct CellEdges
{
    Edge vertical[2];
    int verticalCount;
    Edge horizontal[2];
    int horizontalCount;
};

// In the order the edges are tested.
const CellEdges kEdges[9] = {
    {{{1, 0, +1}}, 1, {{5, 0, +1}}, 1},
    {{{2, 1, +1}, {0, 0, -1}}, 2, {{4, 1, +1}}, 1},
    {{{1, 1, -1}}, 1, {{3, 2, +1}}, 1},
    {{{4, 3, -1}}, 1, {{2, 2, -1}, {8, 5, +1}}, 2},
    {{{5, 2, -1}, {3, 3, +1}}, 2, {{1, 1, -1}, {7, 4, +1}}, 2},
    {{{4, 2, +1}}, 1, {{0, 0, -1}, {6, 3, +1}}, 2},
    {{{7, 4, +1}}, 1, {{5, 3, -1}}, 1},
    {{{8, 5, +1}, {6, 4, -1}}, 2, {{4, 4, -1}}, 1},
    {{{7, 5, -1}}, 1, {{3, 5, -1}}, 1},
};

// Negative infinity and NaN become 0 and positive infinity becomes the maximum, so a point on a
// cell's vanishing line still gives a finite result.
double clampCalibrated(double v)
{
    if (!(v > 0.0)) // also NaN
        return 0.0;
    return v > Calibration::kCalibratedMax ? Calibration::kCalibratedMax : v;
}

double clampTo(double v, double high)
{
    if (!(v > 0.0))
        return 0.0;
    return v > high ? high : v;
}

// Corners and coefficients are both tested because the corners shape the dividing lines while the
// coefficients do the mapping.
bool cellIsFinite(const LocatorCell &cell)
{
    for (double c : cell.corners) {
        if (!std::isfinite(c))
            return false;
    }
    for (float c : cell.coefficients) {
        if (!std::isfinite(c))
            return false;
    }
    return true;
}

} // namespace

// A cell also maps points just outside its samples, in the blend band and towards the frame
// border, so its check covers a larger area. In a rectangular cell 200 wide a corner is 100 from
// the centre and moves to 100 + 200 · CellMargin, adding that share of the width on each side.
QVector<QPointF> CalibrationGrid::cellArea(const QPointF device[4])
{
    QVector<QPointF> area;
    area.reserve(4);
    const QPointF centre = (device[0] + device[1] + device[2] + device[3]) / 4.0;
    for (int i = 0; i < 4; ++i)
        area.append(centre + (device[i] - centre) * (1.0 + 2.0 * CellMargin));
    return area;
}

// Fills a fresh object and returns null on any defect, so a geometry already in use is never
// altered. The cells are copied, and the caller's pointers are needed only during the call.
std::shared_ptr<const CellGeometry> CalibrationGrid::build(const LocatorCell *const *cells, int n)
{
    if (n < 9)
        return nullptr;
    auto g = std::make_shared<CellGeometry>();
    for (int i = 0; i < 9; ++i) {
        if (!cells[i] || !cellIsFinite(*cells[i]))
            return nullptr;
        g->cells[i] = *cells[i];
    }
    bool finite = true;
    for (int i = 0; i < 6; ++i) {
        // Through the owner's top-right R and bottom-right Q.
        const double *c = g->cells[kVerticalOwner[i]].corners;
        // The line is x = vm - vk·y, so an upright edge has slope 0 rather than an infinite one.
        // From R (100, 0) to Q (110, 200), vk is -0.05 and vm is 100, which gives 110 at y = 200.
        // An edge without height divides by zero and is caught by the finite test.
        const double k = (c[TRx] - c[BRx]) / (c[BRy] - c[TRy]);
        g->vk[i] = k;
        g->vm[i] = c[TRx] + c[TRy] * k;
        // Through the owner's bottom-left L and bottom-right Q.
        const double *d = g->cells[kHorizontalOwner[i]].corners;
        // The same form with the axes exchanged: y = hm - hk·x, where a level edge has slope 0.
        const double kh = (d[BLy] - d[BRy]) / (d[BRx] - d[BLx]);
        g->hk[i] = kh;
        g->hm[i] = d[BLy] + d[BLx] * kh;
        finite = finite && std::isfinite(g->vk[i]) && std::isfinite(g->vm[i]) && std::isfinite(g->hk[i])
                 && std::isfinite(g->hm[i]);
    }
    // The band on each side of a line is a sixteenth of the middle cell's size, measured along its
    // top and left edges, and serves all lines. A middle cell 1600 wide gives 100 units on either
    // side.
    const double *middle = g->cells[4].corners;
    g->bandX = (middle[TRx] - middle[TLx]) * 0.0625;
    g->bandY = (middle[BLy] - middle[TLy]) * 0.0625;
    // A zero or negative band would divide by zero or turn the blend
    // weights around.
    if (!finite || !(g->bandX > 0.0) || !(g->bandY > 0.0) || !std::isfinite(g->bandX) || !std::isfinite(g->bandY))
        return nullptr;
    return g;
}

bool CalibrationGrid::buildCellGeometry(Config &config, const LocatorCell *const *cells, int n)
{
    if (n < 9)
        return false;
    // The geometry is complete before it is published, so a reader sees either the old one or the
    // new one, never a mixture.
    std::shared_ptr<const CellGeometry> g = build(cells, n);
    if (!g) {
        qCritical("Critical: Calibration cells are degenerate, the previous geometry is kept");
        return false;
    }
    config.setCellGeometry(std::move(g));
    return true;
}

bool CalibrationGrid::buildCellGeometry(Config &config, const QVector<LocatorCell> &cells)
{
    if (cells.size() < 9)
        return false;
    // The pointers refer into the vector, which stays unchanged until build() has copied the
    // cells. Entries after the ninth are ignored.
    const LocatorCell *first[9];
    for (int i = 0; i < 9; ++i)
        first[i] = &cells.at(i);
    return buildCellGeometry(config, first, 9);
}

CalibrationGrid::Choice CalibrationGrid::choose(const CellGeometry &g, double x, double y)
{
    // Lines may slant, so each is evaluated at the point's own y or x before comparing.
    const double v0 = g.v(0, y), v1 = g.v(1, y), v2 = g.v(2, y), v3 = g.v(3, y), v4 = g.v(4, y), v5 = g.v(5, y);
    const double h0 = g.h(0, x), h1 = g.h(1, x), h2 = g.h(2, x), h3 = g.h(3, x), h4 = g.h(4, x), h5 = g.h(5, x);

    // The first match wins, so a point exactly on a shared line goes to the cell tested earlier.
    // With upright lines at 100 and 200 and level lines at 100 and 200, (150, 250) fails the tests
    // for cells 0 to 6 and lands in 7. Cell 8 also takes whatever no test claims, such as a point
    // in a gap between slanted lines.
    Choice choice;
    if (x <= v0 && y <= h0)
        choice.cell = 0;
    else if (v0 <= x && x <= v1 && y <= h1)
        choice.cell = 1;
    else if (x >= v1 && y <= h2)
        choice.cell = 2;
    else if (x >= v3 && h2 <= y && y <= h5)
        choice.cell = 3;
    else if (v2 <= x && x <= v3 && h1 <= y && y <= h4)
        choice.cell = 4;
    else if (x <= v2 && h0 <= y && y <= h3)
        choice.cell = 5;
    else if (x <= v4 && y >= h3)
        choice.cell = 6;
    else if (v4 <= x && x <= v5 && y >= h4)
        choice.cell = 7;
    else
        choice.cell = 8;

    const double vx[6] = {v0, v1, v2, v3, v4, v5};
    const double hy[6] = {h0, h1, h2, h3, h4, h5};
    const CellEdges &edges = kEdges[choice.cell];
    // At most one neighbour is taken in this direction, the first whose line is within the band.
    for (int i = 0; i < edges.verticalCount; ++i) {
        const Edge &e = edges.vertical[i];
        // With V0 at 1000 and a band of 100, x = 950 in cell 0 gives d = 50 and selects cell 1,
        // while x = 850 gives 150 and selects none. A negative d, possible in a gap, also selects
        // the neighbour.
        const double d = e.sign * (vx[e.line] - x);
        if (d < g.bandX) {
            choice.vertical = e.neighbour;
            choice.dx = d;
            break;
        }
    }
    // Tested independently of the vertical edges, so a point near a cell corner can get both
    // neighbours and is then blended from three cells.
    for (int i = 0; i < edges.horizontalCount; ++i) {
        const Edge &e = edges.horizontal[i];
        const double d = e.sign * (hy[e.line] - y);
        if (d < g.bandY) {
            choice.horizontal = e.neighbour;
            choice.dy = d;
            break;
        }
    }
    return choice;
}

// Clamping happens per cell, before any blending, so one cell's far-off result cannot drag the
// mixture beyond the screen range.
void CalibrationGrid::mapThroughCell(const CellGeometry &g, int k, double &x, double &y)
{
    Calibration::project(g.cells[k].coefficients, x, y);
    x = clampCalibrated(x);
    y = clampCalibrated(y);
}

// Here d is the distance inside cell a. At d = band cell a counts fully, which meets the unblended
// map; on the line both count half, so the result is the same from either side. With band 100 and
// d = 50 the weights are 0.75 and 0.25.
void CalibrationGrid::blendTwoCells(const CellGeometry &g, double d, double band, int a, int b, double &x, double &y)
{
    // Outside the band (a point in a gap between misaligned rows) the
    // weight would extrapolate; it is held to [0, 1].
    const double w = clampTo((d + band) / (2.0 * band), 1.0);
    // Each cell must start from the same device point, and mapThroughCell() overwrites its
    // arguments, hence the copies.
    double ax = x, ay = y, bx = x, by = y;
    mapThroughCell(g, a, ax, ay);
    mapThroughCell(g, b, bx, by);
    x = clampCalibrated(w * ax + (1.0 - w) * bx);
    y = clampCalibrated(w * ay + (1.0 - w) * by);
}

void CalibrationGrid::blendThreeCells(const CellGeometry &g, double dx, double dy, int a, int b, int c, double &x,
                                      double &y)
{
    // Each part is held to 0..0.5, so no weight is negative and the three add up to 1. With bands
    // of 100, dx = 50 and dy = 0 give 0.375 and 0.25: cell a gets 0.625, b 0.125 and c 0.25.
    const double hx = clampTo((dx + g.bandX) / (4.0 * g.bandX), 0.5);
    const double hy = clampTo((dy + g.bandY) / (4.0 * g.bandY), 0.5);
    double ax = x, ay = y, bx = x, by = y, cx = x, cy = y;
    mapThroughCell(g, a, ax, ay);
    mapThroughCell(g, b, bx, by);
    mapThroughCell(g, c, cx, cy);
    x = clampCalibrated((hx + hy) * ax + (0.5 - hx) * bx + (0.5 - hy) * cx);
    y = clampCalibrated((hx + hy) * ay + (0.5 - hx) * by + (0.5 - hy) * cy);
}

void CalibrationGrid::mapComplex(const CellGeometry *g, double &x, double &y)
{
    if (!g) {
        x = 0.0;
        y = 0.0;
        return;
    }
    // The choice is made while x and y are still device units; the calls below replace them with
    // calibrated ones.
    const Choice c = choose(*g, x, y);
    if (c.vertical >= 0 && c.horizontal >= 0)
        blendThreeCells(*g, c.dx, c.dy, c.cell, c.vertical, c.horizontal, x, y);
    else if (c.vertical >= 0)
        blendTwoCells(*g, c.dx, g->bandX, c.cell, c.vertical, x, y);
    else if (c.horizontal >= 0)
        blendTwoCells(*g, c.dy, g->bandY, c.cell, c.horizontal, x, y);
    else
        mapThroughCell(*g, c.cell, x, y);
}

// Samples must be in target order, 1 to 16, and any beyond that are ignored. One bad cell abandons
// the whole run, because cells from different runs would not share corners.
bool CalibrationGrid::computeComplexCalibration(Config &config, const QVector<QPointF> &samples)
{
    if (samples.size() < 16) {
        qCritical("Critical: Only %d calibration samples for 16 targets, calibration kept", int(samples.size()));
        return false;
    }
    QVector<LocatorCell> cells;
    cells.reserve(9);
    for (int k = 0; k < 9; ++k) {
        QPointF device[4];
        QPointF target[4];
        for (int i = 0; i < 4; ++i) {
            // Target numbers start at 1 and samples at 0: cell 4 with targets 7, 6, 11, 10 reads
            // samples 6, 5, 10, 9.
            const int t = kCellTargets[k][i] - 1;
            device[i] = samples.at(t);
            target[i] = QPointF(config.locate16Points[t][0] * Calibration::kCalibratedMax,
                                config.locate16Points[t][1] * Calibration::kCalibratedMax);
        }
        LocatorCoefficients solved;
        if (!Calibration::solveProjective(device, target, &solved)) {
            qCritical("Critical: Calibration cell %d has no solution, calibration kept", k);
            return false;
        }
        // Checked over the cell's own enlarged area rather than the frame, since other cells
        // handle the rest.
        if (!Calibration::isWellConditioned(device, target, solved, cellArea(device))) {
            qCritical("Critical: Calibration cell %d is out of shape, calibration kept", k);
            return false;
        }
        LocatorCell cell;
        for (int i = 0; i < 4; ++i) {
            // Packs x and y alternately, the layout that the TLx to BLy indexes in build() rely
            // on.
            cell.corners[2 * i] = device[i].x();
            cell.corners[2 * i + 1] = device[i].y();
        }
        for (int i = 0; i < 8; ++i)
            cell.coefficients[i] = solved.v[i];
        const double *p = cell.corners;
        const float *c = cell.coefficients;
        qDebug("Debug: Locator data info %f %f %f %f %f %f %f %f, %f %f %f %f %f %f %f %f", p[0], p[1], p[2], p[3],
               p[4], p[5], p[6], p[7], double(c[0]), double(c[1]), double(c[2]), double(c[3]), double(c[4]),
               double(c[5]), double(c[6]), double(c[7]));
        cells.append(cell);
    }
    // The geometry is checked before anything is replaced: cells whose
    // lines cross would map every touch to the corner after a restart.
    if (!buildCellGeometry(config, cells))
        return false;
    config.setLocatorCells(cells);
    config.saveComplexCheckData();
    return true;
}

bool buildCellGeometry(const LocatorCell *const *cells, int n)
{
    return CalibrationGrid::buildCellGeometry(*g_config, cells, n);
}

// Adapts a contiguous array to the pointer form. The caller vouches for n; only the first nine
// cells are read.
bool buildCellGeometry(const LocatorCell *cells, int n)
{
    if (!cells || n < 9)
        return false;
    const LocatorCell *first[9];
    for (int i = 0; i < 9; ++i)
        first[i] = cells + i;
    return CalibrationGrid::buildCellGeometry(*g_config, first, 9);
}

void mapComplex(double &x, double &y)
{
    // The local shared pointer keeps the geometry alive until the mapping is done, even if
    // calibration replaces it meanwhile.
    const std::shared_ptr<const CellGeometry> g = g_config->cellGeometry();
    CalibrationGrid::mapComplex(g.get(), x, y);
}
