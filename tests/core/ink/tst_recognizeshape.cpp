// Over 800 lines: every case feeds drawn strokes to the one recogniser, sharing the stroke and path helpers.
#include "ink/recognizeshape.h"
#include "testfixtures.h"

#include <QMap>
#include <QtTest>

#include <cmath>
#include <limits>
#include <type_traits>

using namespace ShapeRecognition;

Q_DECLARE_METATYPE(QList<QPointF>)

namespace {

// Points every `step` units along the corners, corners included, as a pen
// moving at constant speed would deliver them.
QList<QPointF> polyline(const QList<QPointF> &corners, double step = 3.0)
{
    QList<QPointF> out{corners.first()};
    for (int i = 1; i < corners.size(); ++i) {
        const QPointF d = corners[i] - corners[i - 1];
        const int n = std::max(1, int(std::ceil(std::hypot(d.x(), d.y()) / step)));
        for (int k = 1; k <= n; ++k)
            out << corners[i - 1] + d * (double(k) / n);
    }
    return out;
}

// Points on a circle from `fromDegrees`, turning by `sweepDegrees` (toward
// +y when positive).
QList<QPointF> circleArc(const QPointF &centre, double radius, double fromDegrees, double sweepDegrees, int count)
{
    QList<QPointF> out;
    for (int k = 0; k < count; ++k) {
        const double a = qDegreesToRadians(fromDegrees + sweepDegrees * k / (count - 1));
        out << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    }
    return out;
}

QList<QPointF> ellipseStroke(const QPointF &centre, double rx, double ry, double tiltDegrees, int count)
{
    QList<QPointF> out;
    const double tilt = qDegreesToRadians(tiltDegrees);
    for (int k = 0; k <= count; ++k) {
        const double a = 2 * M_PI * k / count;
        const double x = rx * std::cos(a);
        const double y = ry * std::sin(a);
        out << centre + QPointF(x * std::cos(tilt) - y * std::sin(tilt), x * std::sin(tilt) + y * std::cos(tilt));
    }
    return out;
}

// A hand's polyline: every inner corner rounded over `radius` units, points
// `step` units apart, so no single step turns by the corner's angle.
QList<QPointF> roundedPolyline(const QList<QPointF> &corners, double radius, double step = 4.0)
{
    QList<QPointF> path{corners.first()};
    for (int i = 1; i < corners.size() - 1; ++i) {
        const QPointF a = corners[i - 1];
        const QPointF b = corners[i];
        const QPointF c = corners[i + 1];
        const QPointF u = (b - a) / std::hypot(b.x() - a.x(), b.y() - a.y());
        const QPointF v = (c - b) / std::hypot(c.x() - b.x(), c.y() - b.y());
        const QPointF p0 = b - u * radius;
        const QPointF p1 = b + v * radius;
        path << p0;
        for (int k = 1; k <= 6; ++k) {
            const double t = k / 6.0;
            path << (1 - t) * (1 - t) * p0 + 2 * (1 - t) * t * b + t * t * p1;
        }
    }
    path << corners.last();
    return polyline(path, step);
}

// The points turned by `degrees` about `centre` (toward +y).
QList<QPointF> turned(const QList<QPointF> &points, double degrees, const QPointF &centre = QPointF())
{
    const double a = qDegreesToRadians(degrees);
    QList<QPointF> out;
    for (const QPointF &p : points) {
        const QPointF d = p - centre;
        out << centre + QPointF(d.x() * std::cos(a) - d.y() * std::sin(a), d.x() * std::sin(a) + d.y() * std::cos(a));
    }
    return out;
}

// A hand's tremor of `amplitude` units over the points, the same each run.
QList<QPointF> trembling(const QList<QPointF> &points, double amplitude)
{
    QList<QPointF> out;
    for (int k = 0; k < points.size(); ++k)
        out << points[k] + amplitude * QPointF(std::sin(0.37 * k + 1.0), std::cos(0.29 * k + 2.0));
    return out;
}

QList<QPointF> elementPoints(const QPainterPath &path)
{
    QList<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i)
        out << QPointF(path.elementAt(i));
    return out;
}

int moveCount(const QPainterPath &path)
{
    int moves = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        moves += path.elementAt(i).isMoveTo();
    return moves;
}

// The stroke as drawn: a move to the first point and a line to every point.
// QPainterPath drops the line that repeats the first point.
bool isStrokePath(const QPainterPath &path, const QList<QPointF> &points)
{
    QPainterPath stroke(points.first());
    for (const QPointF &p : points)
        stroke.lineTo(p);
    if (path.elementCount() != stroke.elementCount())
        return false;
    for (int i = 0; i < path.elementCount(); ++i) {
        if (path.elementAt(i).type != stroke.elementAt(i).type
            || QPointF(path.elementAt(i)) != QPointF(stroke.elementAt(i)))
            return false;
    }
    return true;
}

bool allFinite(const QPainterPath &path)
{
    for (int i = 0; i < path.elementCount(); ++i) {
        if (!std::isfinite(path.elementAt(i).x) || !std::isfinite(path.elementAt(i).y))
            return false;
    }
    return true;
}

bool near(const QPointF &a, const QPointF &b, double tolerance)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y()) <= tolerance;
}

QString describe(const QList<QPointF> &points)
{
    QStringList parts;
    for (const QPointF &p : points)
        parts << QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y());
    return parts.join(QLatin1Char(' '));
}

// Recognition quality over labelled sets. strokes.txt: synthetic strokes,
// clean and shaky, slow and fast pens, several directions. handdrawn.txt:
// strokes drawn the way teachers draw on a board (100-200 Hz, varying
// speed, pen hooks, rounded corners and bowed sides, overshooting and
// retraced closings, barbs first or last, arcs of 40 to 300 degrees, any
// rotation, 30 to 800 units), with handwriting, digits, zigzags, hatching,
// waves and spirals that must come back as drawn. handdrawn-heldout.txt:
// the same kinds from another seed with other spreads of rate, speed,
// tremor, rounding, hooks and closings, which the recogniser was never
// tuned on. Every class, the negatives included, must come out right in
// at least `perClass` of its strokes, and the whole set in `overall`.
struct Stroke
{
    QString label;
    QString name;
    QList<QPointF> points;
};

QList<Stroke> loadStrokes(const QString &fixture)
{
    QList<Stroke> strokes;
    const QList<QByteArray> lines = TestFixtures::read(fixture).split('\n');
    for (const QByteArray &line : lines) {
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() < 4 || fields.size() % 2 != 0)
            continue;
        Stroke s{QString::fromLatin1(fields[0]), QString::fromLatin1(fields[1]), {}};
        for (int i = 2; i + 1 < fields.size(); i += 2)
            s.points << QPointF(fields[i].toDouble(), fields[i + 1].toDouble());
        strokes << s;
    }
    return strokes;
}

