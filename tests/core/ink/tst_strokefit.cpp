#include "ink/strokefit.h"

#include <QtTest>

#include <cmath>

using namespace StrokeFit;

Q_DECLARE_METATYPE(StrokeFit::Points)

namespace {

// Points every `step` units along the corners, corners included.
Points polyline(const Points &corners, double step = 2.0)
{
    Points out{corners.front()};
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const QPointF d = corners[i] - corners[i - 1];
        const int n = std::max(1, int(std::ceil(std::hypot(d.x(), d.y()) / step)));
        for (int k = 1; k <= n; ++k)
            out.push_back(corners[i - 1] + d * (double(k) / n));
    }
    return out;
}

Points ellipse(const QPointF &centre, double rx, double ry, double tiltDegrees, double fromDegrees, double sweepDegrees,
               int count)
{
    Points out;
    const double tilt = qDegreesToRadians(tiltDegrees);
    for (int k = 0; k < count; ++k) {
        const double a = qDegreesToRadians(fromDegrees + sweepDegrees * k / (count - 1));
        const double x = rx * std::cos(a);
        const double y = ry * std::sin(a);
        out.push_back(centre
                      + QPointF(x * std::cos(tilt) - y * std::sin(tilt), x * std::sin(tilt) + y * std::cos(tilt)));
    }
    return out;
}

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

} // namespace

class TestStrokeFit : public QObject
{
    Q_OBJECT
private slots:
    void resampleSpreadsPointsEvenly();
    void resampleKeepsSmallStrokesCoarse();
    void resampleRejectsBadRanges();
    void polylineFitFindsCorners_data();
    void polylineFitFindsCorners();
    void pieceNeverDoublesBack();
    void lineFitLeavesOutTheEnds();
    void lineFitNeedsLength();
    void circleFit();
    void circleFitOfALineIsInvalid();
    void ellipseResidual_data();
    void ellipseResidual();
};

void TestStrokeFit::resampleSpreadsPointsEvenly()
{
    // Slow at the corner: points bunch there, and far apart along the sides.
    const Points stroke{{0, 0}, {60, 0}, {95, 0}, {99, 0}, {100, 0}, {100, 1}, {100, 5}, {100, 40}, {100, 100}};
    const EvenPoints even = resample(stroke, 0, int(stroke.size()) - 1, 21);
    QCOMPARE(int(even.points.size()), 21);
    QCOMPARE(even.spacing, 10.0);
    QCOMPARE(lengthOf(even), 200.0);
    for (std::size_t i = 0; i < even.points.size(); ++i) {
        const QPointF expected = i <= 10 ? QPointF(10.0 * i, 0) : QPointF(100, 10.0 * (i - 10));
        QVERIFY2(distance(even.points[i], expected) < 1e-9, qPrintable(QString::number(i)));
    }
    // Each point knows the stroke point its stretch begins at.
    QCOMPARE(even.from[0], 0);
    QCOMPARE(even.from[3], 0);  // (30, 0) lies between points 0 and 1
    QCOMPARE(even.from[7], 1);  // (70, 0) between points 1 and 2
    QCOMPARE(even.from[15], 7); // (100, 50) between points 7 and 8
    QCOMPARE(even.from[20], 8);
}

void TestStrokeFit::resampleKeepsSmallStrokesCoarse()
{
    const Points stroke = polyline({{0, 0}, {12, 0}}, 0.5);
    QCOMPARE(int(resample(stroke, 0, int(stroke.size()) - 1, 48, 3.0).points.size()), 5);
    // Never fewer than three.
    const Points tiny{{0, 0}, {1, 0}, {2, 0}};
    QCOMPARE(int(resample(tiny, 0, 2, 48, 3.0).points.size()), 3);
    // Without a least spacing the count is kept.
    QCOMPARE(int(resample(stroke, 0, int(stroke.size()) - 1, 48).points.size()), 48);
    // A part of the stroke.
    const EvenPoints part = resample(stroke, 4, 20, 9);
    QCOMPARE(part.points.front(), stroke[4]);
    QCOMPARE(part.points.back(), stroke[20]);
    QCOMPARE(part.from.front(), 4);
    QCOMPARE(part.from.back(), 20);
}

