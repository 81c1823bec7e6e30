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
    if (countCorners(points) < 3)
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
    if (kPlus != 1 && kMinus != 1)
        return false; // the stroke crosses its chord

    const QPointF middle = (first + last) / 2.0;
    QPointF apex;
    if (kPlus == 1)
        apex = middle - kMinus * normal;
    if (kMinus == 1)
        apex = middle + kPlus * normal;

    const double a = chordLength;
    const double b = std::hypot(first.x() - apex.x(), first.y() - apex.y());
    const double c = std::hypot(last.x() - apex.x(), last.y() - apex.y());
    const double cosine = std::clamp((2.0 * b * b - a * a) / (2.0 * b * c), -1.0, 1.0);
    const double theta = std::acos(cosine);
    const double radius = a / (2.0 * std::sin(theta));
    if (!std::isfinite(radius))
        return false;
    const QPointF centre = kPlus == 1 ? apex + radius * normal : apex - radius * normal;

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

QPainterPath closedShape(Segments s, const Segments &straight, float totalLength, const QList<QPointF> &points,
                         const QPainterPath &strokePath, int &kind)
{
    const std::size_t m = s.size();

    if (m == 3) {
        const float w0 = turnAngle(s[0], s[1]);
        const float w1 = turnAngle(s[1], s[2]);
        const float w2 = turnAngle(s[2], s[0]);
        const int wide = (w0 > 90.0f) + (w1 > 90.0f) + (w2 > 90.0f);
        if (wide >= 2 && std::fabs(180.0f - w0 - w1) > 15.0f)
            return pathThrough({s[0].start, s[0].end, s[1].end, s[0].start});
    }

    if (m == 4) {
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

    if (isSmoothStroke(straight, totalLength)) {
        kind = RecognizedEllipse;
        QList<QPointF> copy = points;
        return fitEllipsePath(copy);
    }
    return strokePath;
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
        return strokePath;

    const Segments straight = mergeStraightSegments(raw);

    Segments coarse = mergeSegments(straight, total1, false);
    float total2 = 0.0f;
    for (StrokeSegment &seg : coarse) {
        seg = makeStrokeSegment(seg.start, seg.end);
        total2 += seg.length;
    }

    Segments fine = mergeSegments(coarse, total2, true);
    if (fine.size() > 1 && fine.front().length < 5.0f) {
        // A short tick where the pen came down is not a side of its own.
        fine[1].start = fine.front().start;
        fine.erase(fine.begin());
    }

    const Segments s = mergeSegments(fine, total2, true);

    const QPointF gap = s.back().end - s.front().start;
    if (s.size() > 2 && std::fabs(gap.x()) / total2 < 0.1 && std::fabs(gap.y()) / total2 < 0.1) {
        kind = RecognizedPolygon;
        return closedShape(s, straight, total2, points, strokePath, kind);
    }
    return openShape(s, points, strokePath);
}