double norm(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

double degreesBetween(const QPointF &u, const QPointF &v)
{
    const double c = (u.x() * v.x() + u.y() * v.y()) / (norm(u) * norm(v));
    return qRadiansToDegrees(std::acos(std::clamp(c, -1.0, 1.0)));
}

// What a user would call the recognised shape.
QString shapeName(const QPainterPath &path, int kind, const QList<QPointF> &points)
{
    if (isStrokePath(path, points))
        return QStringLiteral("scribble");
    const QList<QPointF> p = elementPoints(path);
    int moves = 0;
    for (int i = 0; i < path.elementCount(); ++i)
        moves += path.elementAt(i).isMoveTo();

    if (kind == 0) {
        if (moves > 2)
            return QStringLiteral("doublearrow");
        if (moves > 1)
            return QStringLiteral("arrow");
        if (p.size() == 2)
            return QStringLiteral("line");
        if (p.size() == 3)
            return QStringLiteral("rightangle");
        if (p.size() == 4)
            return QStringLiteral("tworightangles");
        return QStringLiteral("arc");
    }
    if (kind == 2) {
        QPointF centre;
        for (int i = 0; i < p.size() - 1; ++i)
            centre += p[i] / (p.size() - 1);
        double shortest = 1e300;
        double longest = 0;
        for (const QPointF &q : p) {
            shortest = std::min(shortest, norm(q - centre));
            longest = std::max(longest, norm(q - centre));
        }
        return longest < 1.15 * shortest ? QStringLiteral("circle") : QStringLiteral("ellipse");
    }
    if (p.size() == 4)
        return QStringLiteral("triangle");
    if (p.size() != 5)
        return QStringLiteral("polygon");
    const QPointF v0 = p[1] - p[0];
    const QPointF v1 = p[2] - p[1];
    const QPointF v2 = p[3] - p[2];
    const QPointF v3 = p[4] - p[3];
    const double perimeter = norm(v0) + norm(v1) + norm(v2) + norm(v3);
    const bool parallel = norm(v0 + v2) < 0.01 * perimeter && norm(v1 + v3) < 0.01 * perimeter;
    if (!parallel)
        return QStringLiteral("quadrilateral");
    if (std::fabs(degreesBetween(v0, v1) - 90) > 3)
        return QStringLiteral("parallelogram");
    if (std::fabs(norm(v0) - norm(v1)) < 0.01 * perimeter)
        return QStringLiteral("square");
    return QStringLiteral("rectangle");
}

StrokeSegment segment(int quadrant, float angle, float length, const QPointF &end = QPointF())
{
    StrokeSegment s;
    s.end = end;
    s.quadrant = quadrant;
    s.angle = angle;
    s.length = length;
    return s;
}

} // namespace

class TestRecognizeShape : public QObject
{
    Q_OBJECT
private slots:
    void singlePrecisionFields();
    void segmentRecord_data();
    void segmentRecord();
    void turnAngleTable_data();
    void turnAngleTable();
    void rotatePoint_data();
    void rotatePoint();
    void pointAtAngleUsesDegrees_data();
    void pointAtAngleUsesDegrees();
    void angleBetweenVectorsStaysFinite_data();
    void angleBetweenVectorsStaysFinite();
    void straightSegmentsJoinOnlyExactDirections();
    void mergeByDirection_data();
    void mergeByDirection();
    void mergedSegmentKeepsLongestDirection();
    void smoothStroke_data();
    void smoothStroke();
    void ellipseFitAxisParallelKeepsRotationZero();
    void ellipseFitTiltedOutline();
    void ellipseFitKeepsEarlierRotationOnTies();

    void shapes_data();
    void shapes();
    void rightAngleTolerance_data();
    void rightAngleTolerance();
    void arcFollowsTheStroke_data();
    void arcFollowsTheStroke();
    void squareSnapsToAxes();
    void closedSmoothStrokeBecomesEllipse_data();
    void closedSmoothStrokeBecomesEllipse();
    void degenerateInputStaysFinite_data();
    void degenerateInputStaysFinite();
    void handDrawnStrokes_data();
    void handDrawnStrokes();
    void callerPointsUnchanged();
    void labelledStrokes_data();
    void labelledStrokes();
};

void TestRecognizeShape::singlePrecisionFields()
{
    static_assert(std::is_same<decltype(StrokeSegment::length), float>::value, "lengths are float");
    static_assert(std::is_same<decltype(StrokeSegment::angle), float>::value, "angles are float");
    static_assert(std::is_same<decltype(turnAngle(0, 0.f, 0, 0.f)), float>::value, "turns are float");
    // sqrt(2) * 10 in float differs from the double value in the 7th digit.
    const StrokeSegment s = makeStrokeSegment(QPointF(0, 0), QPointF(10, 10));
    QCOMPARE(s.length, std::sqrt(200.0f));
    QVERIFY(double(s.length) != std::sqrt(200.0));
}

void TestRecognizeShape::segmentRecord_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<float>("length");
    QTest::addColumn<float>("angle");
    QTest::addColumn<int>("quadrant");

    QTest::newRow("right and up 45") << QPointF(0, 0) << QPointF(10, -10) << 14.1421356f << 45.0f << 0;
    QTest::newRow("dx truncates to 0") << QPointF(0, 0) << QPointF(0.9, 5) << 5.0f << 90.0f << 2;
    QTest::newRow("truncated toward zero")
        << QPointF(0, 0) << QPointF(2.9, -3.9) << std::sqrt(13.0f) << 56.3099325f << 0;
    QTest::newRow("negative truncates toward zero")
        << QPointF(0, 0) << QPointF(-2.9, 3.9) << std::sqrt(13.0f) << 56.3099325f << 2;
    QTest::newRow("right and down") << QPointF(5, 5) << QPointF(8, 9) << 5.0f << 53.1301024f << 3;
    QTest::newRow("level right") << QPointF(0, 0) << QPointF(7, 0) << 7.0f << 0.0f << 0;
    QTest::newRow("level left") << QPointF(0, 0) << QPointF(-7, 0) << 7.0f << 0.0f << 1;
    QTest::newRow("straight up") << QPointF(0, 0) << QPointF(0, -7) << 7.0f << 90.0f << 1;
    QTest::newRow("straight down") << QPointF(0, 0) << QPointF(0, 7) << 7.0f << 90.0f << 2;
    QTest::newRow("sub-unit step") << QPointF(0, 0) << QPointF(0.6, -0.7) << 0.0f << 90.0f << 1;
    QTest::newRow("long stroke beyond int") << QPointF(-3e9, 0) << QPointF(3e9, 0) << 6e9f << 0.0f << 0;
}

