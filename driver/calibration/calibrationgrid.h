#pragma once

#include "settings/config.h"

#include <QPointF>
#include <QVector>

#include <memory>

// The geometry of a 16-point calibration: nine cells in a 3 x 3 grid, the
// lines between them and the width of the blend bands along them. Built
// aside and published whole; never changed afterwards.
//
// Cells are numbered in a serpentine: top row 0, 1, 2; middle row, left to
// right, 5, 4, 3; bottom row 6, 7, 8.
struct CellGeometry
{
    LocatorCell cells[9];
    // Vertical lines x = m - k·y: the right edges of cells 0, 1, 5, 4, 6, 7.
    double vm[6] = {};
    double vk[6] = {};
    // Horizontal lines y = m - k·x: the bottom edges of cells 0, 1, 2, 5, 4, 3.
    double hm[6] = {};
    double hk[6] = {};
    // One sixteenth of the middle cell's width and height, device units.
    double bandX = 0;
    double bandY = 0;

    double v(int i, double y) const { return vm[i] - vk[i] * y; }
    double h(int i, double x) const { return hm[i] - hk[i] * x; }
};

class CalibrationGrid
{
public:
    // The 1-based targets at each cell's corners: top-left, top-right,
    // bottom-right, bottom-left.
    static const int kCellTargets[9][4];

    // How far beyond its quadrilateral a cell's map is judged, as a share
    // of the cell's size on each side. The blend bands reach into the
    // neighbours, an aiming error moves the lines between cells, and the
    // outer cells map the rim out to the screen's edge, which the default
    // targets leave at a quarter of a cell or less.
    static constexpr double CellMargin = 0.5;
    // The corners of the device area a cell maps, from its device corners
    // (TL, TR, BR, BL): its quadrilateral grown by CellMargin on every side.
    // Never the far side of the frame: a cell stretched that far would be
    // judged where it is never used.
    static QVector<QPointF> cellArea(const QPointF device[4]);

    // The geometry of the first nine cells; null when there are fewer, or
    // when a line or band is not finite or a band is not positive.
    static std::shared_ptr<const CellGeometry> build(const LocatorCell *const *cells, int n);

    // Builds the geometry and publishes it on the record. A degenerate one
    // is logged and not published; the old geometry stays.
    static bool buildCellGeometry(Config &config, const LocatorCell *const *cells, int n);
    static bool buildCellGeometry(Config &config, const QVector<LocatorCell> &cells);

    // Which cell maps a device point, and the neighbours it is blended with
    // (-1 for none) at distances dx, dy from the shared edges.
    struct Choice
    {
        int cell = 8;
        int vertical = -1;
        int horizontal = -1;
        double dx = 0;
        double dy = 0;
    };
    static Choice choose(const CellGeometry &g, double x, double y);

    // Device units in, calibrated units (0..32767) out. Without a geometry
    // every point maps to (0, 0).
    static void mapComplex(const CellGeometry *g, double &x, double &y);
    static void mapThroughCell(const CellGeometry &g, int k, double &x, double &y);
    static void blendTwoCells(const CellGeometry &g, double d, double band, int a, int b, double &x, double &y);
    static void blendThreeCells(const CellGeometry &g, double dx, double dy, int a, int b, int c, double &x, double &y);

    // Nine cells from the 16 samples of a screen calibration (sample i is
    // target i + 1), each against its targets' own calibrated positions.
    // When a cell has no finite or no well-conditioned solution, or the
    // cells make no usable geometry (targets touched out of order), nothing
    // changes: no cells, no geometry, no file. Otherwise the cells and
    // their geometry replace the record's and "checkdata_complex" is
    // written; true means the caller may send the cells to the device.
    static bool computeComplexCalibration(Config &config, const QVector<QPointF> &samples);
};

// On the process-wide record; the second form takes an array of n cells.
bool buildCellGeometry(const LocatorCell *const *cells, int n);
bool buildCellGeometry(const LocatorCell *cells, int n);
void mapComplex(double &x, double &y);
