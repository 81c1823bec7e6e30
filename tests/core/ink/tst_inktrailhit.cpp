// An eraser trail's verdict from geometry alone never contradicts the
// outline test it stands in for (the pieces stroked with square caps and
// bevel joins, plus the pieces, against the stroke): in awkward cases near
// the edge of an answer and on many random ones, where it must also be
// sure nearly always.
#include "ink/inkhittest.h"
#include "items/itemgeometry.h"

#include <QPainterPath>
#include <QRandomGenerator>
#include <QtMath>
#include <QtTest>

namespace {

using Pieces = QList<QPolygonF>;

QPainterPath lineOf(const QPolygonF &points)
{
    QPainterPath path(points.first());
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    if (points.size() == 1)
        path.lineTo(points.first());
    return path;
}

// The outline test the eraser made before: the pieces as a path, stroked.
bool outlineMeets(const QPainterPath &ink, double reach, const Pieces &pieces, double width)
{
    QPainterPath path;
    for (const QPolygonF &piece : pieces) {
        path.moveTo(piece.first());
        for (int i = 1; i < piece.size(); ++i)
            path.lineTo(piece.at(i));
    }
    return InkHitTest::meets(ink, reach, shapeFromPath(path, QPen(Qt::black, width)));
}

InkHitTest::Verdict verdictOf(const QPainterPath &ink, double reach, const Pieces &pieces, double width)
{
    QPolygonF points;
    QVector<int> starts;
    for (const QPolygonF &piece : pieces) {
        starts.append(points.size());
        points += piece;
    }
    return InkHitTest::meetsTrail(ink, reach, points, starts, width / 2);
}

QPolygonF straight(const QPointF &from, const QPointF &to, int steps)
{
    QPolygonF line;
    for (int i = 0; i <= steps; ++i)
        line << from + (to - from) * (double(i) / steps);
    return line;
}

} // namespace

Q_DECLARE_METATYPE(Pieces)

class TestInkTrailHit : public QObject
{
    Q_OBJECT
private slots:
    void awkwardCases_data();
    void awkwardCases();
    void randomCasesAgree_data();
    void randomCasesAgree();
};

void TestInkTrailHit::awkwardCases_data()
{
    QTest::addColumn<QPolygonF>("ink");
    QTest::addColumn<double>("reach");
    QTest::addColumn<Pieces>("pieces");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("hit");

    const QPolygonF flat = straight(QPointF(0, 0), QPointF(100, 0), 10);
    const double reach = 1.5;
    // Vertical trails past the stroke's end at x = 100: the square cap of
    // the stroke is not counted, its reach is; the trail's band is 10 wide.
    QTest::newRow("band edge meets the ink's end within reach")
        << flat << reach << Pieces{straight(QPointF(111.4, -30), QPointF(111.4, 30), 6)} << 20.0 << true;
    QTest::newRow("band edge just beyond the ink's reach")
        << flat << reach << Pieces{straight(QPointF(111.6, -30), QPointF(111.6, 30), 6)} << 20.0 << false;
    // The trail's own square cap, past its last point, reaches the ink.
    QTest::newRow("trail's square cap reaches the ink")
        << flat << reach << Pieces{straight(QPointF(50, -40), QPointF(50, -11), 5)} << 20.0 << true;
    QTest::newRow("trail's square cap stops short")
        << flat << reach << Pieces{straight(QPointF(50, -40), QPointF(50, -12), 5)} << 20.0 << false;
    // The cap's corner is farther than the band's half width.
    QTest::newRow("cap corner at the ink's end")
        << flat << reach << Pieces{straight(QPointF(110, -30), QPointF(110, -9), 5)} << 20.0 << true;
    // Crossing the stroke's bounds (the box of a wave) without the ink.
    const QPolygonF wave({QPointF(0, 0), QPointF(20, 40), QPointF(40, 0), QPointF(60, 40), QPointF(80, 0)});
    QTest::newRow("through the box between the wave's arches")
        << wave << reach << Pieces{straight(QPointF(30, 60), QPointF(30, 45), 3)} << 4.0 << false;
    // The wave closed from end to start encloses its arches: a trail in
    // there hits the stroke's shape without coming near the ink.
    QTest::newRow("inside the closed wave")
        << wave << reach << Pieces{straight(QPointF(20, 15), QPointF(22, 20), 2)} << 4.0 << true;
    // The band holds the ink whole.
    QTest::newRow("very wide eraser over a short stroke")
        << straight(QPointF(0, 0), QPointF(10, 0), 2) << reach
        << Pieces{straight(QPointF(-300, 80), QPointF(300, 80), 40)} << 400.0 << true;
    QTest::newRow("very wide eraser passing by")
        << straight(QPointF(0, 0), QPointF(10, 0), 2) << reach
        << Pieces{straight(QPointF(-300, 260), QPointF(300, 260), 40)} << 400.0 << false;
    // A trail bending round the stroke: the line closing the piece crosses
    // the ink, and the closed piece holds it.
    QPolygonF bend;
    for (int i = 0; i <= 30; ++i)
        bend << QPointF(50 + 60 * qCos(M_PI * i / 30), 60 * qSin(M_PI * i / 30) - 20);
    QTest::newRow("trail bending round the stroke, either way") << flat << reach << Pieces{bend} << 8.0 << true;
    std::reverse(bend.begin(), bend.end());
    QTest::newRow("the same bend the other way") << flat << reach << Pieces{bend} << 8.0 << true;
    // A speck of ink; a width of nothing.
    QTest::newRow("a speck inside the band") << QPolygonF(QVector<QPointF>{QPointF(5, 5), QPointF(5.01, 5)}) << 0.5
                                             << Pieces{straight(QPointF(-20, 0), QPointF(20, 0), 4)} << 20.0 << true;
    QTest::newRow("a speck beside a hairline") << QPolygonF(QVector<QPointF>{QPointF(5, 5), QPointF(5.01, 5)}) << 0.5
                                               << Pieces{straight(QPointF(-20, 0), QPointF(20, 0), 4)} << 0.0 << false;
    // Two pieces, one of them a single point repeated.
    QTest::newRow("two pieces, a repeated point")
        << flat << reach
        << Pieces{QPolygonF(QVector<QPointF>{QPointF(-50, 50), QPointF(-50, 50)}),
                  straight(QPointF(130, -5), QPointF(140, 5), 2)}
        << 20.0 << false;
}