void TestRecognizeShape::segmentRecord()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(float, length);
    QFETCH(float, angle);
    QFETCH(int, quadrant);

    const StrokeSegment s = makeStrokeSegment(a, b);
    QCOMPARE(s.length, length);
    QVERIFY2(std::fabs(s.angle - angle) < 1e-4f, qPrintable(QString::number(double(s.angle), 'g', 9)));
    QCOMPARE(s.quadrant, quadrant);
    // The ends themselves are never rounded.
    QCOMPARE(s.start, a);
    QCOMPARE(s.end, b);
}

void TestRecognizeShape::turnAngleTable_data()
{
    QTest::addColumn<int>("qa");
    QTest::addColumn<float>("a");
    QTest::addColumn<int>("qb");
    QTest::addColumn<float>("b");
    QTest::addColumn<float>("turn");

    QTest::newRow("opposite 0/2") << 0 << 30.f << 2 << 10.f << 160.f;
    QTest::newRow("mirrored top-bottom 1/2") << 1 << 20.f << 2 << 30.f << 50.f;
    QTest::newRow("same quadrant") << 3 << 70.f << 3 << 25.f << 45.f;
    QTest::newRow("mirrored left-right 0/1") << 0 << 30.f << 1 << 20.f << 130.f;
    QTest::newRow("mirrored left-right 2/3") << 2 << 10.f << 3 << 10.f << 160.f;
    QTest::newRow("opposite 1/3") << 1 << 40.f << 3 << 45.f << 175.f;
    QTest::newRow("mirrored top-bottom 0/3") << 0 << 40.f << 3 << 45.f << 85.f;
    QTest::newRow("level right against level left") << 0 << 0.f << 1 << 0.f << 180.f;
    QTest::newRow("quadrant out of range") << 4 << 30.f << 0 << 10.f << 0.f;
    QTest::newRow("negative quadrant") << 0 << 30.f << -1 << 10.f << 0.f;
}

void TestRecognizeShape::turnAngleTable()
{
    QFETCH(int, qa);
    QFETCH(float, a);
    QFETCH(int, qb);
    QFETCH(float, b);
    QFETCH(float, turn);

    QCOMPARE(turnAngle(qa, a, qb, b), turn);
    QCOMPARE(turnAngle(qb, b, qa, a), turn);
    QCOMPARE(turnAngle(segment(qa, a, 1), segment(qb, b, 1)), turn);
}

void TestRecognizeShape::rotatePoint_data()
{
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<float>("degrees");
    QTest::addColumn<QPointF>("expected");

    QTest::newRow("quarter turn toward +y") << QPointF(10, 0) << 90.f << QPointF(0.5, 10.5);
    QTest::newRow("zero leaves the point") << QPointF(10, 0) << 0.f << QPointF(10, 0);
    QTest::newRow("tiny angle leaves the point") << QPointF(3, 4) << 0.00001f << QPointF(3, 4);
    QTest::newRow("half turn") << QPointF(10, 0) << 180.f << QPointF(-9.5, 0.5);
    QTest::newRow("negative quarter") << QPointF(0, 10) << -90.f << QPointF(10.5, 0.5);
}

void TestRecognizeShape::rotatePoint()
{
    QFETCH(QPointF, p);
    QFETCH(float, degrees);
    QFETCH(QPointF, expected);

    const QPointF r = rotatePointDegrees(p, degrees);
    QVERIFY2(near(r, expected, 1e-5), qPrintable(describe({r})));
}

void TestRecognizeShape::pointAtAngleUsesDegrees_data()
{
    QTest::addColumn<int>("quadrant");
    QTest::addColumn<QPointF>("expected");

    // Along a 60-degree slope of length 10 from (100, 100).
    const double c = 5.0;
    const double s = 10 * std::sin(M_PI / 3);
    QTest::newRow("right and up") << 0 << QPointF(100 + c, 100 - s);
    QTest::newRow("left and up") << 1 << QPointF(100 - c, 100 - s);
    QTest::newRow("left and down") << 2 << QPointF(100 - c, 100 + s);
    QTest::newRow("right and down") << 3 << QPointF(100 + c, 100 + s);
}

void TestRecognizeShape::pointAtAngleUsesDegrees()
{
    QFETCH(int, quadrant);
    QFETCH(QPointF, expected);

    const StrokeSegment from = segment(0, 0, 0, QPointF(100, 100));
    const QPointF p = pointAtAngle(from, segment(quadrant, 60.f, 10.f));
    QVERIFY2(near(p, expected, 1e-4), qPrintable(describe({p})));
}

void TestRecognizeShape::angleBetweenVectorsStaysFinite_data()
{
    QTest::addColumn<QPointF>("u");
    QTest::addColumn<QPointF>("v");
    QTest::addColumn<float>("radians");

    QTest::newRow("perpendicular") << QPointF(3, 0) << QPointF(0, -2) << float(M_PI / 2);
    QTest::newRow("opposite") << QPointF(1, 1) << QPointF(-2, -2) << float(M_PI);
    // Rounding pushes the cosine past 1 here; it is clamped.
    QTest::newRow("parallel") << QPointF(0.1, 0.7) << QPointF(0.3, 2.1) << 0.f;
    QTest::newRow("null vector") << QPointF(0, 0) << QPointF(1, 0) << 0.f;
    QTest::newRow("both null") << QPointF(0, 0) << QPointF(0, 0) << 0.f;
}

void TestRecognizeShape::angleBetweenVectorsStaysFinite()
{
    QFETCH(QPointF, u);
    QFETCH(QPointF, v);
    QFETCH(float, radians);

    const float a = angleBetweenVectors(u.x(), u.y(), v.x(), v.y());
    QVERIFY(std::isfinite(a));
    QVERIFY2(std::fabs(a - radians) < 1e-6f, qPrintable(QString::number(double(a))));
}

void TestRecognizeShape::straightSegmentsJoinOnlyExactDirections()
{
    const std::vector<StrokeSegment> raw{
        makeStrokeSegment(QPointF(0, 0), QPointF(3, 1)),
        makeStrokeSegment(QPointF(3, 1), QPointF(6, 2)),  // same slope: joined
        makeStrokeSegment(QPointF(6, 2), QPointF(9, 4)),  // slightly steeper: new
        makeStrokeSegment(QPointF(9, 4), QPointF(12, 5)), // back to the first slope, but not the reference
    };
    const std::vector<StrokeSegment> out = mergeStraightSegments(raw);
    QCOMPARE(int(out.size()), 3);
    QCOMPARE(out[0].end, QPointF(6, 2));
    QCOMPARE(out[0].length, raw[0].length + raw[1].length);
    QCOMPARE(out[1].start, QPointF(6, 2));
    QCOMPARE(out[2].end, QPointF(12, 5));
    QVERIFY(mergeStraightSegments({}).empty());
}

