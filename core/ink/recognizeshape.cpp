#include "ink/recognizeshape.h"

#include <QRectF>

#include <algorithm>
#include <cmath>
#include <initializer_list>

// Lengths, slopes and turns are single precision on purpose: the thresholds
// below were tuned against float arithmetic, and results near them must come
// out the same way.

namespace ShapeRecognition {

namespace {

constexpr double Pi = 3.141592653589793;

// Beyond this extent squared lengths no longer fit a float; such strokes are
// left as drawn.
constexpr double MaxStrokeExtent = 1e15;

// Upper bound for the apex searches of the arc, in unit steps, so that a
// very large stroke cannot stall the pen release.
constexpr int MaxArcSearchSteps = 20000;

using Segments = std::vector<StrokeSegment>;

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

QRectF pointBounds(const QList<QPointF> &points)
{
    double left = points.first().x();
    double right = left;
    double top = points.first().y();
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

// Places where the stroke's direction over a window of four points changes by
// more than 45 degrees.
int countCorners(const QList<QPointF> &p)
{
    const int n = p.size();
    int corners = 0;
    int i = 0;
    while (i < n - 5) {
        const QPointF before = p[i + 4] - p[i];
        bool found = false;
        for (int j = i + 5; j < n; ++j) {
            const QPointF after = p[j] - p[j - 4];
            if (angleBetweenVectors(before.x(), before.y(), after.x(), after.y()) > 0.785f) {
                ++corners;
                i = j - 2;
                found = true;
                break;
            }
        }
        if (!found)
            break;
    }
    return corners;
}

// Direction change at each point, measured between the chords to the points
// about `reach` units of stroke before and after it. A pen sampled at
// 100-200 Hz spreads a corner over several points, so no single step shows
// it; over a window the whole turn does. Kept as the cosine of the turn and
// its side (positive toward +y, 0 where the window runs off either end),
// which is all the corner count needs.
struct WindowTurn
{
    float cosine = 1.0f;
    int side = 0;
    float degrees() const { return side * std::acos(std::clamp(cosine, -1.0f, 1.0f)) * float(180.0 / Pi); }
};

std::vector<WindowTurn> windowTurns(const QList<QPointF> &p, const std::vector<double> &along, double reach)
{
    const int n = p.size();
    std::vector<WindowTurn> turns(static_cast<std::size_t>(n));
    int back = 0;
    int ahead = 0;
    // A window spans several points of a dense stroke: every point need not
    // be a centre. Unmeasured points keep side 0.
    const int stride = std::max(1, n / 96);
    for (int i = 0; i < n; i += stride) {
        while (back < i && along[std::size_t(back + 1)] <= along[std::size_t(i)] - reach)
            ++back;
        if (ahead < i)
            ahead = i;
        while (ahead < n - 1 && along[std::size_t(ahead)] < along[std::size_t(i)] + reach)
            ++ahead;
        if (along[std::size_t(i)] - along[std::size_t(back)] < 0.5 * reach
            || along[std::size_t(ahead)] - along[std::size_t(i)] < 0.5 * reach)
            continue;
        const QPointF u = p[i] - p[back];
        const QPointF v = p[ahead] - p[i];
        const double lengths = std::sqrt((u.x() * u.x() + u.y() * u.y()) * (v.x() * v.x() + v.y() * v.y()));
        if (!(lengths > 0.0))
            continue;
        WindowTurn &t = turns[std::size_t(i)];
        t.cosine = float((u.x() * v.x() + u.y() * v.y()) / lengths);
        t.side = u.x() * v.y() - u.y() * v.x() < 0 ? -1 : 1;
    }
    return turns;
}

// Distance along the stroke to every point.
std::vector<double> distancesAlong(const QList<QPointF> &p)
{
    std::vector<double> along(std::size_t(p.size()), 0.0);
    for (int i = 1; i < p.size(); ++i) {
        const double dx = p[i].x() - p[i - 1].x();
        const double dy = p[i].y() - p[i - 1].y();
        along[std::size_t(i)] = along[std::size_t(i - 1)] + std::sqrt(dx * dx + dy * dy);
    }
    return along;
}

// Corners of a closed stroke: places where it turns by more than 50
// degrees within a twelfth of its length, the closing one included.
int windowCorners(const QList<QPointF> &p)
{
    const float sharp = std::cos(float(50.0 * Pi / 180.0));
    const float eased = std::cos(float(35.0 * Pi / 180.0));
    const std::vector<double> along = distancesAlong(p);
    const std::vector<WindowTurn> turns = windowTurns(p, along, along.back() / 24.0);
    int corners = 0;
    bool inCorner = false;
    for (const WindowTurn &t : turns) {
        // A corner ends only once the turn has clearly eased, so that a
        // shaky hand does not split one corner in two.
        if (!inCorner && t.cosine < sharp) {
            ++corners;
            inCorner = true;
        } else if (inCorner && t.cosine > eased) {
            inCorner = false;
        }
    }
    // The stroke starts and ends at a corner the windows cannot straddle:
    // measure it between the last stretch and the first.
    int first = 0;
    while (first < p.size() - 1 && along[std::size_t(first)] < along.back() / 24.0)
        ++first;
    int last = p.size() - 1;
    while (last > 0 && along.back() - along[std::size_t(last)] < along.back() / 24.0)
        --last;
    const QPointF u = p.last() - p[last];
    const QPointF v = p[first] - p.first();
    if (angleBetweenVectors(u.x(), u.y(), v.x(), v.y()) * float(180.0 / Pi) > 50.0f)
        ++corners;
    return corners;
}

// A short arc: over windows of a tenth of its length the stroke turns the
// same way nearly everywhere, and by 40 degrees or more in all.
bool turnsSteadily(const QList<QPointF> &p)
{
    const std::vector<double> along = distancesAlong(p);
    const double total = along.back();
    if (!(total > 0.0))
        return false;
    const double reach = total / 20.0;
    const std::vector<WindowTurn> turns = windowTurns(p, along, reach);
    // Sample the turns a window apart so that each stretch counts once.
    double positive = 0;
    double negative = 0;
    double next = reach;
    for (int i = 0; i < p.size(); ++i) {
        const WindowTurn &t = turns[std::size_t(i)];
        if (along[std::size_t(i)] < next || t.side == 0)
            continue;
        next = along[std::size_t(i)] + 2.0 * reach;
        const double degrees = t.degrees();
        (degrees > 0 ? positive : negative) += std::fabs(degrees);
    }
    const double main = std::max(positive, negative);
    const double other = std::min(positive, negative);
    return main >= 40.0 && other <= 0.15 * main;
}

// Every point within a tenth of the radius (and a few units of the hand's
// tremor) of the circle.
bool liesOnCircle(const QList<QPointF> &p, const QPointF &centre, double radius)
{
    const double tolerance = 0.1 * radius + 2.0;
    return std::all_of(p.begin(), p.end(), [&](const QPointF &q) {
        return std::fabs(std::hypot(q.x() - centre.x(), q.y() - centre.y()) - radius) <= tolerance;
    });
}

// Screen angle of v in degrees, (0, 360], measured from +x toward +y.
float screenAngle(const QPointF &v)
{
    float a = angleBetweenVectors(v.x(), v.y(), 1.0, 0.0) * 180.0f / 3.1415926f;
    if (v.y() <= 0.0)
        a = 360.0f - a;
    return a;
}

// The circular arc from the first to the last point through the stroke's
// farthest point from its chord. False when the stroke has too few corners,
// crosses its chord, or no circle fits.
bool buildArc(const QList<QPointF> &points, const QPainterPath &strokePath, QPainterPath *arc)
{
    // Three window corners are a long arc; a shorter one must still turn
    // steadily one way.
    if (points.size() <= 5 || (countCorners(points) < 3 && !turnsSteadily(points)))
        return false;

    const QPointF first = points.first();
    const QPointF last = points.last();
    const QPointF chord = last - first;
    const double chordLength = std::hypot(chord.x(), chord.y());
    if (!(chordLength > 0.0))
        return false;

    const float c90 = std::cos(float(Pi / 2));
    const float s90 = std::sin(float(Pi / 2));
    const QPointF normal((c90 * chord.x() - s90 * chord.y()) / chordLength,
                         (s90 * chord.x() + c90 * chord.y()) / chordLength);

    // How many unit steps the chord can move to each side and still meet
    // the stroke.
    const QRectF bounds = strokePath.boundingRect();
    const double diagonal = std::hypot(bounds.width(), bounds.height()) + 1.0;
    const int limit = int(std::min(diagonal, double(MaxArcSearchSteps)));
    auto extent = [&](double side) {
        int k = 0;
        while (k < limit) {
            QPainterPath line;
            line.moveTo(first + side * k * normal);
            line.lineTo(last + side * k * normal);
            if (!strokePath.intersects(line))
                break;
            ++k;
        }
        return k;
    };
    const int kPlus = extent(1.0);
    const int kMinus = extent(-1.0);
    // A hand's tremor may carry the ends a few units across the chord: an
    // extent that small still marks the stroke's near side.
    const int nearLimit = std::max(1, int(std::min(0.03 * chordLength, double(MaxArcSearchSteps))));
    const bool plusNear = kPlus <= nearLimit;
    const bool minusNear = kMinus <= nearLimit;
    if (!plusNear && !minusNear)
        return false; // the stroke crosses its chord
    const bool apexOnPlus = minusNear && (!plusNear || kMinus <= kPlus);

    const QPointF middle = (first + last) / 2.0;
    const QPointF apex = apexOnPlus ? middle + kPlus * normal : middle - kMinus * normal;

    const double a = chordLength;
    const double b = std::hypot(first.x() - apex.x(), first.y() - apex.y());
    const double c = std::hypot(last.x() - apex.x(), last.y() - apex.y());
    const double cosine = std::clamp((2.0 * b * b - a * a) / (2.0 * b * c), -1.0, 1.0);
    const double theta = std::acos(cosine);
    const double radius = a / (2.0 * std::sin(theta));
    if (!std::isfinite(radius))
        return false;
    const QPointF centre = apexOnPlus && kPlus != 1 ? apex - radius * normal : apex + radius * normal;
    if (!liesOnCircle(points, centre, radius))
        return false; // a zigzag, a digit or a word that happens to stay on one side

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

QPainterPath openShape(const Segments &s, const QList<QPointF> &points, const QPainterPath &strokePath)
{
    const std::size_t m = s.size();
    const StrokeSegment &s0 = s[0];

    if (m == 1)
        return pathThrough({s0.start, s0.end});

    // Nearly straight: everything within 30 degrees of the longest piece.
    std::size_t longest = 0;
    for (std::size_t i = 1; i < m; ++i) {
        if (s[i].length > s[longest].length)
            longest = i;
    }
    const bool straight = std::all_of(s.begin(), s.end(), [&](const StrokeSegment &seg) {
        return turnAngle(seg, s[longest]) <= 30.0f;
    });
    if (straight)
        return pathThrough({s0.start, s.back().end});

    if (m == 2) {
        const StrokeSegment &s1 = s[1];
        const float turn = turnAngle(s0, s1);
        // Shaft first, then a short hook: the head sits at the shaft's end.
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

    if (m == 2 && std::fabs(90.0f - turnAngle(s0, s[1])) <= 10.0f)
        return pathThrough({s0.start, s0.end, s[1].end});

    if (m == 3 && std::fabs(90.0f - turnAngle(s0, s[1])) <= 10.0f
        && std::fabs(90.0f - turnAngle(s[1], s[2])) <= 10.0f)
        return pathThrough({s0.start, s0.end, s[1].end, s[2].end});

    QPainterPath arc;
    if (buildArc(points, strokePath, &arc))
        return arc;
    return strokePath;
}

// Parallelogram spanned by s0 and the direction of s1, closed at s0's start.
QPainterPath parallelogram(const StrokeSegment &s0, const StrokeSegment &s1)
{
    const QPointF p = pointAtAngle(s0, s1);
    return pathThrough({s0.start, s0.end, p, s0.start + p - s0.end, s0.start});
}

inline float relativeDifference(float a, float b)
{
    return std::fabs(a - b) / std::max(a, b);
}

// Index of the first point at or after `from` that is exactly p; segment
// ends are always copies of stroke points.
int indexOf(const QList<QPointF> &points, const QPointF &p, int from)
{
    for (int i = std::max(from, 0); i < points.size(); ++i) {
        if (points[i] == p)
            return i;
    }
    return -1;
}

QPainterPath closedShape(Segments s, const QList<QPointF> &points, const QPainterPath &strokePath, int &kind)
{
    const std::size_t m = s.size();
    // Three or four merged sides without three real corners are the bowed
    // quarters or thirds of an oval, not a polygon.
    const int corners = windowCorners(points);
    const bool polygonal = (m != 3 && m != 4) || corners >= 3;

    if (m == 3 && polygonal) {
        const float w0 = turnAngle(s[0], s[1]);
        const float w1 = turnAngle(s[1], s[2]);
        const float w2 = turnAngle(s[2], s[0]);
        const int wide = (w0 > 90.0f) + (w1 > 90.0f) + (w2 > 90.0f);
        if (wide >= 2 && std::fabs(180.0f - w0 - w1) > 15.0f)
            return pathThrough({s[0].start, s[0].end, s[1].end, s[0].start});
    }

    if (m == 4 && polygonal) {
        StrokeSegment &s0 = s[0];
        StrokeSegment &s1 = s[1];
        const StrokeSegment &s2 = s[2];
        const StrokeSegment &s3 = s[3];
        const float turns[4] = {turnAngle(s0, s1), turnAngle(s1, s2), turnAngle(s2, s3), turnAngle(s3, s0)};
        const int right = int(std::count_if(std::begin(turns), std::end(turns),
                                            [](float w) { return std::fabs(90.0f - w) < 15.0f; }));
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
            }
            return parallelogram(s0, s1);
        }
        const float opposite0 = turnAngle(s0, s2);
        const float opposite1 = turnAngle(s1, s3);
        if (180.0f - opposite0 < 15.0f && 180.0f - opposite1 < 15.0f
            && relativeDifference(s0.length, s2.length) < 0.2f && relativeDifference(s1.length, s3.length) < 0.2f)
            return parallelogram(s0, s1);
        return pathThrough({s0.start, s0.end, s1.end, s2.end, s0.start});
    }

    // Corners spread over several samples never show as one sharp step:
    // count them over windows as well. An oval has at most its two ends.
    if (corners <= 2) {
        kind = RecognizedEllipse;
        QList<QPointF> copy = points;
        return fitEllipsePath(copy);
    }
    return strokePath;
}

// The merged segments of one stroke.
struct Analysis
{
    Segments s;        // the final sides
    float total2 = 0;  // sum of the rebuilt chord lengths
};

// Segments and merges of a stroke of 3 or more finite points; false when
// all its points are equal.
bool analyse(const QList<QPointF> &points, Analysis &a)
{
    Segments raw;
    raw.reserve(std::size_t(points.size()));
    float total1 = 0.0f;
    for (int i = 1; i < points.size(); ++i) {
        if (points[i].x() == points[i - 1].x() && points[i].y() == points[i - 1].y())
            continue;
        raw.push_back(makeStrokeSegment(points[i - 1], points[i]));
        total1 += raw.back().length;
    }
    if (raw.empty())
        return false;

    const Segments straight = mergeStraightSegments(raw);

    Segments coarse = mergeSegments(straight, total1, false);
    a.total2 = 0.0f;
    for (StrokeSegment &seg : coarse) {
        seg = makeStrokeSegment(seg.start, seg.end);
        a.total2 += seg.length;
    }

    Segments fine = mergeSegments(coarse, a.total2, true);
    if (fine.size() > 1 && fine.front().length < 5.0f) {
        // A short tick where the pen came down is not a side of its own.
        fine[1].start = fine.front().start;
        fine.erase(fine.begin());
    }

    a.s = mergeSegments(fine, a.total2, true);
    return true;
}

// An end piece that is short against the whole stroke and turns sharply
// from its neighbour: the pen landing or lifting, not a side or an
// arrowhead. Sharply means at the joint itself, between the piece and the
// stretch of equal length beside it: the end of an arc turns as much
// between its merged segments, but only gradually.
bool isHook(const StrokeSegment &piece, const StrokeSegment &neighbour, float total, const QList<QPointF> &points,
            int joint, bool atStart)
{
    if (!(piece.length < 0.1f * total) || !(turnAngle(piece, neighbour) > 30.0f))
        return false;
    if (piece.length < 0.05f * total)
        return true; // too short to be any arc's end
    if (joint <= 0 || joint >= points.size() - 1)
        return false;
    const QPointF at = points[joint];
    const double reach = std::max(1.0, double(piece.length));
    int k = joint;
    const int step = atStart ? 1 : -1;
    while (k + step >= 0 && k + step < points.size()
           && std::hypot(points[k].x() - at.x(), points[k].y() - at.y()) < reach)
        k += step;
    const QPointF beside = atStart ? points[k] - at : at - points[k];
    const QPointF hook = atStart ? at - points.first() : points.last() - at;
    return angleBetweenVectors(beside.x(), beside.y(), hook.x(), hook.y()) * float(180.0 / Pi) > 30.0f;
}

// The point where the stroke comes back to its start: the nearest to the
// start among the points of its second half, when that lies within a fifth
// of the stroke's size (the larger side of its box). -1 when the stroke
// stays open.
int closingIndex(const QList<QPointF> &points)
{
    const std::vector<double> along = distancesAlong(points);
    const QRectF box = pointBounds(points);
    const double size = std::max(box.width(), box.height());
    if (!(size > 0.0))
        return -1;
    const QPointF start = points.first();
    int best = -1;
    double nearest = 0.0;
    for (int i = 1; i < points.size(); ++i) {
        if (along[std::size_t(i)] < 0.5 * along.back())
            continue;
        const double dx = points[i].x() - start.x();
        const double dy = points[i].y() - start.y();
        const double d = dx * dx + dy * dy;
        if (best < 0 || d < nearest) {
            best = i;
            nearest = d;
        }
    }
    return best >= 0 && nearest <= 0.04 * size * size ? best : -1;
}

} // namespace

} // namespace ShapeRecognition

using namespace ShapeRecognition;

QPainterPath recognizeShape(const QList<QPointF> &input, int &kind)
{
    kind = RecognizedOpenPath;

    auto finite = [](const QPointF &p) { return std::isfinite(p.x()) && std::isfinite(p.y()); };
    QList<QPointF> finitePoints;
    const bool allFinite = std::all_of(input.begin(), input.end(), finite);
    if (!allFinite)
        std::copy_if(input.begin(), input.end(), std::back_inserter(finitePoints), finite);
    const QList<QPointF> &points = allFinite ? input : finitePoints;

    if (points.isEmpty())
        return QPainterPath();

    QPainterPath strokePath;
    strokePath.moveTo(points.first());
    for (const QPointF &p : points)
        strokePath.lineTo(p);

    if (points.size() < 3) {
        QPainterPath line;
        line.moveTo(points.first());
        line.lineTo(points.last());
        return line;
    }

    const QRectF bounds = pointBounds(points);
    if (!(bounds.width() <= MaxStrokeExtent && bounds.height() <= MaxStrokeExtent))
        return strokePath;

    Analysis a;
    if (!analyse(points, a))
        return strokePath;

    // Closed when the stroke comes back near its start, measured against
    // the shape's size; what runs on past that point (an overshoot, a
    // retraced side, a flick) is not part of the shape.
    QList<QPointF> shape = points;
    bool trimmed = false;
    const int closing = closingIndex(points);
    if (closing >= 2 && closing < points.size() - 1) {
        shape = points.mid(0, closing + 1);
        trimmed = true;
        if (!analyse(shape, a))
            return strokePath;
    }

    // Hooks where the pen came down or lifted off, judged against the
    // stroke's length, are no sides: analyse the stroke without them.
    const std::size_t m = a.s.size();
    if (m > 1) {
        int from = 0;
        int to = shape.size() - 1;
        const int firstJoint = indexOf(shape, a.s[0].end, 0);
        // A closed stroke that returns to where it began, not to the end of
        // its first piece, made that piece a side.
        auto squared = [](const QPointF &d) { return d.x() * d.x() + d.y() * d.y(); };
        const bool returnsToStart = closing >= 0 && firstJoint > 0
            && squared(shape.last() - shape.first()) <= squared(shape.last() - shape.at(firstJoint));
        if (!returnsToStart && isHook(a.s[0], a.s[1], a.total2, shape, firstJoint, true))
            from = firstJoint;
        int lastJoint = -1;
        for (int i = shape.size() - 1; i > 0 && lastJoint < 0; --i) {
            if (shape.at(i) == a.s[m - 1].start)
                lastJoint = i;
        }
        if (closing < 0 && lastJoint > from && isHook(a.s[m - 1], a.s[m - 2], a.total2, shape, lastJoint, false))
            to = lastJoint;
        if (from >= 0 && to - from >= 2 && (from > 0 || to < shape.size() - 1)) {
            shape = shape.mid(from, to - from + 1);
            trimmed = true;
            if (!analyse(shape, a))
                return strokePath;
        }
    }

    if (a.s.size() > 2 && closing >= 2) {
        // Started along a side rather than at a corner: the last piece and
        // the first are that one side.
        if (a.s.size() > 3 && turnAngle(a.s.back(), a.s.front()) <= 30.0f) {
            a.s.front() = makeStrokeSegment(a.s.back().start, a.s.front().end);
            a.s.pop_back();
        }
        kind = RecognizedPolygon;
        return closedShape(a.s, shape, strokePath, kind);
    }
    if (!trimmed)
        return openShape(a.s, points, strokePath);
    QPainterPath shapePath;
    shapePath.moveTo(shape.first());
    for (const QPointF &p : shape)
        shapePath.lineTo(p);
    const QPainterPath open = openShape(a.s, shape, shapePath);
    // Nothing recognised: the stroke comes back whole, hooks included.
    return open == shapePath ? strokePath : open;
}

