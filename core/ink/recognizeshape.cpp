// Over 800 lines: one recogniser whose merging, fitting and classifying steps share thresholds tuned together in float arithmetic.
#include "ink/recognizeshape.h"

#include "ink/strokefit.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

// Lengths, slopes and turns are single precision on purpose: the thresholds
// below were tuned against float arithmetic, and results near them must come
// out the same way.

namespace ShapeRecognition {

namespace {

constexpr double Pi = 3.141592653589793;

// Beyond this extent squared lengths no longer fit a float; such strokes are
// left as drawn.
constexpr double MaxStrokeExtent = 1e15;

using Segments = std::vector<StrokeSegment>;
using Points = StrokeFit::Points;

QPainterPath pathThrough(std::initializer_list<QPointF> points)
{
    QPainterPath path;
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
    return path;
}

// Same turn about (cx, cy) as the ellipse fitting uses for every step.
inline void turnAbout(QPointF &p, double cx, double cy, float c, float s)
{
    const float dx = float(p.x() - cx);
    const float dy = float(p.y() - cy);
    p.setX(cx + c * dx - s * dy);
    p.setY(cy + s * dx + c * dy);
}

template<typename List>
QRectF pointBounds(const List &points)
{
    double left = points.front().x();
    double right = left;
    double top = points.front().y();
    double bottom = top;
    for (const QPointF &p : points) {
        left = std::min(left, p.x());
        right = std::max(right, p.x());
        top = std::min(top, p.y());
        bottom = std::max(bottom, p.y());
    }
    return QRectF(QPointF(left, top), QPointF(right, bottom));
}

} // namespace

StrokeSegment makeStrokeSegment(const QPointF &a, const QPointF &b)
{
    // Truncated in double: the same as an int cast where that is defined,
    // and still defined for long strokes.
    const double dx = std::trunc(b.x() - a.x());
    const double dy = std::trunc(b.y() - a.y());

    StrokeSegment s;
    s.start = a;
    s.end = b;
    s.length = std::sqrt(float(dx * dx + dy * dy));
    if (dx == 0.0) {
        s.angle = 90.0f;
    } else {
        const float slope = std::atan(float(std::fabs(dy)) / float(std::fabs(dx)));
        s.angle = float(slope / Pi * 180.0);
    }
    if (dx > 0 && dy <= 0)
        s.quadrant = 0;
    else if (dx > 0 && dy > 0)
        s.quadrant = 3;
    else if (dx <= 0 && dy > 0)
        s.quadrant = 2;
    else
        s.quadrant = 1;
    return s;
}

float turnAngle(int quadrantA, float angleA, int quadrantB, float angleB)
{
    if (quadrantA < 0 || quadrantA > 3 || quadrantB < 0 || quadrantB > 3)
        return 0.0f;
    if (quadrantA == quadrantB)
        return std::fabs(angleB - angleA);
    const int low = std::min(quadrantA, quadrantB);
    const int high = std::max(quadrantA, quadrantB);
    if ((low == 0 && high == 1) || (low == 2 && high == 3))
        return 180.0f - angleA - angleB;
    if (high - low == 2)
        return 180.0f - std::fabs(angleB - angleA);
    return angleA + angleB; // 0 and 3, 1 and 2
}

float turnAngle(const StrokeSegment &a, const StrokeSegment &b)
{
    return turnAngle(a.quadrant, a.angle, b.quadrant, b.angle);
}

QPointF pointAtAngle(const StrokeSegment &from, const StrokeSegment &along)
{
    // Segment slopes are degrees.
    const float radians = along.angle * float(Pi / 180.0);
    const float cl = std::cos(radians) * along.length;
    const float sl = std::sin(radians) * along.length;
    const double x = from.end.x();
    const double y = from.end.y();
    switch (along.quadrant) {
    case 0:
        return QPointF(x + cl, y - sl);
    case 1:
        return QPointF(x - cl, y - sl);
    case 2:
        return QPointF(x - cl, y + sl);
    default:
        return QPointF(x + cl, y + sl);
    }
}

QPointF rotatePointDegrees(const QPointF &p, float degrees)
{
    if (std::fabs(degrees) <= 0.00001f)
        return p;
    const float radians = float(degrees / 180.0 * Pi);
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    return QPointF(c * p.x() - s * p.y() + 0.5, s * p.x() + c * p.y() + 0.5);
}

float angleBetweenVectors(double x1, double y1, double x2, double y2)
{
    const double lengths = std::sqrt(x1 * x1 + y1 * y1) * std::sqrt(x2 * x2 + y2 * y2);
    if (!(lengths > 0.0) || !std::isfinite(lengths))
        return 0.0f;
    const double cosine = std::clamp((x1 * x2 + y1 * y2) / lengths, -1.0, 1.0);
    return float(std::acos(cosine));
}

Segments mergeStraightSegments(const Segments &segments)
{
    Segments out;
    if (segments.empty())
        return out;
    out.reserve(segments.size());
    out.push_back(segments.front());
    const StrokeSegment *reference = &segments.front();
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const StrokeSegment &cur = segments[i];
        if (turnAngle(*reference, cur) == 0.0f) {
            out.back().end = cur.end;
            out.back().length += cur.length;
        } else {
            out.push_back(cur);
            reference = &cur;
        }
    }
    return out;
}

Segments mergeSegments(const Segments &segments, float totalLength, bool fine)
{
    Segments out;
    if (segments.empty())
        return out;
    out.reserve(segments.size());
    out.push_back(segments.front());
    int refQuadrant = segments.front().quadrant;
    float refAngle = segments.front().angle;
    float refLength = segments.front().length;

    for (std::size_t i = 1; i < segments.size(); ++i) {
        const StrokeSegment &cur = segments[i];
        const float t = turnAngle(refQuadrant, refAngle, cur.quadrant, cur.angle);
        bool absorb;
        if (!fine) {
            absorb = t <= 30.0f;
        } else if (cur.length / totalLength < 0.01f) {
            absorb = true;
        } else if (t <= 30.0f) {
            absorb = true;
        } else if (t > 90.0f) {
            absorb = false;
        } else {
            absorb = refLength / totalLength < 0.03f || cur.length / totalLength < 0.03f;
        }

        if (absorb) {
            StrokeSegment &last = out.back();
            last.end = cur.end;
            last.length += cur.length;
            if (refLength < cur.length) {
                refQuadrant = cur.quadrant;
                refAngle = cur.angle;
                refLength = cur.length;
                last.angle = cur.angle;
                last.quadrant = cur.quadrant;
            }
        } else {
            out.push_back(cur);
            refQuadrant = cur.quadrant;
            refAngle = cur.angle;
            refLength = cur.length;
        }
    }
    return out;
}