void TestRecognizeShape::mergeByDirection_data()
{
    QTest::addColumn<float>("turnDegrees");
    QTest::addColumn<float>("secondLength");
    QTest::addColumn<bool>("fine");
    QTest::addColumn<int>("segments");

    // A first piece of length 100 along +x, then a second one turned down
    // by the given angle; the total is 1000 so that shares are easy to read.
    QTest::newRow("coarse 30 absorbs") << 30.f << 100.f << false << 1;
    QTest::newRow("coarse 31 splits") << 31.f << 100.f << false << 2;
    QTest::newRow("coarse ignores tiny pieces") << 80.f << 5.f << false << 2;
    QTest::newRow("fine tiny piece absorbed at any turn") << 170.f << 9.f << true << 1;
    QTest::newRow("fine 1 per cent is not tiny") << 170.f << 10.f << true << 2;
    QTest::newRow("fine 30 absorbs") << 30.f << 100.f << true << 1;
    QTest::newRow("fine over 90 splits") << 91.f << 100.f << true << 2;
    QTest::newRow("fine 60 with long pieces splits") << 60.f << 100.f << true << 2;
    QTest::newRow("fine 60 with a short piece absorbs") << 60.f << 29.f << true << 1;
    QTest::newRow("fine 90 with a short piece absorbs") << 90.f << 29.f << true << 1;
}

void TestRecognizeShape::mergeByDirection()
{
    QFETCH(float, turnDegrees);
    QFETCH(float, secondLength);
    QFETCH(bool, fine);
    QFETCH(int, segments);

    // Quadrant 3 against quadrant 0 at slope 0: the turn is the slope itself.
    std::vector<StrokeSegment> in{segment(0, 0.f, 100.f, QPointF(100, 0)),
                                  segment(3, turnDegrees, secondLength, QPointF(150, 50))};
    if (turnDegrees > 90.f)
        in[1] = segment(2, 180.f - turnDegrees, secondLength, QPointF(50, 50));
    QCOMPARE(turnAngle(in[0], in[1]), turnDegrees);

    const std::vector<StrokeSegment> out = mergeSegments(in, 1000.f, fine);
    QCOMPARE(int(out.size()), segments);
    QCOMPARE(out.back().end, in[1].end);
    if (segments == 1)
        QCOMPARE(out[0].length, 100.f + secondLength);
}

void TestRecognizeShape::mergedSegmentKeepsLongestDirection()
{
    // Short, long, short again within 30 degrees: the result takes the long
    // piece's direction and is measured against it afterwards.
    const std::vector<StrokeSegment> in{
        segment(0, 10.f, 20.f, QPointF(20, -3)), segment(0, 25.f, 80.f, QPointF(92, -37)),
        segment(0, 50.f, 20.f, QPointF(105, -52)), segment(3, 10.f, 50.f, QPointF(155, -43))};
    const std::vector<StrokeSegment> out = mergeSegments(in, 170.f, false);
    QCOMPARE(int(out.size()), 2);
    QCOMPARE(out[0].angle, 25.f);
    QCOMPARE(out[0].quadrant, 0);
    QCOMPARE(out[0].length, 120.f);
    QCOMPARE(out[0].end, QPointF(105, -52));
    // 10 below against 25 above is 35 degrees: a new segment.
    QCOMPARE(out[1].quadrant, 3);
}

void TestRecognizeShape::smoothStroke_data()
{
    QTest::addColumn<float>("turnDegrees");
    QTest::addColumn<float>("length");
    QTest::addColumn<bool>("smooth");

    QTest::newRow("70 is smooth") << 70.f << 50.f << true;
    QTest::newRow("71 on a long side") << 71.f << 50.f << false;
    QTest::newRow("71 on 2 per cent") << 71.f << 2.f << true;
    QTest::newRow("sharp on a bit more than 2 per cent") << 120.f << 2.1f << false;
}

void TestRecognizeShape::smoothStroke()
{
    QFETCH(float, turnDegrees);
    QFETCH(float, length);
    QFETCH(bool, smooth);

    // The third piece turns by turnDegrees from the second (5 degrees down).
    const StrokeSegment third = turnDegrees + 5.f > 90.f ? segment(2, 180.f - 5.f - turnDegrees, length)
                                                         : segment(3, 5.f + turnDegrees, length);
    const std::vector<StrokeSegment> segments{segment(0, 0.f, 50.f), segment(3, 5.f, 50.f), third};
    QCOMPARE(turnAngle(segments[1], segments[2]), turnDegrees);
    QCOMPARE(isSmoothStroke(segments, 100.f), smooth);
}

void TestRecognizeShape::ellipseFitAxisParallelKeepsRotationZero()
{
    QList<QPointF> points = ellipseStroke(QPointF(50, 40), 60, 20, 0, 72);
    const QPainterPath path = fitEllipsePath(points);
    QCOMPARE(path.elementCount(), 73);
    const QList<QPointF> outline = elementPoints(path);
    // Centre of the unturned box, half its width to the right at t = 0, and
    // half its height below at t = 90: no tilt.
    QVERIFY2(near(outline[0], QPointF(110, 40), 1e-6), qPrintable(describe({outline[0]})));
    QVERIFY2(near(outline[18], QPointF(50, 60), 1e-6), qPrintable(describe({outline[18]})));
    QVERIFY(near(outline.last(), outline.first(), 1e-9));
    // The points were turned in place, 89 degrees in all.
    QVERIFY(!near(points[0], QPointF(110, 40), 1.0));
}

void TestRecognizeShape::ellipseFitTiltedOutline()
{
    // An ellipse tilted by -30 degrees (toward -y) is best boxed after 30
    // one-degree turns; the outline is turned back by that much.
    QList<QPointF> points = ellipseStroke(QPointF(0, 0), 100, 40, -30, 120);
    const QPointF centre = QPolygonF(points.toVector()).boundingRect().center();
    const QPainterPath path = fitEllipsePath(points);
    QCOMPARE(path.elementCount(), 73);
    const QList<QPointF> outline = elementPoints(path);
    QVERIFY(near(outline.last(), outline.first(), 1e-6));
    // t = 0 lies on the major axis, 100 from the centre at -30 degrees.
    const QPointF expected = centre + QPointF(100 * std::cos(-M_PI / 6), 100 * std::sin(-M_PI / 6));
    QVERIFY2(near(outline[0], expected, 1.5), qPrintable(describe({outline[0], expected})));
    // t = 90 on the minor axis.
    const QPointF minor = centre + QPointF(-40 * std::sin(-M_PI / 6), 40 * std::cos(-M_PI / 6));
    QVERIFY2(near(outline[18], minor, 1.5), qPrintable(describe({outline[18], minor})));
    // Centred on the unturned box.
    QVERIFY(near((outline[0] + outline[36]) / 2, centre, 1e-3));
}