void TestInkTrailHit::awkwardCases()
{
    QFETCH(QPolygonF, ink);
    QFETCH(double, reach);
    QFETCH(Pieces, pieces);
    QFETCH(double, width);
    QFETCH(bool, hit);
    const QPainterPath path = lineOf(ink);
    QCOMPARE(outlineMeets(path, reach, pieces, width), hit);
    const InkHitTest::Verdict verdict = verdictOf(path, reach, pieces, width);
    if (verdict != InkHitTest::Unsure)
        QCOMPARE(verdict == InkHitTest::Hit, hit);
}

void TestInkTrailHit::randomCasesAgree_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("reach");
    QTest::newRow("eraser 20, pen 3") << 20.0 << 1.5;
    QTest::newRow("eraser 3, pen 12") << 3.0 << 6.0;
    QTest::newRow("eraser 200, pen 1") << 200.0 << 0.5;
}

void TestInkTrailHit::randomCasesAgree()
{
    QFETCH(double, width);
    QFETCH(double, reach);
    QRandomGenerator random(75);
    const int cases = 1500;
    int sure = 0;
    int hits = 0;
    for (int c = 0; c < cases; ++c) {
        // A short wavy stroke, sometimes curled back on itself.
        QPolygonF ink;
        const QPointF origin(random.bounded(200.0), random.bounded(200.0));
        const double curl = random.bounded(2) ? 0.7 : 0.15;
        double angle = random.bounded(2 * M_PI);
        QPointF at = origin;
        const int inkPoints = 1 + int(random.bounded(12));
        for (int i = 0; i < inkPoints; ++i) {
            ink << at;
            angle += (random.bounded(2.0) - 1) * curl * M_PI;
            at += QPointF(qCos(angle), qSin(angle)) * (2 + random.bounded(8.0));
        }
        // One to three runs of a wavy trail nearby.
        Pieces pieces;
        const int runs = 1 + int(random.bounded(3));
        for (int r = 0; r < runs; ++r) {
            QPolygonF piece;
            const double spread = 60 + width / 2;
            QPointF p = origin + QPointF(random.bounded(2 * spread) - spread, random.bounded(2 * spread) - spread);
            double heading = random.bounded(2 * M_PI);
            const int steps = 2 + int(random.bounded(15));
            for (int i = 0; i < steps; ++i) {
                piece << p;
                heading += (random.bounded(2.0) - 1) * 0.6;
                p += QPointF(qCos(heading), qSin(heading)) * random.bounded(9.0);
            }
            pieces << piece;
        }
        const QPainterPath path = lineOf(ink);
        const bool exact = outlineMeets(path, reach, pieces, width);
        hits += exact;
        const InkHitTest::Verdict verdict = verdictOf(path, reach, pieces, width);
        if (verdict == InkHitTest::Unsure)
            continue;
        ++sure;
        if ((verdict == InkHitTest::Hit) != exact)
            QFAIL(qPrintable(QStringLiteral("case %1 told %2, the outline %3").arg(c).arg(int(verdict)).arg(exact)));
    }
    // Both answers come up, and the geometry tells most cases alone.
    QVERIFY(hits > cases / 10);
    QVERIFY(hits < cases * 9 / 10);
    QVERIFY2(sure > cases * 7 / 10, qPrintable(QString::number(sure)));
}

QTEST_MAIN(TestInkTrailHit)
#include "tst_inktrailhit.moc"