bool isSmoothStroke(const Segments &segments, float totalLength)
{
    for (std::size_t i = 1; i < segments.size(); ++i) {
        const float t = turnAngle(segments[i - 1], segments[i]);
        if (t > 70.0f && segments[i].length / totalLength > 0.02f)
            return false;
    }
    return true;
}

QPainterPath fitEllipsePath(QList<QPointF> &points)
{
    if (points.isEmpty())
        return QPainterPath();

    const QRectF box = pointBounds(points);
    const double cx = box.x() + 0.5 * box.width();
    const double cy = box.y() + 0.5 * box.height();
    float smallestArea = float(box.width() * box.height());
    int bestRotation = 0;
    double bestWidth = box.width();
    double bestHeight = box.height();

    // One degree at a time, cumulatively, as a hand would turn a ruler.
    const float oneDegree = float(Pi / 180.0);
    const float c = std::cos(oneDegree);
    const float s = std::sin(oneDegree);
    for (int i = 1; i <= 89; ++i) {
        for (QPointF &p : points)
            turnAbout(p, cx, cy, c, s);
        const QRectF turned = pointBounds(points);
        const float area = float(turned.width() * turned.height());
        if (area < smallestArea) {
            smallestArea = area;
            bestRotation = i;
            bestWidth = turned.width();
            bestHeight = turned.height();
        }
    }

    const float back = float(-bestRotation) * oneDegree;
    const float bc = std::cos(back);
    const float bs = std::sin(back);
    QPainterPath path;
    for (int t = 0; t <= 360; t += 5) {
        const double radians = t * (Pi / 180.0);
        QPointF p(cx + std::cos(radians) * bestWidth * 0.5, cy + std::sin(radians) * bestHeight * 0.5);
        if (bestRotation != 0)
            turnAbout(p, cx, cy, bc, bs);
        if (t == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    return path;
}

namespace {

// Direction of an arrowhead's arms: back along the segment from its end, or
// forward from its start.
float arrowDirection(const StrokeSegment &s, bool atEnd)
{
    const float a = s.angle;
    switch (s.quadrant) {
    case 0:
        return atEnd ? 180.0f - a : -a;
    case 1:
        return atEnd ? a : a + 180.0f;
    case 2:
        return atEnd ? -a : 180.0f - a;
    default:
        return atEnd ? a + 180.0f : a;
    }
}

void addArrowhead(QPainterPath &path, const QPointF &tip, float baseLength, float direction)
{
    const float arm = 0.25f * baseLength;
    path.moveTo(tip + rotatePointDegrees(QPointF(arm, arm), direction));
    path.lineTo(tip);
    path.lineTo(tip + rotatePointDegrees(QPointF(arm, -arm), direction));
}

// An arrowhead at `tip`, then the shaft from the tip to `tail`.
QPainterPath arrowPath(const QPointF &tip, float baseLength, float direction, const QPointF &tail)
{
    QPainterPath path;
    addArrowhead(path, tip, baseLength, direction);
    path.moveTo(tip);
    path.lineTo(tail);
    return path;
}

// Screen angle of v in degrees, (0, 360], measured from +x toward +y.
float screenAngle(const QPointF &v)
{
    float a = angleBetweenVectors(v.x(), v.y(), 1.0, 0.0) * 180.0f / 3.1415926f;
    if (v.y() <= 0.0)
        a = 360.0f - a;
    return a;
}

// The circular arc from `first` to `last` through `apex`, the stroke's
// farthest point from its chord moved onto the chord's perpendicular
// bisector. False where no circle or sweep fits.
bool arcThrough(const QPointF &first, const QPointF &apex, const QPointF &last, QPainterPath *arc)
{
    const QPointF chord = last - first;
    const double a = std::hypot(chord.x(), chord.y());
    const QPointF middle = (first + last) / 2.0;
    const QPointF rise = apex - middle;
    const double height = std::hypot(rise.x(), rise.y());
    if (!(a > 0.0) || !(height > 0.0))
        return false;
    const QPointF normal = rise / height;
    const double b = std::hypot(first.x() - apex.x(), first.y() - apex.y());
    const double c = std::hypot(last.x() - apex.x(), last.y() - apex.y());
    const double cosine = std::clamp((2.0 * b * b - a * a) / (2.0 * b * c), -1.0, 1.0);
    const double theta = std::acos(cosine);
    const double radius = a / (2.0 * std::sin(theta));
    if (!std::isfinite(radius))
        return false;
    const QPointF centre = apex - radius * normal;

    const float angleFirst = screenAngle(first - centre);
    const float angleLast = screenAngle(last - centre);
    const float angleApex = screenAngle(apex - centre);
    const float d = angleFirst + angleLast - 2.0f * angleApex;
    float from;
    float to;
    if (std::fabs(d) < 1.0f) {
        from = angleFirst;
        to = angleLast;
    } else if (std::fabs(d - 360.0f) < 1.0f || std::fabs(d + 360.0f) < 1.0f) {
        if (angleFirst < angleLast) {
            from = angleFirst + 360.0f;
            to = angleLast;
        } else {
            from = angleFirst;
            to = angleLast + 360.0f;
        }
    } else {
        return false; // the apex is not on the arc between the ends
    }

    auto onCircle = [&](float degrees) {
        const float radians = degrees * 0.017453292f;
        return QPointF(centre.x() + radius * std::cos(radians), centre.y() + radius * std::sin(radians));
    };
    QPainterPath path;
    path.moveTo(onCircle(from));
    const float step = (to - from) / 90.0f;
    float t = from;
    // 90 steps reach the end; the bound only guards against float drift.
    for (int guard = 0; std::fabs(t - to) > 1.0f && guard < 100; ++guard) {
        path.lineTo(onCircle(t));
        t += step;
    }
    if (path.elementCount() < 2)
        return false;
    *arc = path;
    return true;
}

// The stroke is judged resampled evenly along its length (StrokeFit):
// EvenCount points let a barb or a rounded corner span a few of them and
// keep the polyline fit cheap; a small stroke gets fewer, at least
// MinSpacing apart, lest its tremor pass for corners.
constexpr int EvenCount = 48;
constexpr double MinSpacing = 3.0;
// Most pieces a stroke is split into: a hexagon begun along a side, or a
// two-barbed arrow with a hook at either end. Outlines are tried with
// FewPieces first, enough for a quadrilateral begun along a side.
constexpr int MaxPieces = 8;
constexpr int FewPieces = 5;

// How far a hand strays from the polyline it means, in root mean square:
// over the whole stroke, half a unit of tremor and 1.2 % of its length for
// bowed sides; along each piece, PieceTolerance of its length and a unit.
double tolerance(double length)
{
    return 0.6 + 0.012 * length;
}
constexpr double PieceTolerance = 0.15;

// Share of a piece's length at either end left out of the line fitted to
// it: where the hand rounds the corners.
constexpr double CornerTrim = 0.15;

// A piece shorter than HookShare of the stroke's span (of the longest side
// of an outline), or than both HookUnits and HookUnitsShare of it, is no
// side and no barb: at an end of an open stroke, where it turns away, the
// pen landing or lifting off; on an outline, where it turns back by more
// than SpikeTurn, the pen landing, lifting off or running past a corner.
constexpr double HookShare = 0.08;
constexpr double HookUnits = 10.0;
constexpr double HookUnitsShare = 0.2;
constexpr float SpikeTurn = 135.0f;
// Shorter than PenTick units, an end piece is a tick of the pen even where
// it turns back like a barb; shorter than SideShare of the span, one that
// does not turn back is no side either. Where the pieces make no shape, an
// end piece shorter than LooseHookShare of the span and than twice that of
// its neighbour is tried as a hook.
constexpr double PenTick = 6.0;
constexpr double SideShare = 0.1;
constexpr double LooseHookShare = 0.2;

// A hand's tremor widens the tolerance of a right angle by at most this
// many degrees; a clean stroke keeps the plain one.
constexpr float MaxWobble = 5.0f;

// A piece shorter than ChamferShare of its neighbours, between two turns the
// same way and neither sharper than ChamferTurn, cuts across a corner the
// hand rounded: a side of its own turns sharper at one end at least.
constexpr double ChamferShare = 0.25;
constexpr float ChamferTurn = 80.0f;

// An arc lies within ArcTolerance of its radius (and half a unit) of its
// circle, at most ArcOverPieces times farther from it than from the
// straight pieces that follow the stroke, and turns one way by at least
// MinArcDegrees.
constexpr double ArcTolerance = 0.04;
constexpr double ArcOverPieces = 1.5;
constexpr double MinArcDegrees = 30.0;
// The pieces that follow an arc turn by less than ArcHookTurn from one to
// the next; an end piece that turns more and is shorter than ArcHookShare of
// the distance between the stroke's ends is a hook.
constexpr float ArcHookTurn = 60.0f;
constexpr double ArcHookShare = 0.25;

// A closed outline may begin StartReach of the stroke in, past a hook. An
// ellipse follows it within EllipseTolerance of its perimeter. A polygon's
// fit gets KneeRatio times better with its last corner, where a curve's
// improves gradually, and strays at most PolygonOverEllipse times as far as
// the ellipse's.
constexpr double StartReach = 0.08;
constexpr double EllipseTolerance = 0.011;
constexpr double KneeRatio = 2.0;
constexpr double PolygonOverEllipse = 2.0;

// Strokes are far smaller than the range where squares overflow (see
// MaxStrokeExtent), so lengths need no std::hypot.
double distance(const QPointF &a, const QPointF &b)
{
    const double dx = a.x() - b.x();
    const double dy = a.y() - b.y();
    return std::sqrt(dx * dx + dy * dy);
}

inline double cross(const QPointF &u, const QPointF &v)
{
    return u.x() * v.y() - u.y() * v.x();
}

// A fit follows the stroke when the stroke strays from it no more than a
// hand does: overall, and along each piece against that piece's length, so
// that a barb or a hook small against the whole stroke still counts.
bool follows(const StrokeFit::PolylineFit &fit, const StrokeFit::EvenPoints &even)
{
    if (!fit.valid() || fit.rms > tolerance(StrokeFit::lengthOf(even)))
        return false;
    for (std::size_t i = 0; i + 1 < fit.corners.size(); ++i) {
        const double chord = distance(even.points[std::size_t(fit.corners[i])],
                                      even.points[std::size_t(fit.corners[i + 1])]);
        if (fit.pieceRms[i] > PieceTolerance * chord + 1.0)
            return false;
    }
    return true;
}

// Stroke indices of the corners of a fit over `even`: at each corner, the
// stroke point between the even points beside it that lies farthest from
// the corners before and after it (on a clean polyline, its vertex). Where
// a stroke has fewer points than the fit has corners, some fall together.
std::vector<int> strokeCorners(const Points &points, const StrokeFit::EvenPoints &even, const std::vector<int> &corners)
{
    const int n = int(corners.size());
    const int last = even.from.back();
    std::vector<int> out{even.from.front()};
    out.reserve(std::size_t(n));
    for (int i = 1; i < n - 1; ++i) {
        const int c = corners[std::size_t(i)];
        const QPointF before = even.points[std::size_t(corners[std::size_t(i - 1)])];
        const QPointF after = even.points[std::size_t(corners[std::size_t(i + 1)])];
        const int lo = std::max(even.from[std::size_t(c - 1)], out.back() + 1);
        const int hi = std::min(even.from[std::size_t(c + 1)] + 1, last - 1);
        // Corners closer than the stroke's own points are one.
        if (lo > hi)
            continue;
        int best = lo;
        double farthest = -1.0;
        for (int j = lo; j <= hi; ++j) {
            const double d = distance(points[std::size_t(j)], before) + distance(points[std::size_t(j)], after);
            if (d > farthest) {
                farthest = d;
                best = j;
            }
        }
        out.push_back(best);
    }
    out.push_back(last);
    return out;
}

// A piece short against a length (the longest side, the stroke's span): too
// short for a side or a barb.
bool isShortPiece(const StrokeSegment &piece, float against)
{
    return piece.length < HookShare * against || (piece.length < HookUnits && piece.length < HookUnitsShare * against);
}

// An end piece of an open stroke that the pen made landing or lifting off:
// short, and turning away from its neighbour. One that turns back as a barb
// does must be shorter than any barb; one that does not may be a little
// longer, as it can be no barb, but no longer than a side.
bool isHook(const StrokeSegment &piece, const StrokeSegment &neighbour, float span)
{
    const float turn = turnAngle(piece, neighbour);
    if (turn <= 30.0f)
        return false;
    if (turn > 100.0f)
        return piece.length < HookShare * span || piece.length < PenTick;
    return isShortPiece(piece, span) || piece.length < SideShare * span;
}

// Pieces within 30 degrees of the longest among them are one side: drops
// the corners between them. `s` holds the pieces between the corners (for
// a closed outline also the one from the last corner round to the first).
void joinStraightRuns(const Segments &s, std::vector<int> &corners, bool closed)
{
    if (s.size() < 2)
        return;
    float total = 0.0f;
    for (const StrokeSegment &piece : s)
        total += piece.length;
    const Segments merged = mergeSegments(s, total, false);
    std::vector<int> kept{corners.front()};
    std::size_t j = 0;
    for (std::size_t i = 0; i + 1 < s.size() && j + 1 < merged.size(); ++i) {
        if (s[i].end == merged[j].end) {
            kept.push_back(corners[i + 1]);
            ++j;
        }
    }
    if (!closed)
        kept.push_back(corners.back());
    else if (kept.size() > 2 && turnAngle(merged.back(), merged.front()) <= 30.0f)
        kept.erase(kept.begin()); // begun along a side
    corners = kept;
}

// A hand adds corners that a polyline does not have: a short piece across a
// corner it rounded, and a bend in a side it bowed. Takes those out of
// `corners`, stroke indices in order. An open stroke keeps its ends; a
// closed one runs round points[0..n-1], its last piece returning to its
// first corner.
void tidyCorners(const Points &points, int n, std::vector<int> &corners, bool closed)
{
    auto index = [&](int i) { return closed ? ((i % n) + n) % n : i; };
    auto point = [&](int i) { return points[index(i)]; };

    // An outline has no short piece that turns straight back: that is the
    // pen landing, lifting off or running past a corner. It joins the piece
    // it turns back from.
    for (bool again = closed; again && corners.size() > 3;) {
        again = false;
        const int m = int(corners.size());
        Segments s;
        float longest = 0.0f;
        for (int i = 0; i < m; ++i) {
            s.push_back(makeStrokeSegment(point(corners[std::size_t(i)]), point(corners[std::size_t((i + 1) % m)])));
            longest = std::max(longest, s.back().length);
        }
        for (int i = 0; i < m && !again; ++i) {
            if (!isShortPiece(s[std::size_t(i)], longest))
                continue;
            if (turnAngle(s[std::size_t(i)], s[std::size_t((i + 1) % m)]) > SpikeTurn) {
                corners.erase(corners.begin() + (i + 1) % m);
                again = true;
            } else if (turnAngle(s[std::size_t((i + m - 1) % m)], s[std::size_t(i)]) > SpikeTurn) {
                corners.erase(corners.begin() + i);
                again = true;
            }
        }
    }

    // A piece much shorter than its neighbours, turning the same way at
    // both ends: one corner, at the stroke point between its ends
    // farthest from the corners beyond them.
    for (bool again = true; again;) {
        again = false;
        const int m = int(corners.size());
        const int pieces = closed ? m : m - 1;
        if (pieces < 3)
            break;
        for (int i = closed ? 0 : 1; i < (closed ? pieces : pieces - 1) && !again; ++i) {
            const int a = corners[std::size_t(i)];
            const int b = corners[std::size_t((i + 1) % m)];
            const QPointF before = point(corners[std::size_t((i + m - 1) % m)]);
            const QPointF after = point(corners[std::size_t((i + 2) % m)]);
            const QPointF pa = point(a);
            const QPointF pb = point(b);
            const StrokeSegment in = makeStrokeSegment(before, pa);
            const StrokeSegment across = makeStrokeSegment(pa, pb);
            const StrokeSegment out = makeStrokeSegment(pb, after);
            if (distance(pa, pb) >= ChamferShare * std::min(distance(before, pa), distance(pb, after))
                || cross(pa - before, pb - pa) * cross(pb - pa, after - pb) <= 0.0
                || turnAngle(in, across) > ChamferTurn || turnAngle(across, out) > ChamferTurn)
                continue;
            int best = a;
            double farthest = -1.0;
            const int span = closed ? index(b - a) : b - a;
            for (int k = 0; k <= span; ++k) {
                const QPointF p = point(a + k);
                const double d = distance(p, before) + distance(p, after);
                if (d > farthest) {
                    farthest = d;
                    best = index(a + k);
                }
            }
            corners[std::size_t(i)] = best;
            corners.erase(corners.begin() + (i + 1) % m);
            if (closed)
                std::sort(corners.begin(), corners.end());
            again = true;
        }
    }

    const int m = int(corners.size());
    const int pieces = closed ? m : m - 1;
    Segments s;
    for (int i = 0; i < pieces; ++i)
        s.push_back(makeStrokeSegment(point(corners[std::size_t(i)]), point(corners[std::size_t((i + 1) % m)])));
    joinStraightRuns(s, corners, closed);
}

// The fewest straight pieces that follow points[first..last]: the stroke
// indices of their ends, and how far the stroke strays from them (root mean
// square). No corners when even MaxPieces do not follow it.
struct Pieces
{
    std::vector<int> corners; // tidied
    std::vector<int> fitted;  // as the fit found them
    double rms = 0.0;
    bool line = false; // a single piece follows the stroke
};

Pieces openPieces(const Points &points, int first, int last)
{
    Pieces out;
    const StrokeFit::EvenPoints even = StrokeFit::resample(points, first, last, EvenCount, MinSpacing);
    // A line is tried on its own first: most strokes are one, and it costs
    // a pass where the fits of more pieces cost a table.
    const StrokeFit::PolylineFit line = StrokeFit::fitPolylines(even.points, 1).front();
    if (follows(line, even)) {
        out.corners = {first, last};
        out.fitted = out.corners;
        out.rms = line.rms;
        out.line = true;
        return out;
    }
    for (const StrokeFit::PolylineFit &fit : StrokeFit::fitPolylines(even.points, MaxPieces)) {
        if (follows(fit, even)) {
            out.fitted = strokeCorners(points, even, fit.corners);
            out.corners = out.fitted;
            out.rms = fit.rms;
            tidyCorners(points, int(points.size()), out.corners, false);
            break;
        }
    }
    return out;
}

// The points where the pieces between the corners (stroke indices) meet:
// where the lines fitted to two neighbouring pieces cross, so that a corner
// a hand rounded is still measured by its sides, or the stroke's own point
// where those lines run nearly parallel or cross far from it. The ends of
// an open stroke lie on the lines of its end pieces; a closed one ends where
// it starts. `wobble`, when given, receives for each piece how far (in
// degrees) a hand's tremor may have turned its measured direction.
Points cornerPoints(const Points &points, const std::vector<int> &corners, bool closed,
                    std::vector<float> *wobble = nullptr)
{
    const std::size_t n = corners.size();
    Points out(n);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = points[std::size_t(corners[i])];
    const std::size_t pieces = n - 1;
    std::vector<StrokeFit::LineFit> lines(pieces);
    std::vector<double> chord(pieces);
    for (std::size_t i = 0; i < pieces; ++i) {
        lines[i] = StrokeFit::fitLine(points, corners[i], corners[i + 1], CornerTrim);
        chord[i] = distance(out[i], out[i + 1]);
    }
    if (wobble) {
        wobble->assign(pieces, 0.0f);
        for (std::size_t i = 0; i < pieces; ++i) {
            if (lines[i].valid && lines[i].length > 0.0)
                (*wobble)[i] = float(std::atan(2.0 * lines[i].rms / lines[i].length) * 180.0 / Pi);
        }
    }
    auto meet = [&](std::size_t before, std::size_t after, const QPointF &own) {
        if (!lines[before].valid || !lines[after].valid)
            return own;
        const QPointF u = lines[before].direction;
        const QPointF v = lines[after].direction;
        const double sine = cross(u, v);
        if (std::fabs(sine) < std::sin(15.0 * Pi / 180.0))
            return own;
        const double t = cross(lines[after].point - lines[before].point, v) / sine;
        const QPointF x = lines[before].point + t * u;
        const double off = distance(x, own);
        if (off < 0.5 || off > 0.25 * std::min(chord[before], chord[after]))
            return own;
        return x;
    };
    for (std::size_t i = 1; i + 1 < n; ++i)
        out[i] = meet(i - 1, i, out[i]);
    if (closed && pieces >= 2) {
        out.front() = meet(pieces - 1, 0, out.front());
        out.back() = out.front();
    } else {
        // An open stroke ends on the line of its end piece, whatever the
        // pen did as it landed or lifted.
        auto onto = [&](std::size_t piece, const QPointF &own) {
            const StrokeFit::LineFit &line = lines[piece];
            if (!line.valid)
                return own;
            const QPointF d = own - line.point;
            const QPointF x = line.point + (d.x() * line.direction.x() + d.y() * line.direction.y()) * line.direction;
            return distance(x, own) < 0.5 ? own : x;
        };
        out.front() = onto(0, out.front());
        out.back() = onto(pieces - 1, out.back());
    }
    return out;
}

Segments sidesThrough(const Points &corners)
{
    Segments s;
    s.reserve(corners.size());
    for (std::size_t i = 1; i < corners.size(); ++i)
        s.push_back(makeStrokeSegment(corners[i - 1], corners[i]));
    return s;
}

// The arc the stroke points[first..last] was meant to be: close to one
// circle all along and turning one way, and not better followed by the
// straight `pieces`. False otherwise.
bool buildArc(const Points &points, int first, int last, const Pieces &pieces, QPainterPath *arc)
{
    // Five points say too little about any circle.
    if (last - first + 1 <= 5)
        return false;
    const StrokeFit::EvenPoints even = StrokeFit::resample(points, first, last, EvenCount, MinSpacing);
    const StrokeFit::CircleFit circle = StrokeFit::fitCircle(even.points);
    if (!circle.valid || circle.rms > ArcTolerance * circle.radius + 0.5)
        return false;
    // A few straight pieces that follow the stroke closer than the circle
    // are corners, not a curve.
    if (!pieces.corners.empty() && circle.rms > ArcOverPieces * pieces.rms + 0.3)
        return false;
    // Turning one way: the angle about the centre runs one way nearly
    // everywhere.
    double sweep = 0.0;
    double travelled = 0.0;
    for (std::size_t i = 1; i < even.points.size(); ++i) {
        const QPointF u = even.points[i - 1] - circle.centre;
        const QPointF v = even.points[i] - circle.centre;
        const double step = std::atan2(u.x() * v.y() - u.y() * v.x(), u.x() * v.x() + u.y() * v.y());
        sweep += step;
        travelled += std::fabs(step);
    }
    const double degrees = std::fabs(sweep) * 180.0 / Pi;
    if (degrees < MinArcDegrees || degrees > 360.0 || std::fabs(sweep) < 0.9 * travelled)
        return false;

    const QPointF from = points[first];
    const QPointF to = points[last];
    const QPointF chord = to - from;
    const double chordLength = std::hypot(chord.x(), chord.y());
    if (!(chordLength > 0.0))
        return false;
    const QPointF normal(-chord.y() / chordLength, chord.x() / chordLength);
    double farthest = 0.0;
    for (int i = first; i <= last; ++i) {
        const QPointF d = points[i] - from;
        const double h = d.x() * normal.x() + d.y() * normal.y();
        if (std::fabs(h) > std::fabs(farthest))
            farthest = h;
    }
    // The arc drawn is the one through the ends and the farthest point, so
    // that one must turn by MinArcDegrees too: a circle fitted to the
    // tremor of a nearly straight stroke may turn more than the stroke.
    if (4.0 * std::atan(2.0 * std::fabs(farthest) / chordLength) * 180.0 / Pi < MinArcDegrees)
        return false;
    return arcThrough(from, (from + to) / 2.0 + farthest * normal, to, arc);
}

// The shapes of straight pieces, tried in order: a line, an arrow drawn
// shaft or head first, a double arrow, an arrow with both barbs, a right
// angle, two right angles. An empty path when none fits. `first` and
// `last` are the ends of the stroke the pieces follow.
QPainterPath piecesShape(const Segments &s, const std::vector<float> &wobble, const QPointF &first, const QPointF &last)
{
    const std::size_t m = s.size();
    const StrokeSegment &s0 = s[0];

    // A line runs from the stroke's first point to its last.
    if (m == 1)
        return pathThrough({first, last});

    // Nearly straight: everything within 30 degrees of the longest piece.
    std::size_t longest = 0;
    for (std::size_t i = 1; i < m; ++i) {
        if (s[i].length > s[longest].length)
            longest = i;
    }
    const bool straight = std::all_of(s.begin(), s.end(),
                                      [&](const StrokeSegment &seg) { return turnAngle(seg, s[longest]) <= 30.0f; });
    if (straight)
        return pathThrough({first, last});

    if (m == 2) {
        const StrokeSegment &s1 = s[1];
        const float turn = turnAngle(s0, s1);
        // Shaft first, then a short barb: the head sits at the shaft's end.
        if (turn > 100.0f && s1.length / s0.length < 0.5f)
            return arrowPath(s0.end, s1.length, arrowDirection(s0, true), s0.start);
        if (turn > 100.0f && s0.length / s1.length < 0.5f)
            return arrowPath(s1.start, s0.length, arrowDirection(s1, false), s1.end);
    }

    if (m == 3) {
        const StrokeSegment &s1 = s[1];
        const StrokeSegment &s2 = s[2];
        if (turnAngle(s0, s1) > 100.0f && turnAngle(s1, s2) > 100.0f && s0.length / s1.length < 0.5f
            && s2.length / s1.length < 0.5f) {
            QPainterPath path;
            addArrowhead(path, s1.end, s0.length, arrowDirection(s1, true));
            path.addPath(arrowPath(s1.start, s0.length, arrowDirection(s1, false), s1.end));
            return path;
        }
    }

    if (m == 4) {
        // Both barbs: out along one, back to the tip, out along the other.
        const StrokeSegment &s1 = s[1];
        const StrokeSegment &s2 = s[2];
        const StrokeSegment &s3 = s[3];
        auto headOf = [](const StrokeSegment &shaft, const StrokeSegment &out, const StrokeSegment &back,
                         const StrokeSegment &other) {
            return turnAngle(out, back) > 150.0f
                   && std::min(out.length, back.length) > 0.5f * std::max(out.length, back.length)
                   && std::max(out.length, other.length) < 0.5f * shaft.length;
        };
        if (headOf(s0, s1, s2, s3) && turnAngle(s0, s1) > 100.0f && turnAngle(s0, s3) > 100.0f)
            return arrowPath(s0.end, 0.5f * (s1.length + s3.length), arrowDirection(s0, true), s0.start);
        if (headOf(s3, s2, s1, s0) && turnAngle(s3, s2) > 100.0f && turnAngle(s3, s0) > 100.0f)
            return arrowPath(s3.start, 0.5f * (s0.length + s2.length), arrowDirection(s3, false), s3.end);
    }

    // Right within 10 degrees, and within what the hand's tremor may have
    // turned the two sides.
    auto right = [&](std::size_t i) {
        const float allowance = std::min(MaxWobble, wobble[i] + wobble[i + 1]);
        return std::fabs(90.0f - turnAngle(s[i], s[i + 1])) <= 10.0f + allowance;
    };
    if (m == 2 && right(0))
        return pathThrough({s0.start, s0.end, s[1].end});

    if (m == 3 && right(0) && right(1))
        return pathThrough({s0.start, s0.end, s[1].end, s[2].end});

    return QPainterPath();
}

// The open stroke's shape; an empty path when it stays as drawn.
QPainterPath openShape(const Points &points)
{
    int first = 0;
    int last = int(points.size()) - 1;
    Pieces pieces = openPieces(points, first, last);

    // Hooks where the pen came down or lifted off are no pieces: look at
    // the stroke without them.
    // Hooks are judged against the stroke's span: the farthest any two
    // corners lie apart.
    if (pieces.corners.size() > 2) {
        const std::vector<int> &corners = pieces.corners;
        const Points at = cornerPoints(points, corners, false);
        const Segments s = sidesThrough(at);
        float span = 0.0f;
        for (std::size_t i = 0; i < at.size(); ++i) {
            for (std::size_t j = i + 1; j < at.size(); ++j)
                span = std::max(span, float(distance(at[i], at[j])));
        }
        const std::size_t m = s.size();
        if (isHook(s[0], s[1], span))
            first = corners[1];
        if (isHook(s[m - 1], s[m - 2], span))
            last = corners[m - 1];
        if (last - first < 2)
            return QPainterPath();
        if (first > 0 || last < int(points.size()) - 1)
            pieces = openPieces(points, first, last);
    }

    if (pieces.line)
        return pathThrough({points[first], points[last]});
    QPainterPath arc;
    if (buildArc(points, first, last, pieces, &arc))
        return arc;
    // An arc's pieces turn gently from one to the next: a short end piece
    // that turns sharply is a hook, though too long to pass for one among
    // straight pieces.
    if (pieces.fitted.size() > 3) {
        const std::vector<int> &corners = pieces.fitted;
        const Segments s = sidesThrough(cornerPoints(points, corners, false));
        const std::size_t m = s.size();
        const float span = float(distance(points[first], points[last]));
        auto hooked = [&](const StrokeSegment &end, const StrokeSegment &next) {
            return turnAngle(end, next) > ArcHookTurn && end.length < ArcHookShare * span;
        };
        const int from = hooked(s[0], s[1]) ? corners[1] : first;
        const int to = hooked(s[m - 1], s[m - 2]) ? corners[m - 1] : last;
        if ((from != first || to != last) && buildArc(points, from, to, pieces, &arc))
            return arc;
    }
    if (pieces.corners.size() < 2)
        return QPainterPath();
    // The sides measured by the lines fitted to them may run on where
    // their chords seemed to turn.
    std::vector<float> wobble;
    Segments s = sidesThrough(cornerPoints(points, pieces.corners, false, &wobble));
    std::vector<int> corners = pieces.corners;
    joinStraightRuns(s, corners, false);
    if (corners.size() < pieces.corners.size())
        s = sidesThrough(cornerPoints(points, corners, false, &wobble));
    QPainterPath shape = piecesShape(s, wobble, points[first], points[last]);
    // Nothing fits: an end piece short against the stroke may still be a
    // hook, too long to pass for one among pieces that made no shape.
    const std::size_t m = s.size();
    if (!shape.isEmpty() || m < 3)
        return shape;
    float span = 0.0f;
    for (const StrokeSegment &a : s) {
        for (const StrokeSegment &b : s)
            span = std::max(span, float(distance(a.start, b.end)));
    }
    auto loose = [&](const StrokeSegment &end, const StrokeSegment &next) {
        return end.length < LooseHookShare * span && end.length < LooseHookShare * 2.0f * next.length
               && turnAngle(end, next) > 30.0f;
    };
    const bool firstShort = loose(s[0], s[1]);
    const bool lastShort = loose(s[m - 1], s[m - 2]);
    for (int drop = 1; drop <= 3 && shape.isEmpty(); ++drop) {
        const bool dropFirst = drop & 1;
        const bool dropLast = drop & 2;
        if ((dropFirst && !firstShort) || (dropLast && !lastShort))
            continue;
        const Segments kept(s.begin() + dropFirst, s.end() - dropLast);
        const std::vector<float> keptWobble(wobble.begin() + dropFirst, wobble.end() - dropLast);
        shape = piecesShape(kept, keptWobble, kept.front().start, kept.back().end);
    }
    return shape;
}

// Parallelogram spanned by s0 and the direction of s1, closed at s0's start.
QPainterPath parallelogram(const StrokeSegment &s0, const StrokeSegment &s1)
{
    const QPointF p = pointAtAngle(s0, s1);
    return pathThrough({s0.start, s0.end, p, s0.start + p - s0.end, s0.start});
}

// Rectangle on s0 whose second side, as long as s1, leaves s0's end at a
// right angle toward s1.
QPainterPath rectangle(const StrokeSegment &s0, const StrokeSegment &s1)
{
    const QPointF along = s0.end - s0.start;
    const double length = std::hypot(along.x(), along.y());
    if (!(length > 0.0))
        return parallelogram(s0, s1);
    QPointF across(-along.y() / length, along.x() / length);
    const QPointF drawn = pointAtAngle(s0, s1) - s0.end;
    if (across.x() * drawn.x() + across.y() * drawn.y() < 0.0)
        across = -across;
    const QPointF p = s0.end + across * double(s1.length);
    return pathThrough({s0.start, s0.end, p, s0.start + p - s0.end, s0.start});
}

inline float relativeDifference(float a, float b)
{
    return std::fabs(a - b) / std::max(a, b);
}

QPainterPath quadrilateral(Segments s)
{
    StrokeSegment &s0 = s[0];
    StrokeSegment &s1 = s[1];
    const StrokeSegment &s2 = s[2];
    const StrokeSegment &s3 = s[3];
    const float turns[4] = {turnAngle(s0, s1), turnAngle(s1, s2), turnAngle(s2, s3), turnAngle(s3, s0)};
    const int right = int(
        std::count_if(std::begin(turns), std::end(turns), [](float w) { return std::fabs(90.0f - w) < 15.0f; }));
    if (right >= 3) {
        if (relativeDifference(s0.length, s1.length) < 0.2f)
            s1.length = s0.length;
        if (s0.angle < 15.0f) {
            s0.angle = 0.0f;
            s0.end.setY(s0.start.y());
            s1.angle = 90.0f;
        } else if (s1.angle < 15.0f) {
            s1.angle = 0.0f;
            s0.end.setX(s0.start.x());
            s0.angle = 90.0f;
        } else {
            // Drawn tilted: the sides still meet at right angles.
            return rectangle(s0, s1);
        }
        return parallelogram(s0, s1);
    }
    const float opposite0 = turnAngle(s0, s2);
    const float opposite1 = turnAngle(s1, s3);
    if (180.0f - opposite0 < 15.0f && 180.0f - opposite1 < 15.0f && relativeDifference(s0.length, s2.length) < 0.2f
        && relativeDifference(s1.length, s3.length) < 0.2f)
        return parallelogram(s0, s1);
    return pathThrough({s0.start, s0.end, s1.end, s2.end, s0.start});
}

// Area inside points[first..last] closed by a line back to the first,
// measured from that point so that far-off strokes keep their precision.
double enclosedArea(const Points &points, int first, int last)
{
    double twice = 0.0;
    for (int i = first + 1; i < last; ++i)
        twice += cross(points[i] - points[first], points[i + 1] - points[first]);
    return 0.5 * std::fabs(twice);
}

// Where a closed stroke's outline begins and ends: the stroke comes back
// to its start when a point of its second half lies within a fifth of its
// size (the larger side of its box) of a point near its beginning. Of those
// pairs the nearest: so that a hook where the pen came down, an overshoot
// past the start or a retraced first side stay out of the outline.
struct Closing
{
    int start = -1;
    int end = -1;
    bool closed() const { return end >= 0; }
};

Closing closingOf(const Points &points, const QRectF &box)
{
    Closing out;
    const double size = std::max(box.width(), box.height());
    if (!(size > 0.0))
        return out;
    const int n = points.size();
    std::vector<double> along(std::size_t(n), 0.0);
    for (int i = 1; i < n; ++i)
        along[std::size_t(i)] = along[std::size_t(i - 1)] + distance(points[i], points[i - 1]);
    const double total = along.back();
    // The outline may begin a little way in, past a hook.
    int lastStart = 0;
    while (lastStart + 1 < n && along[std::size_t(lastStart + 1)] <= StartReach * total)
        ++lastStart;
    // Some hundred points of either part are enough to find the pair, and
    // keep a long slow stroke from stalling the pen's release.
    const int startStep = std::max(1, lastStart / 32);
    const int endStep = std::max(1, n / 512);
    double nearest = 0.0;
    for (int j = n - 1; j > 0 && along[std::size_t(j)] >= 0.5 * total; j -= endStep) {
        for (int i = 0; i <= lastStart && i < j; i += startStep) {
            const double dx = points[j].x() - points[i].x();
            const double dy = points[j].y() - points[i].y();
            const double d = dx * dx + dy * dy;
            if (out.end < 0 || d < nearest) {
                out.start = i;
                out.end = j;
                nearest = d;
            }
        }
    }
    if (out.end - out.start < 2 || nearest > 0.04 * size * size)
        return Closing();
    // What runs on past that point is an overshoot or a retraced side, not
    // another turn round; and the loop must hold an area, not a line drawn
    // out and back.
    const double loop = along[std::size_t(out.end)] - along[std::size_t(out.start)];
    if (total - loop > 0.35 * loop || enclosedArea(points, out.start, out.end) < 0.015 * loop * loop)
        return Closing();
    return out;
}

// The closed stroke's outline points[closing.start..closing.end] (the rest
// is a hook, an overshoot or a retraced side): a triangle, a rectangle or
// square, a parallelogram, a quadrilateral, an ellipse, or a polygon left as
// drawn (an empty path). Sets the kind; an outline that is neither polygon
// nor ellipse is left as drawn with kind 0, like any scribble.
QPainterPath closedShape(const Points &points, const Closing &closing, int &kind)
{
    Points loop(points.begin() + closing.start, points.begin() + closing.end + 1);
    loop.push_back(loop.front());
    const StrokeFit::EvenPoints even = StrokeFit::resample(loop, 0, loop.size() - 1, EvenCount, MinSpacing);
    const double perimeter = StrokeFit::lengthOf(even);
    // The fewest pieces that follow the outline, unless a few more follow
    // it much better: a polygon's fit improves sharply with its last
    // corner (a curve's only gradually). Triangles and quadrilaterals need
    // no more than FewPieces, even begun along a side.
    std::vector<StrokeFit::PolylineFit> fits;
    auto kneeAt = [&](int k) {
        const StrokeFit::PolylineFit &fewer = fits[std::size_t(k - 1)];
        return fewer.valid() ? fewer.rms / std::max(fits[std::size_t(k)].rms, 1e-9)
                             : std::numeric_limits<double>::infinity();
    };
    int chosen = -1;
    for (const int most : {FewPieces, MaxPieces}) {
        fits = StrokeFit::fitPolylines(even.points, most);
        chosen = -1;
        for (int k = 2; k < most && chosen < 0; ++k) {
            if (follows(fits[std::size_t(k)], even))
                chosen = k;
        }
        for (int k = chosen; k >= 0 && k < most && kneeAt(chosen) < KneeRatio; ++k) {
            if (kneeAt(k) >= KneeRatio && follows(fits[std::size_t(k)], even))
                chosen = k;
        }
        if (chosen >= 0 && kneeAt(chosen) >= KneeRatio)
            break;
    }

    // Corners of the chosen fit, as loop indices; the start is one unless
    // the stroke began along a side.
    std::vector<int> corners;
    double knee = 0.0;
    if (chosen >= 0) {
        corners = strokeCorners(loop, even, fits[std::size_t(chosen)].corners);
        corners.pop_back(); // the start again
        tidyCorners(loop, int(loop.size()) - 1, corners, true);
        knee = kneeAt(chosen);
    }
    const int cornerCount = int(corners.size());
    const double ellipse = StrokeFit::ellipseResidual(even.points);
    const bool ellipseFits = ellipse >= 0.0 && ellipse <= EllipseTolerance * perimeter + 0.3;
    // An outline that an ellipse follows much closer than the polygon is
    // an ellipse, however sharply its polygon fit improved.
    const bool polygonal = cornerCount >= 3 && knee >= KneeRatio
                           && !(ellipseFits && fits[std::size_t(chosen)].rms > PolygonOverEllipse * ellipse);

    if (!polygonal && ellipseFits) {
        kind = RecognizedEllipse;
        QList<QPointF> outline;
        outline.reserve(int(loop.size()) - 1);
        std::copy(loop.begin(), loop.end() - 1, std::back_inserter(outline));
        return fitEllipsePath(outline);
    }
    if (cornerCount < 3)
        return QPainterPath();

    // Sides from the first corner round to it again.
    Points ring(loop.begin() + corners.front(), loop.end() - 1);
    ring.insert(ring.end(), loop.begin(), loop.begin() + corners.front() + 1);
    std::vector<int> cycle;
    for (int c : corners)
        cycle.push_back(c - corners.front());
    cycle.push_back(int(ring.size()) - 1);
    const Segments s = sidesThrough(cornerPoints(ring, cycle, true));

    kind = RecognizedPolygon;
    if (cornerCount == 3) {
        const float w0 = turnAngle(s[0], s[1]);
        const float w1 = turnAngle(s[1], s[2]);
        const float w2 = turnAngle(s[2], s[0]);
        const int wide = (w0 > 90.0f) + (w1 > 90.0f) + (w2 > 90.0f);
        if (wide >= 2 && std::fabs(180.0f - w0 - w1) > 15.0f)
            return pathThrough({s[0].start, s[0].end, s[1].end, s[0].start});
        return QPainterPath();
    }
    if (cornerCount == 4)
        return quadrilateral(s);
    return QPainterPath();
}

} // namespace

} // namespace ShapeRecognition

using namespace ShapeRecognition;

QPainterPath recognizeShape(const QList<QPointF> &input, int &kind)
{
    kind = RecognizedOpenPath;

    // The points are looked at in one array, non-finite ones left out.
    Points points;
    points.reserve(std::size_t(input.size()));
    std::copy_if(input.begin(), input.end(), std::back_inserter(points),
                 [](const QPointF &p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
    if (points.empty())
        return QPainterPath();

    auto strokePath = [&points]() {
        QPainterPath path;
        path.moveTo(points.front());
        for (const QPointF &p : points)
            path.lineTo(p);
        return path;
    };

    if (points.size() < 3)
        return pathThrough({points.front(), points.back()});

    const QRectF bounds = pointBounds(points);
    if (!(bounds.width() <= MaxStrokeExtent && bounds.height() <= MaxStrokeExtent))
        return strokePath();
    if (bounds.width() == 0.0 && bounds.height() == 0.0)
        return strokePath(); // all points equal

    const Closing closing = closingOf(points, bounds);
    const QPainterPath shape = closing.closed() ? closedShape(points, closing, kind) : openShape(points);
    return shape.isEmpty() ? strokePath() : shape;
}