void TestRecognizeShape::ellipseFitKeepsEarlierRotationOnTies()
{
    // So small that every box area rounds to 0 in float: all 90 rotations
    // tie, and the first (none) is kept although a tilted box would fit
    // better.
    const double scale = 1e-30;
    QList<QPointF> points = ellipseStroke(QPointF(0, 0), 100 * scale, 40 * scale, 30, 72);
    const QRectF box = QPolygonF(points.toVector()).boundingRect();
    QVERIFY(float(box.width() * box.height()) == 0.0f);
    QVERIFY(box.width() > 0 && box.height() > 0);
    const QList<QPointF> outline = elementPoints(fitEllipsePath(points));
    QCOMPARE(outline.size(), 73);
    // Exactly the unturned box's half axes.
    QVERIFY(outline[0] == QPointF(box.center().x() + box.width() * 0.5, box.center().y()));
    QVERIFY(outline[18].y() == box.center().y() + std::sin(M_PI / 2) * box.height() * 0.5);
}

void TestRecognizeShape::shapes_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QList<QPointF>>("expected");

    QTest::newRow("line") << polyline({{0, 0}, {200, 30}}) << 0 << QList<QPointF>{{0, 0}, {200, 30}};
    QTest::newRow("line with a wobble") << polyline({{0, 0}, {60, 8}, {120, 0}, {180, 10}, {240, 2}}) << 0
                                        << QList<QPointF>{{0, 0}, {240, 2}};
    // A hook shorter than 5 where the pen came down is no arrowhead: it is
    // dropped and the line starts at the first point.
    QTest::newRow("landing hook dropped")
        << polyline({{0, 0}, {-3, 3}, {200, 3}}) << 0 << QList<QPointF>{{0, 0}, {200, 3}};
    QTest::newRow("sub-unit steps give one line")
        << QList<QPointF>{{0, 0}, {0.5, 0.5}, {0.9, 0.2}, {0.4, 0.9}} << 0 << QList<QPointF>{{0, 0}, {0.4, 0.9}};

    // Heads: arms of a quarter of the hook's length along each axis, turned
    // to the shaft's direction, then offset by half a unit; a head turned by
    // 0 degrees keeps no offset.
    const QList<QPointF> headAt200{{194.25, -5.75}, {200, 0}, {194.25, 6.75}};
    QTest::newRow("arrow drawn shaft first")
        << polyline({{0, 0}, {200, 0}, {180, -15}}) << 0 << headAt200 + QList<QPointF>{{200, 0}, {0, 0}};
    QTest::newRow("arrow drawn head first")
        << polyline({{180, -15}, {200, 0}, {0, 0}}) << 0 << headAt200 + QList<QPointF>{{200, 0}, {0, 0}};
    QTest::newRow("double arrow") << polyline({{20, -15}, {0, 0}, {200, 0}, {180, 15}}) << 0
                                  << headAt200 + QList<QPointF>{{6.25, 6.25}, {0, 0}, {6.25, -6.25}, {0, 0}, {200, 0}};
    QTest::newRow("hook too long for an arrow") << polyline({{0, 0}, {200, 0}, {100, -60}}) << 0 << QList<QPointF>();
    QTest::newRow("right angle") << polyline({{0, 0}, {100, 0}, {100, 100}}) << 0
                                 << QList<QPointF>{{0, 0}, {100, 0}, {100, 100}};
    QTest::newRow("two right angles") << polyline({{0, 0}, {100, 0}, {100, 100}, {200, 100}}) << 0
                                      << QList<QPointF>{{0, 0}, {100, 0}, {100, 100}, {200, 100}};
    QTest::newRow("open zigzag stays a stroke")
        << polyline({{0, 0}, {30, 60}, {60, 0}, {90, 60}, {120, 0}, {150, 60}}) << 0 << QList<QPointF>();

    QTest::newRow("five points never make an arc") << circleArc({0, 0}, 100, 180, 180, 5) << 0 << QList<QPointF>();
    QList<QPointF> outAndBack;
    for (int x = 0; x <= 240; x += 3)
        outAndBack << QPointF(x, 8 * std::sin(x / 15.0));
    for (int x = 237; x >= 0; x -= 3)
        outAndBack << QPointF(x, 8 * std::sin(x / 15.0));
    QTest::newRow("wavy out and back: no chord, no arc") << outAndBack << 0 << QList<QPointF>();

    QTest::newRow("triangle") << polyline({{0, 0}, {150, 0}, {75, 130}, {0, 0}}) << 1
                              << QList<QPointF>{{0, 0}, {150, 0}, {75, 130}, {0, 0}};
    // The triangle test measures the corner where the stroke starts and
    // ends: a sliver there (11 degrees) is no triangle, the same outline
    // started at another corner is.
    QTest::newRow("sliver at the start corner stays an outline")
        << polyline({{0, 0}, {300, 0}, {300, 60}, {0, 0}}) << 1 << QList<QPointF>();
    QTest::newRow("sliver elsewhere is a triangle") << polyline({{300, 0}, {300, 60}, {0, 0}, {300, 0}}) << 1
                                                    << QList<QPointF>{{300, 0}, {300, 60}, {0, 0}, {300, 0}};
    QTest::newRow("rectangle") << polyline({{0, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}}) << 1
                               << QList<QPointF>{{0, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}};
    QTest::newRow("parallelogram") << polyline({{0, 0}, {150, 0}, {200, 87}, {50, 87}, {0, 0}}) << 1
                                   << QList<QPointF>{{0, 0}, {150, 0}, {200, 87}, {50, 87}, {0, 0}};
    // The same slant with the top a third shorter: no parallelogram, and the
    // outline closes at the first point without using the last side's end.
    QTest::newRow("general quadrilateral") << polyline({{0, 0}, {150, 0}, {150, 87}, {50, 87}, {0, 0}}) << 1
                                           << QList<QPointF>{{0, 0}, {150, 0}, {150, 87}, {50, 87}, {0, 0}};
    QTest::newRow("pentagon stays a raw outline")
        << polyline({{100, 0}, {195, 69}, {159, 181}, {41, 181}, {5, 69}, {100, 0}}) << 1 << QList<QPointF>();
}