void TestStrokeFit::resampleRejectsBadRanges()
{
    const Points stroke{{0, 0}, {10, 0}, {20, 0}};
    QVERIFY(resample(stroke, -1, 2, 5).points.empty());
    QVERIFY(resample(stroke, 0, 3, 5).points.empty());
    QVERIFY(resample(stroke, 2, 1, 5).points.empty());
    QVERIFY(resample(stroke, 0, 2, 1).points.empty());
    // All points equal: the same point throughout, nothing undefined.
    const EvenPoints still = resample(Points(5, QPointF(3, 4)), 0, 4, 4);
    QCOMPARE(int(still.points.size()), 4);
    for (const QPointF &p : still.points)
        QCOMPARE(p, QPointF(3, 4));
}

void TestStrokeFit::polylineFitFindsCorners_data()
{
    QTest::addColumn<Points>("corners");

    QTest::newRow("right angle") << Points{{0, 0}, {120, 0}, {120, 90}};
    QTest::newRow("arrow") << Points{{0, 0}, {200, 0}, {170, -25}};
    QTest::newRow("step") << Points{{0, 0}, {100, 0}, {100, -80}, {220, -80}};
    QTest::newRow("square") << Points{{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}};
}

void TestStrokeFit::polylineFitFindsCorners()
{
    QFETCH(Points, corners);

    // Even points that include every corner: the fit with as many pieces as
    // sides lies on them (to rounding), one with fewer does not.
    const Points p = polyline(corners, 10.0);
    const int sides = int(corners.size()) - 1;
    const std::vector<PolylineFit> fits = fitPolylines(p, sides + 1);
    QCOMPARE(int(fits.size()), sides + 1);
    const PolylineFit &exact = fits[std::size_t(sides - 1)];
    QVERIFY(exact.valid());
    QVERIFY2(exact.rms < 1e-4, qPrintable(QString::number(exact.rms)));
    QCOMPARE(int(exact.corners.size()), sides + 1);
    QCOMPARE(int(exact.pieceRms.size()), sides);
    for (int i = 0; i <= sides; ++i)
        QVERIFY2(distance(p[std::size_t(exact.corners[std::size_t(i)])], corners[std::size_t(i)]) < 1e-9,
                 qPrintable(QString::number(i)));
    const PolylineFit &fewer = fits[std::size_t(sides - 2)];
    QVERIFY(!fewer.valid() || fewer.rms > 1.0);
    // One more piece cannot fit worse.
    QVERIFY(fits[std::size_t(sides)].valid());
    QVERIFY(fits[std::size_t(sides)].rms <= exact.rms + 1e-6);
}

void TestStrokeFit::pieceNeverDoublesBack()
{
    // Out along a line and back: its chord runs through every point, but
    // it is two pieces, not one.
    const Points p = polyline({{0, 0}, {100, 0}, {40, 0}}, 5.0);
    const std::vector<PolylineFit> fits = fitPolylines(p, 2);
    QVERIFY(!fits[0].valid());
    QVERIFY(fits[1].valid());
    // The turn, give or take the step of tremor a piece may run back.
    QVERIFY(distance(p[std::size_t(fits[1].corners[1])], QPointF(100, 0)) <= 5.0);
    // A single piece is fitted on its own as well.
    QVERIFY(!fitPolylines(p, 1)[0].valid());
    const std::vector<PolylineFit> straight = fitPolylines(polyline({{0, 0}, {100, 50}}, 5.0), 1);
    QVERIFY(straight[0].valid());
    QVERIFY(straight[0].rms < 1e-4);
}

