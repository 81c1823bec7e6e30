#pragma once

#include "core_global.h"

#include <QPointF>

#include <vector>

// Least-squares fits of a smart-pen stroke, which the recogniser judges its
// shapes by. A hand rounds corners, bows sides and trembles, and a pen
// sampled at 100-200 Hz bunches its points where it slows down: the fits
// look at the stroke resampled evenly along its length, so that every stretch
// counts by its length, not by how long the pen took over it. Coordinates
// are expected within 1e15 of each other (recognizeShape() leaves larger
// strokes as drawn), where squared lengths stay finite.
namespace StrokeFit {

using Points = std::vector<QPointF>;

// Points spread evenly along points[first..last] (both included), and for
// each the index of the stroke point where its stretch begins: `count` of
// them, or fewer where they would lie closer than `minSpacing` (but at
// least 3), so that a small stroke's tremor does not pass for its shape.
struct EvenPoints
{
    Points points;
    std::vector<int> from;
    double spacing = 0.0; // length between neighbours
};
CORE_EXPORT EvenPoints resample(const Points &points, int first, int last, int count, double minSpacing = 0.0);
// Total length of the even points.
inline double lengthOf(const EvenPoints &even)
{
    return even.points.size() > 1 ? even.spacing * double(even.points.size() - 1) : 0.0;
}

// The polyline of a given number of pieces, with its corners at even points,
// that lies closest to them: the corners (indices into the even points, the
// two ends included), the root mean square distance of the even points
// from the piece they belong to, overall and for each piece. A piece may
// not double back on itself: a stretch that runs out and back along one
// line is two pieces.
struct PolylineFit
{
    std::vector<int> corners;
    std::vector<double> pieceRms;
    double rms = 0.0;
    bool valid() const { return !corners.empty(); }
};
// Best fits of 1 to maxPieces pieces; fits[k - 1] has k pieces and is
// invalid where the points cannot be split that way.
CORE_EXPORT std::vector<PolylineFit> fitPolylines(const Points &p, int maxPieces);

// The line that fits points[first..last] best, every stretch weighted by
// its length, leaving out `trim` of the length at either end (where a hand
// rounds its corners).
struct LineFit
{
    QPointF point;       // on the line
    QPointF direction;   // unit, from the first point toward the last
    double rms = 0.0;    // of the kept stretches' distances from the line
    double length = 0.0; // of the kept stretches
    bool valid = false;  // false when what is kept is too short to tell
};
CORE_EXPORT LineFit fitLine(const Points &points, int first, int last, double trim);

// Circle nearest the points in the algebraic sense; rms is their root mean
// square distance from it. Not valid for collinear points.
struct CircleFit
{
    QPointF centre;
    double radius = 0.0;
    double rms = 0.0;
    bool valid = false;
};
CORE_EXPORT CircleFit fitCircle(const Points &p);

// Root mean square distance of the points from the ellipse that fits them
// best (a general conic, approximately measured); negative when no ellipse
// fits, as for a line, a hyperbola or too few points.
CORE_EXPORT double ellipseResidual(const Points &p);

} // namespace StrokeFit