void TestRecognizeShape::shapes()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(int, kind);
    QFETCH(QList<QPointF>, expected);

    int found = -1;
    const QPainterPath path = recognizeShape(points, found);
    QCOMPARE(found, kind);
    if (expected.isEmpty()) {
        QVERIFY2(isStrokePath(path, points), qPrintable(describe(elementPoints(path))));
        return;
    }
    const QList<QPointF> got = elementPoints(path);
    QVERIFY2(got.size() == expected.size(), qPrintable(describe(got)));
    for (int i = 0; i < got.size(); ++i)
        QVERIFY2(near(got[i], expected[i], 1e-3), qPrintable(QString::number(i) + ": " + describe(got)));
}

void TestRecognizeShape::rightAngleTolerance_data()
{
    QTest::addColumn<QList<QPointF>>("corners");
    QTest::addColumn<bool>("rightAngle");

    // Slopes 30.6506691 and 49.3493309 degrees add up to exactly 80 in float
    // (and their mirror turns by exactly 100).
    QTest::newRow("exactly 80 accepted") << QList<QPointF>{{0, 0}, {27, -16}, {191, 175}} << true;
    QTest::newRow("exactly 100 accepted") << QList<QPointF>{{0, 0}, {27, -16}, {-137, -207}} << true;
    // After a level side, the second side's slope is the turn: about 80.05,
    // 79.88, 99.95 and 100.12 degrees.
    QTest::newRow("80.05 accepted") << QList<QPointF>{{0, 0}, {100, 0}, {110, 57}} << true;
    QTest::newRow("79.88 rejected") << QList<QPointF>{{0, 0}, {100, 0}, {110, 56}} << false;
    QTest::newRow("99.95 accepted") << QList<QPointF>{{0, 0}, {100, 0}, {90, 57}} << true;
    QTest::newRow("100.12 rejected") << QList<QPointF>{{0, 0}, {100, 0}, {90, 56}} << false;
}

void TestRecognizeShape::rightAngleTolerance()
{
    QFETCH(QList<QPointF>, corners);
    QFETCH(bool, rightAngle);

    // Every piece of a side has the same truncated slope, and the sides are
    // measured by their chords, so the turn is that of the corners.
    const QList<QPointF> points = polyline(corners);
    int kind = -1;
    const QPainterPath path = recognizeShape(points, kind);
    QCOMPARE(kind, 0);
    if (rightAngle)
        QCOMPARE(elementPoints(path), corners);
    else
        QVERIFY2(isStrokePath(path, points), qPrintable(describe(elementPoints(path))));
}

void TestRecognizeShape::arcFollowsTheStroke_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("radius");

    QTest::newRow("upper half, left to right")
        << circleArc({100, 100}, 100, 180, 180, 61) << QPointF(100, 100) << 100.0;
    QTest::newRow("upper half, right to left") << circleArc({100, 100}, 100, 0, -180, 61) << QPointF(100, 100) << 100.0;
    QTest::newRow("lower half") << circleArc({0, 0}, 80, 0, 180, 61) << QPointF(0, 0) << 80.0;
    QTest::newRow("three quarters through the wrap") << circleArc({0, 0}, 120, 200, 240, 90) << QPointF(0, 0) << 120.0;
    QTest::newRow("slow hand, 200 points") << circleArc({300, 200}, 150, 150, 200, 200) << QPointF(300, 200) << 150.0;
}

void TestRecognizeShape::arcFollowsTheStroke()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QPointF, centre);
    QFETCH(double, radius);

    int kind = -1;
    const QPainterPath path = recognizeShape(points, kind);
    QCOMPARE(kind, 0);
    QVERIFY(!isStrokePath(path, points));
    QCOMPARE(moveCount(path), 1);
    const QList<QPointF> got = elementPoints(path);
    QVERIFY2(got.size() >= 80 && got.size() <= 92, qPrintable(QString::number(got.size())));
    QVERIFY2(near(got.first(), points.first(), 3.0), qPrintable(describe({got.first()})));
    QVERIFY2(near(got.last(), points.last(), radius * 0.05), qPrintable(describe({got.last()})));
    // The fitted circle is the drawn one, within a few per cent.
    for (const QPointF &p : got) {
        const double d = std::hypot(p.x() - centre.x(), p.y() - centre.y());
        QVERIFY2(std::fabs(d - radius) < radius * 0.05, qPrintable(describe({p})));
    }
    // And it passes the middle of the stroke.
    const QPointF middle = points[points.size() / 2];
    const bool passes = std::any_of(got.begin(), got.end(),
                                    [&](const QPointF &p) { return near(p, middle, radius * 0.06); });
    QVERIFY(passes);
}

void TestRecognizeShape::squareSnapsToAxes()
{
    // First side 10 degrees off the horizontal, right-angled corners, sides
    // equal within a fifth: an axis-parallel square.
    const double a = qDegreesToRadians(10.0);
    const QPointF u(100 * std::cos(a), 100 * std::sin(a));
    const QPointF v(-100 * std::sin(a) * 0.9, 100 * std::cos(a) * 0.9);
    const QList<QPointF> points = polyline({{0, 0}, u, u + v, v, {0, 0}});
    int kind = -1;
    const QList<QPointF> got = elementPoints(recognizeShape(points, kind));
    QCOMPARE(kind, 1);
    QCOMPARE(got.size(), 5);
    QCOMPARE(got[0], QPointF(0, 0));
    QCOMPARE(got[4], QPointF(0, 0));
    QCOMPARE(got[1].y(), 0.0);
    QCOMPARE(got[1].x(), u.x());
    // The second side takes the first one's measured length and goes
    // straight down; the fourth corner completes the square.
    QVERIFY2(std::fabs(got[2].x() - got[1].x()) < 1e-3, qPrintable(describe(got)));
    QVERIFY2(std::fabs(got[2].y() - 99.5) < 0.5, qPrintable(describe(got)));
    QVERIFY(near(got[3], got[0] + got[2] - got[1], 1e-9));
}

void TestRecognizeShape::closedSmoothStrokeBecomesEllipse_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<double>("major");
    QTest::addColumn<double>("minor");

    QTest::newRow("circle") << ellipseStroke(QPointF(300, 200), 80, 80, 0, 90) << 80.0 << 80.0;
    QTest::newRow("level ellipse") << ellipseStroke(QPointF(300, 200), 150, 60, 0, 90) << 150.0 << 60.0;
    QTest::newRow("tilted ellipse") << ellipseStroke(QPointF(300, 200), 150, 60, 20, 120) << 150.0 << 60.0;
}