void TestStrokeFit::lineFitLeavesOutTheEnds()
{
    // A side with a hook at either end: the hooks lie in the trimmed ends.
    const Points p = polyline({{-6, 8}, {0, 0}, {300, 0}, {305, 9}}, 1.0);
    const LineFit fit = fitLine(p, 0, int(p.size()) - 1, 0.15);
    QVERIFY(fit.valid);
    QVERIFY2(std::fabs(fit.direction.y()) < 1e-9, qPrintable(QString::number(fit.direction.y())));
    QCOMPARE(fit.direction.x(), 1.0); // from the first point toward the last
    QVERIFY(std::fabs(fit.point.y()) < 1e-9);
    QVERIFY(fit.rms < 1e-9);
    QVERIFY(fit.length > 0.6 * 300 && fit.length < 300);
    // Untrimmed, the hooks tilt it and leave it off the points.
    const LineFit whole = fitLine(p, 0, int(p.size()) - 1, 0.0);
    QVERIFY(whole.rms > 0.5);
    // Drawn the other way, the direction turns round.
    const Points back(p.rbegin(), p.rend());
    QCOMPARE(fitLine(back, 0, int(back.size()) - 1, 0.15).direction.x(), -1.0);
}

void TestStrokeFit::lineFitNeedsLength()
{
    const Points p = polyline({{0, 0}, {100, 0}}, 10.0);
    QVERIFY(!fitLine(p, 3, 3, 0.1).valid);
    QVERIFY(!fitLine(p, 0, 99, 0.1).valid);
    QVERIFY(!fitLine(Points(4, QPointF(1, 1)), 0, 3, 0.1).valid);
    // Trimming everything away leaves nothing to tell.
    QVERIFY(!fitLine(p, 0, int(p.size()) - 1, 0.49).valid);
}

void TestStrokeFit::circleFit()
{
    const Points arc = ellipse({250, -40}, 80, 80, 0, 200, 70, 30);
    const CircleFit fit = fitCircle(arc);
    QVERIFY(fit.valid);
    QVERIFY(distance(fit.centre, QPointF(250, -40)) < 1e-6);
    QVERIFY(std::fabs(fit.radius - 80) < 1e-6);
    QVERIFY(fit.rms < 1e-6);
    // Off the circle by 2 units in and out: the root mean square is 2.
    Points wavy;
    for (std::size_t k = 0; k < arc.size(); ++k) {
        const QPointF d = (arc[k] - QPointF(250, -40)) / 80.0;
        wavy.push_back(arc[k] + (k % 2 ? 2.0 : -2.0) * d);
    }
    const CircleFit rough = fitCircle(wavy);
    QVERIFY(rough.valid);
    QVERIFY2(std::fabs(rough.rms - 2.0) < 0.2, qPrintable(QString::number(rough.rms)));
}

void TestStrokeFit::circleFitOfALineIsInvalid()
{
    QVERIFY(!fitCircle(polyline({{0, 0}, {100, 100}}, 10.0)).valid);
    QVERIFY(!fitCircle(Points{{0, 0}, {1, 1}}).valid);
    QVERIFY(!fitCircle(Points(10, QPointF(5, 5))).valid);
}

void TestStrokeFit::ellipseResidual_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");

    QTest::newRow("tilted ellipse") << ellipse({100, 100}, 150, 50, 35, 0, 360, 90) << 0.0 << 1e-6;
    QTest::newRow("circle") << ellipse({0, 0}, 60, 60, 0, 0, 360, 60) << 0.0 << 1e-6;
    QTest::newRow("part of an ellipse") << ellipse({0, 0}, 90, 40, 10, 0, 200, 60) << 0.0 << 1e-6;
    // A square's corners and sides stray from any ellipse by a few units.
    QTest::newRow("square") << polyline({{0, 0}, {100, 0}, {100, 100}, {0, 100}, {0, 0}}, 4.0) << 2.0 << 10.0;
    // No ellipse at all.
    QTest::newRow("line") << polyline({{0, 0}, {100, 30}}, 4.0) << -1.0 << -1.0;
    QTest::newRow("five points") << ellipse({0, 0}, 50, 20, 0, 0, 360, 5) << -1.0 << -1.0;
    QTest::newRow("all equal") << Points(20, QPointF(7, 7)) << -1.0 << -1.0;
}

void TestStrokeFit::ellipseResidual()
{
    QFETCH(Points, points);
    QFETCH(double, low);
    QFETCH(double, high);

    const double residual = StrokeFit::ellipseResidual(points);
    QVERIFY2(residual >= low && residual <= high, qPrintable(QString::number(residual)));
}

QTEST_GUILESS_MAIN(TestStrokeFit)
#include "tst_strokefit.moc"
