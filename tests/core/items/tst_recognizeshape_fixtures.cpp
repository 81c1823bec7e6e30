/*
 * Runs each stroke from a text fixture through recognizeShape and turns the returned path and kind
 * back into a word that can be compared with the label. The word comes from geometry alone:
 * loadStrokes feeds labelledStrokes, which passes every result to shapeName, and that tests for an
 * unchanged stroke before it looks at kind. Single misses are only logged, with a tally for each
 * label; the test fails on the overall share or on too few strokes.
 */
#include "items/recognizeshape.h"
#include "testfixtures.h"

#include <QMap>
#include <QtTest>

#include <cmath>

// Recognition quality over a labelled set of synthetic strokes (clean and
// shaky, slow and fast pens, several directions). The share recognised as
// labelled must not fall below what the recogniser reached when the set was
// made; improvements raise the floor.
namespace {

// 224 of the 240 strokes when the set was made.
constexpr double MinimumShare = 0.93;

struct Stroke
{
    QString label;
    QString name;
    QList<QPointF> points;
};

QList<Stroke> loadStrokes()
{
    QList<Stroke> strokes;
    const QList<QByteArray> lines = TestFixtures::read(QStringLiteral("recognizeshape/strokes.txt")).split('\n');
    // A line holds label, name and then x y pairs, so the field count must be even: two points
    // make 6 fields. Other lines are skipped, and a kept stroke has at least one point, which
    // isStrokePath relies on.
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

QList<QPointF> elementPoints(const QPainterPath &path)
{
    // Curve control points are returned too, not just points on the outline.
    QList<QPointF> out;
    for (int i = 0; i < path.elementCount(); ++i)
        out << QPointF(path.elementAt(i));
    return out;
}

bool isStrokePath(const QPainterPath &path, const QList<QPointF> &points)
{
    // The expected path is built with lineTo as well, because lineTo drops a point equal to the
    // current one and the raw list would then be longer.
    QPainterPath stroke(points.first());
    for (const QPointF &p : points)
        stroke.lineTo(p);
    return elementPoints(path) == elementPoints(stroke);
}

double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

double degreesBetween(const QPointF &u, const QPointF &v)
{
    // Both vectors need a length above zero. Rounding can push the cosine just past 1, where acos
    // gives NaN, hence the clamp.
    const double c = (u.x() * v.x() + u.y() * v.y()) / (length(u) * length(v));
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
        if (moves > 1)
            return QStringLiteral("arrow");
        if (p.size() == 2)
            return QStringLiteral("line");
        if (p.size() <= 4)
            return QStringLiteral("rightangle");
        return QStringLiteral("arc");
    }
    if (kind == 2) {
        // The last element closes the outline by repeating the first, so it is left out of the
        // mean; counted twice, it would pull the centre towards itself.
        QPointF centre;
        for (int i = 0; i < p.size() - 1; ++i)
            centre += p[i] / (p.size() - 1);
        double shortest = 1e300;
        double longest = 0;
        for (const QPointF &q : p) {
            shortest = std::min(shortest, length(q - centre));
            longest = std::max(longest, length(q - centre));
        }
        // Control points count here: on a circle of four cubic arcs they lie about 1.14 radii out,
        // still under 1.15.
        return longest < 1.15 * shortest ? QStringLiteral("circle") : QStringLiteral("ellipse");
    }
    // A closed outline repeats its start, so 4 elements mean three corners and 5 mean four.
    if (p.size() == 4)
        return QStringLiteral("triangle");
    if (p.size() != 5)
        return QStringLiteral("polygon");
    const QPointF v0 = p[1] - p[0];
    const QPointF v1 = p[2] - p[1];
    const QPointF v2 = p[3] - p[2];
    const QPointF v3 = p[4] - p[3];
    const double perimeter = length(v0) + length(v1) + length(v2) + length(v3);
    // Opposite sides of a parallelogram run in opposite directions and cancel when added. With a
    // perimeter of 400 the remainder must stay under 4.
    const bool parallel = length(v0 + v2) < 0.01 * perimeter && length(v1 + v3) < 0.01 * perimeter;
    if (!parallel)
        return QStringLiteral("quadrilateral");
    if (std::fabs(degreesBetween(v0, v1) - 90) > 3)
        return QStringLiteral("parallelogram");
    // Sides of 100 and 103 differ by 3, under 4.06, and make a square; 100 and 105 differ by 5,
    // over 4.1, and make a rectangle.
    if (std::fabs(length(v0) - length(v1)) < 0.01 * perimeter)
        return QStringLiteral("square");
    return QStringLiteral("rectangle");
}

} // namespace

class TestRecognizeShapeFixtures : public QObject
{
    Q_OBJECT
private slots:
    void labelledStrokes();
};

void TestRecognizeShapeFixtures::labelledStrokes()
{
    const QList<Stroke> strokes = loadStrokes();
    // Stops a missing or cut-down fixture from passing on a handful of strokes.
    QVERIFY(strokes.size() >= 200);

    QMap<QString, QPair<int, int>> perLabel; // label -> (right, all)
    int right = 0;
    for (const Stroke &s : strokes) {
        int kind = -1;
        const QPainterPath path = recognizeShape(s.points, kind);
        const QString got = shapeName(path, kind, s.points);
        const bool ok = got == s.label;
        right += ok;
        perLabel[s.label].first += ok;
        perLabel[s.label].second += 1;
        if (!ok)
            qInfo("%s: recognised as %s", qPrintable(s.name), qPrintable(got));
    }
    for (auto it = perLabel.cbegin(); it != perLabel.cend(); ++it)
        qInfo("%-14s %d/%d", qPrintable(it.key()), it.value().first, it.value().second);

    // With 240 strokes, 224 right gives 0.933 and passes, while 223 gives 0.929 and fails.
    const double share = double(right) / strokes.size();
    qInfo("recognised as labelled: %d of %d (%.3f)", right, int(strokes.size()), share);
    QVERIFY2(share >= MinimumShare, qPrintable(QString::number(share)));
}

QTEST_GUILESS_MAIN(TestRecognizeShapeFixtures)
#include "tst_recognizeshape_fixtures.moc"