void TestRecognizeShape::closedSmoothStrokeBecomesEllipse()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(double, major);
    QFETCH(double, minor);

    int kind = -1;
    const QList<QPointF> outline = elementPoints(recognizeShape(points, kind));
    QCOMPARE(kind, 2);
    QCOMPARE(outline.size(), 73);
    QVERIFY(near(outline.first(), outline.last(), 1e-6));
    // Centred on the stroke's box, with the drawn axes (within the one-degree
    // steps of the fitting).
    const QPointF centre = QPolygonF(points.toVector()).boundingRect().center();
    double shortest = 1e300;
    double longest = 0;
    for (const QPointF &p : outline) {
        shortest = std::min(shortest, norm(p - centre));
        longest = std::max(longest, norm(p - centre));
    }
    QVERIFY2(std::fabs(longest - major) < 0.02 * major, qPrintable(QString::number(longest)));
    QVERIFY2(std::fabs(shortest - minor) < 0.02 * major, qPrintable(QString::number(shortest)));
}

void TestRecognizeShape::degenerateInputStaysFinite_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<int>("elements");

    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("empty") << QList<QPointF>() << 0;
    QTest::newRow("one point") << QList<QPointF>{{5, 5}} << 1;
    QTest::newRow("two points") << QList<QPointF>{{5, 5}, {50, 7}} << 2;
    QTest::newRow("all points equal") << QVector<QPointF>(20, QPointF(3, 4)).toList() << 1;
    QTest::newRow("collinear back and forth") << polyline({{0, 0}, {100, 0}, {20, 0}, {150, 0}}) << -1;
    QTest::newRow("collinear vertical out and back") << polyline({{0, 0}, {0, 100}, {0, 0}}) << -1;
    // clang-format off
    QTest::newRow("closed out and back") << polyline({{0, 0}, {100, 0}, {100, 100}, {0, 0}, {100, 0}, {0, 0}})
                                         << -1;
    QTest::newRow("huge offset square")
        << polyline({{1e12, 1e12}, {1e12 + 100, 1e12}, {1e12 + 100, 1e12 + 100}, {1e12, 1e12 + 100}, {1e12, 1e12}})
        << 5;
    // clang-format on
    QTest::newRow("huge extent") << QList<QPointF>{{-1e20, 0}, {1e20, 0}, {1e20, 1e20}, {0, -1e20}} << 4;
    QTest::newRow("huge ellipse") << ellipseStroke(QPointF(0, 0), 1e14, 5e13, 20, 60) << 73;
    // Fewer points than the fit finds corners between them.
    QTest::newRow("six points far apart")
        << QList<QPointF>{{327, 645}, {254, 598}, {318, 958}, {310, 50}, {51, 947}, {567, 646}} << -1;
    QTest::newRow("infinite and NaN points are skipped")
        << QList<QPointF>{{0, 0}, {inf, 1}, {10, nan}, {50, 0}, {nan, nan}, {100, 0}} << 2;
}

void TestRecognizeShape::degenerateInputStaysFinite()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(int, elements);

    int kind = -1;
    const QPainterPath path = recognizeShape(points, kind);
    QVERIFY(kind >= 0 && kind <= 2);
    QVERIFY(allFinite(path));
    if (elements >= 0)
        QCOMPARE(path.elementCount(), elements);
    else
        QVERIFY(path.elementCount() > 0);
}

void TestRecognizeShape::handDrawnStrokes_data()
{
    QTest::addColumn<QList<QPointF>>("points");
    QTest::addColumn<QString>("shape");

    // Pen hooks longer than 5 units but short against the stroke are no
    // arrowheads and no sides.
    QTest::newRow("line with a landing hook") << polyline({{-8, 9}, {0, 0}, {300, 20}}) << "line";
    QTest::newRow("line with a flick") << polyline({{0, 0}, {300, 20}, {290, 32}}) << "line";
    // A circle fitted to the tremor of a short line may turn far more than
    // the line bulges from its chord: the arc drawn through its ends and
    // farthest point would be nearly flat.
    QTest::newRow("trembling line of 45 units") << trembling(polyline({{0, 0}, {45, 0}}, 2.0), 1.4) << "line";
    QTest::newRow("trembling line of 60 units") << trembling(polyline({{0, 0}, {60, 0}}, 2.0), 1.8) << "line";
    QTest::newRow("arrowhead stays an arrow") << polyline({{0, 0}, {300, 0}, {255, -30}}) << "arrow";
    // A short arc, and strokes that stay on one side of their chord
    // without lying on any circle.
    QTest::newRow("arc of 90 degrees") << circleArc({200, 200}, 150, 200, 90, 40) << "arc";
    QTest::newRow("zigzag on one side stays a stroke")
        << polyline({{0, 0}, {40, -60}, {80, -10}, {120, -70}, {160, -10}, {200, -60}, {240, 0}}) << "scribble";
    QList<QPointF> three = circleArc({0, -40}, 40, -150, 240, 30);
    three << circleArc({0, 40}, 40, -90, 240, 30);
    QTest::newRow("a written 3 stays a stroke") << three << "scribble";
    // Corners spread over several samples: a large pentagon keeps its
    // corners, a rectangle closed with a small retrace stays a rectangle.
    QTest::newRow("large pentagon stays an outline")
        << roundedPolyline({{200, 0}, {390, 138}, {318, 362}, {82, 362}, {10, 138}, {200, 0}}, 25) << "polygon";
    QTest::newRow("rectangle closed with a retrace")
        << roundedPolyline({{0, 0}, {400, 0}, {400, 200}, {0, 200}, {0, 0}, {60, 0}}, 20) << "rectangle";
    // A triangle closed by retracing its first side has three sides.
    QTest::newRow("triangle closed by a retrace")
        << roundedPolyline({{0, 0}, {300, 0}, {150, 260}, {0, 0}, {120, 0}}, 10) << "triangle";
    // A circle that runs on past its start by a quarter is still closed.
    QTest::newRow("circle overlapping its start") << circleArc({300, 300}, 120, 0, 450, 150) << "circle";
    // Hatching ends inside its own box but far from its start: open.
    // clang-format off
    QTest::newRow("hatching stays open")
        << polyline({{0, 0}, {300, 30}, {0, 40}, {300, 70}, {0, 80}, {300, 110}, {0, 120}, {300, 150}, {150, 40}})
        << "scribble";
    // clang-format on

    // Barbs drawn first or last, steep or shallow, one or both.
    QTest::newRow("barb first at 70 degrees") << polyline({{283, -47}, {300, 0}, {0, 0}}) << "arrow";
    QTest::newRow("both barbs, the first retraced")
        << polyline({{0, 0}, {300, 0}, {255, -25}, {300, 0}, {258, 28}}) << "arrow";
    QTest::newRow("both barbs drawn first") << polyline({{258, 28}, {300, 0}, {255, -25}, {300, 0}, {0, 0}}) << "arrow";
    QTest::newRow("double arrow, barbs on one side")
        << polyline({{30, -25}, {0, 0}, {300, 0}, {270, -25}}) << "doublearrow";
    QTest::newRow("tilted double arrow") << turned(polyline({{30, 25}, {0, 0}, {300, 0}, {270, -25}}), 120)
                                         << "doublearrow";
    // Right angles with the hooks a hand adds.
    QTest::newRow("two right angles with a landing hook")
        << roundedPolyline({{-14, 12}, {0, 0}, {150, 0}, {150, 120}, {300, 120}}, 8) << "tworightangles";
    QTest::newRow("step of two right angles, tilted")
        << turned(roundedPolyline({{0, 0}, {150, 0}, {150, -120}, {300, -120}}, 8), 200) << "tworightangles";
    // Arcs of 40 to 300 degrees, trembling a little.
    QTest::newRow("arc of 40 degrees") << trembling(circleArc({200, 200}, 300, 250, 40, 60), 1.0) << "arc";
    QTest::newRow("arc of 300 degrees") << trembling(circleArc({200, 200}, 120, 30, 300, 150), 1.0) << "arc";
    // Boxes at any rotation, corners rounded by a fast hand.
    const QList<QPointF> box{{0, 0}, {300, 0}, {300, 150}, {0, 150}, {0, 0}};
    QTest::newRow("rectangle turned by 35 degrees") << turned(roundedPolyline(box, 25), 35) << "rectangle";
    QTest::newRow("rectangle turned by 130 degrees") << turned(roundedPolyline(box, 25), 130) << "rectangle";
    const QList<QPointF> slanted{{0, 0}, {250, 0}, {320, 120}, {70, 120}, {0, 0}};
    QTest::newRow("parallelogram turned by 60 degrees") << turned(roundedPolyline(slanted, 15), 60) << "parallelogram";
    QTest::newRow("trapezoid with corners rounded by a fast hand")
        << turned(roundedPolyline({{0, 0}, {300, 0}, {220, -150}, {70, -150}, {0, 0}}, 35), 15) << "quadrilateral";
    // Waves and spirals are no shapes.
    QList<QPointF> wave;
    for (int x = 0; x <= 300; x += 3)
        wave << QPointF(x, 40 * std::sin(x * 3 * 2 * M_PI / 300));
    QTest::newRow("wave stays a stroke") << wave << "scribble";
    QList<QPointF> spiral;
    for (int k = 0; k <= 200; ++k) {
        const double t = 2.5 * 2 * M_PI * k / 200;
        spiral << QPointF(200, 200) + (10 + 12 * t) * QPointF(std::cos(t), std::sin(t));
    }
    QTest::newRow("spiral stays a stroke") << spiral << "scribble";
}

void TestRecognizeShape::handDrawnStrokes()
{
    QFETCH(QList<QPointF>, points);
    QFETCH(QString, shape);

    int kind = -1;
    const QPainterPath path = recognizeShape(points, kind);
    QString got = shapeName(path, kind, points);
    if (got == QLatin1String("scribble") && kind == 1)
        got = QStringLiteral("polygon");
    if (shape == QLatin1String("scribble"))
        QVERIFY2(isStrokePath(path, points) && kind == 0, qPrintable(got));
    else
        QCOMPARE(got, shape);
}

void TestRecognizeShape::callerPointsUnchanged()
{
    // The ellipse fitting turns points in place; it must work on a copy.
    QList<QPointF> points = ellipseStroke(QPointF(100, 100), 80, 50, 25, 90);
    const QList<QPointF> before = points;
    points.detach();
    int kind = -1;
    const QPainterPath path = recognizeShape(points, kind);
    QCOMPARE(kind, 2);
    QCOMPARE(path.elementCount(), 73);
    QCOMPARE(points, before);
    for (int i = 0; i < points.size(); ++i)
        QCOMPARE(points.at(i), before.at(i));
}

void TestRecognizeShape::labelledStrokes_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<double>("overall");
    QTest::addColumn<double>("perClass");
    QTest::addColumn<QStringList>("labels");

    const QStringList shapes{"arc",      "arrow",         "circle",        "doublearrow", "ellipse",
                             "line",     "parallelogram", "quadrilateral", "rectangle",   "rightangle",
                             "scribble", "square",        "triangle"};
    const QStringList drawn = shapes + QStringList{"polygon", "tworightangles"};
    QTest::newRow("synthetic") << QStringLiteral("recognizeshape/strokes.txt") << 0.98 << 0.9 << shapes;
    QTest::newRow("hand-drawn") << QStringLiteral("recognizeshape/handdrawn.txt") << 0.95 << 0.9 << drawn;
    QTest::newRow("hand-drawn, held out")
        << QStringLiteral("recognizeshape/handdrawn-heldout.txt") << 0.95 << 0.9 << drawn;
}

void TestRecognizeShape::labelledStrokes()
{
    QFETCH(QString, fixture);
    QFETCH(double, overall);
    QFETCH(double, perClass);
    QFETCH(QStringList, labels);

    const QList<Stroke> strokes = loadStrokes(fixture);
    QVERIFY(strokes.size() >= 200);

    QMap<QString, QPair<int, int>> perLabel; // label -> (right, all)
    int right = 0;
    for (const Stroke &s : strokes) {
        int kind = -1;
        const QPainterPath path = recognizeShape(s.points, kind);
        // A closed outline with corners stays as drawn, as a polygon;
        // handwriting and scribbles come back as drawn, and open.
        const bool asDrawn = isStrokePath(path, s.points);
        QString got = shapeName(path, kind, s.points);
        if (asDrawn && kind == 1)
            got = QStringLiteral("polygon");
        const bool ok = s.label == QLatin1String("scribble") ? asDrawn && kind == 0 : got == s.label;
        right += ok;
        perLabel[s.label].first += ok;
        perLabel[s.label].second += 1;
        if (!ok)
            qInfo("%s: recognised as %s", qPrintable(s.name), qPrintable(got));
    }
    for (auto it = perLabel.cbegin(); it != perLabel.cend(); ++it) {
        qInfo("%-14s %3d/%3d %5.1f %%", qPrintable(it.key()), it.value().first, it.value().second,
              100.0 * it.value().first / it.value().second);
    }
    const double share = double(right) / strokes.size();
    qInfo("recognised as labelled: %d of %d (%.1f %%)", right, int(strokes.size()), 100.0 * share);

    QStringList found = perLabel.keys();
    QStringList expected = labels;
    expected.sort();
    QCOMPARE(found, expected);
    for (auto it = perLabel.cbegin(); it != perLabel.cend(); ++it) {
        const double classShare = double(it.value().first) / it.value().second;
        QVERIFY2(classShare >= perClass, qPrintable(it.key() + QStringLiteral(": ") + QString::number(classShare)));
    }
    QVERIFY2(share >= overall, qPrintable(QString::number(share)));
}

QTEST_GUILESS_MAIN(TestRecognizeShape)
#include "tst_recognizeshape.moc"
