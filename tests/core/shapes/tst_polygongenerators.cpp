/*
 * Checks the functions that turn a drag, given by its start and current points, into the vertices
 * of a polygon. Most kinds fit their vertices into the drag's box, while pentagon and hexagon are
 * placed on a circle around its centre. The tests hold both groups to the same rules: the
 * direction of the drag does not matter, and the vertices run clockwise on screen from a fixed
 * first one. Flat drags keep the full vertex count for the box kinds but give nothing for the
 * regular ones. Points that are not finite give an empty polygon.
 */
#include "shapes/polygongenerators.h"
#include "shapes/shapetypes.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace PolygonGenerators;

namespace {

// The four ways to drag the same box (100,200)-(160,280).
const QList<QPair<QPointF, QPointF>> &dragDirections()
{
    // Every pair spans the same box, 60 wide and 80 high with its centre at (130, 240). The
    // expected coordinates in the vertex tables follow from these numbers.
    static const QList<QPair<QPointF, QPointF>> drags = {
        {{100, 200}, {160, 280}}, // down right
        {{160, 280}, {100, 200}}, // up left
        {{160, 200}, {100, 280}}, // down left
        {{100, 280}, {160, 200}}, // up right
    };
    return drags;
}

// The order and the first vertex count, not just the set of points. A tolerance of 0 asks for
// equal coordinates, since only a difference above the tolerance is rejected.
bool samePoints(const QPolygonF &a, const QPolygonF &b, double tolerance)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (std::fabs(a[i].x() - b[i].x()) > tolerance || std::fabs(a[i].y() - b[i].y()) > tolerance)
            return false;
    }
    return true;
}

QByteArray describe(const QPolygonF &polygon)
{
    QByteArray text;
    for (const QPointF &p : polygon)
        text += "(" + QByteArray::number(p.x(), 'g', 10) + "," + QByteArray::number(p.y(), 'g', 10) + ") ";
    return text;
}

// Signed area on screen (y down): positive for a clockwise list.
double clockwiseArea(const QPolygonF &p)
{
    double sum = 0;
    for (int i = 0; i < p.size(); ++i) {
        const QPointF &a = p[i];
        const QPointF &b = p[(i + 1) % p.size()];
        sum += a.x() * b.y() - b.x() * a.y();
    }
    return sum / 2;
}

} // namespace

class TestPolygonGenerators : public QObject
{
    Q_OBJECT

private slots:
    void boxKindsIgnoreDragDirection_data();
    void boxKindsIgnoreDragDirection();
    void flatDragKeepsVertexCount_data();
    void flatDragKeepsVertexCount();
    void regularPolygonVertices_data();
    void regularPolygonVertices();
    void regularPolygonNeedsBothExtents_data();
    void regularPolygonNeedsBothExtents();
    void regularPolygonUsesLargerSide();
    void nonFiniteInputGivesNothing_data();
    void nonFiniteInputGivesNothing();
};

void TestPolygonGenerators::boxKindsIgnoreDragDirection_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPolygonF>("expected");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("rectangle") << int(PolygonTypeRectangle)
                               << QPolygonF({{100, 200}, {160, 200}, {160, 280}, {100, 280}}) << 0.0;
    // Offsets here and in the next rows are halves or quarters of the box, such as 100 + 60 / 2 =
    // 130 or 100 + 60 / 4 = 115. They are exact in binary, so the tolerance can be 0.
    QTest::newRow("isosceles triangle") << int(PolygonTypeIsoscelesTriangle)
                                        << QPolygonF({{130, 200}, {160, 280}, {100, 280}}) << 0.0;
    QTest::newRow("parallelogram") << int(PolygonTypeParallelogram)
                                   << QPolygonF({{115, 200}, {160, 200}, {145, 280}, {100, 280}}) << 0.0;
    QTest::newRow("rhombus") << int(PolygonTypeRhombus) << QPolygonF({{130, 200}, {160, 240}, {130, 280}, {100, 240}})
                             << 0.0;
    QTest::newRow("right triangle") << int(PolygonTypeRightTriangle) << QPolygonF({{100, 200}, {160, 280}, {100, 280}})
                                    << 0.0;
    QTest::newRow("right trapezoid") << int(PolygonTypeRightTrapezoid)
                                     << QPolygonF({{100, 200}, {130, 200}, {160, 280}, {100, 280}}) << 0.0;
    QTest::newRow("isosceles trapezoid") << int(PolygonTypeIsoscelesTrapezoid)
                                         << QPolygonF({{115, 200}, {145, 200}, {160, 280}, {100, 280}}) << 0.0;
    // The star's offsets are decimal fractions of the box, for example 200 + 0.38 * 80 = 230.4 and
    // 100 + 0.38 * 60 = 122.8. Such fractions are not exact in binary, hence the small tolerance.
    QTest::newRow("star") << int(PolygonTypeStar)
                          << QPolygonF({{100, 230.4},
                                        {122.8, 230.4},
                                        {130, 200},
                                        {137.2, 230.4},
                                        {160, 230.4},
                                        {142, 249.6},
                                        {149.2, 280},
                                        {130, 260},
                                        {110.8, 280},
                                        {118, 249.6}})
                          << 1e-9;
}

void TestPolygonGenerators::boxKindsIgnoreDragDirection()
{
    QFETCH(int, kind);
    QFETCH(QPolygonF, expected);
    QFETCH(double, tolerance);

    // Tests the table row itself: an expected list typed in anticlockwise order fails here, before
    // any generator is called.
    QVERIFY(clockwiseArea(expected) > 0);
    for (const auto &drag : dragDirections()) {
        const QPolygonF polygon = makePolygon(kind, drag.first, drag.second);
        // The message prints the polygon together with the drag that made it, because one data row
        // covers four drags.
        QVERIFY2(samePoints(polygon, expected, tolerance),
                 QByteArray(describe(polygon) + " for the drag from "
                            + describe(QPolygonF(QVector<QPointF>{drag.first, drag.second})))
                     .constData());
    }
}

void TestPolygonGenerators::flatDragKeepsVertexCount_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("count");
    QTest::addColumn<QPolygonF>("expected");

    // A vertical drag: every x is the same, the box still has its full list.
    QTest::newRow("rectangle") << int(PolygonTypeRectangle) << 4
                               << QPolygonF({{100, 200}, {100, 200}, {100, 280}, {100, 280}});
    // With a width of 0 the apex falls on the left corner and both base corners coincide.
    // Duplicate points are kept rather than merged.
    QTest::newRow("isosceles triangle") << int(PolygonTypeIsoscelesTriangle) << 3
                                        << QPolygonF({{100, 200}, {100, 280}, {100, 280}});
    // Rows without an expected list check the vertex count and the shared coordinate alone.
    QTest::newRow("parallelogram") << int(PolygonTypeParallelogram) << 4 << QPolygonF();
    QTest::newRow("rhombus") << int(PolygonTypeRhombus) << 4 << QPolygonF();
    QTest::newRow("right triangle") << int(PolygonTypeRightTriangle) << 3 << QPolygonF();
    QTest::newRow("star") << int(PolygonTypeStar) << 10 << QPolygonF();
    QTest::newRow("right trapezoid") << int(PolygonTypeRightTrapezoid) << 4 << QPolygonF();
    QTest::newRow("isosceles trapezoid") << int(PolygonTypeIsoscelesTrapezoid) << 4 << QPolygonF();
}

void TestPolygonGenerators::flatDragKeepsVertexCount()
{
    QFETCH(int, kind);
    QFETCH(int, count);
    QFETCH(QPolygonF, expected);

    // Runs the vertical drag downwards and upwards, as the box must come out the same either way.
    for (const auto &drag :
         {qMakePair(QPointF(100, 200), QPointF(100, 280)), qMakePair(QPointF(100, 280), QPointF(100, 200))}) {
        const QPolygonF polygon = makePolygon(kind, drag.first, drag.second);
        QCOMPARE(polygon.size(), count);
        for (const QPointF &p : polygon)
            QCOMPARE(p.x(), 100.0);
        if (!expected.isEmpty())
            QCOMPARE(polygon, expected);
    }
    // A horizontal drag likewise.
    const QPolygonF flat = makePolygon(kind, QPointF(100, 200), QPointF(160, 200));
    QCOMPARE(flat.size(), count);
    for (const QPointF &p : flat)
        QCOMPARE(p.y(), 200.0);
}

void TestPolygonGenerators::regularPolygonVertices_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPolygonF>("expected");

    // clang-format off
    QTest::newRow("pentagon") << int(PolygonTypePentagon)
                              << QPolygonF({{130, 200},
                                            {168.0423, 227.6393},
                                            {153.5114, 272.3607},
                                            {106.4886, 272.3607},
                                            {91.9577, 227.6393}});
    // Steps of 60 degrees on the same circle: 130 + 40 * sin 60 = 164.6410 and 240 - 40 * cos 60 =
    // 220. The shape is wider than the 60 wide box.
    QTest::newRow("hexagon") << int(PolygonTypeHexagon)
                             << QPolygonF({{130, 200},
                                           {164.6410, 220},
                                           {164.6410, 260},
                                           {130, 280},
                                           {95.3590, 260},
                                           {95.3590, 220}});
    // clang-format on
}

void TestPolygonGenerators::regularPolygonVertices()
{
    QFETCH(int, kind);
    QFETCH(QPolygonF, expected);

    for (const auto &drag : dragDirections()) {
        const QPolygonF polygon = makePolygon(kind, drag.first, drag.second);
        // The looser tolerance fits the table, whose values are rounded to four decimals.
        QVERIFY2(samePoints(polygon, expected, 1e-4), describe(polygon).constData());
        // Pairs mirror exactly about the vertical through the centre.
        for (int k = 1; k < polygon.size(); ++k) {
            // Vertex k pairs with vertex size - k: in a pentagon 1 with 4 and 2 with 3. In a
            // hexagon vertex 3 pairs with itself, which pins its x to 130.
            QCOMPARE(polygon[k].x() + polygon[polygon.size() - k].x(), 2 * 130.0);
            QCOMPARE(polygon[k].y(), polygon[polygon.size() - k].y());
        }
        QVERIFY(clockwiseArea(polygon) > 0);
    }
}

void TestPolygonGenerators::regularPolygonNeedsBothExtents_data()
{
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QPointF>("current");
    QTest::addColumn<bool>("empty");

    // The limit is exclusive: an extent of exactly 0.001 on one axis already gives nothing,
    // however long the other axis is.
    QTest::newRow("dx exactly 0.001") << QPointF(0, 0) << QPointF(0.001, 50) << true;
    QTest::newRow("dy exactly 0.001") << QPointF(0, 0) << QPointF(50, 0.001) << true;
    // Extents are measured without their sign, so a drag up and left meets the same limit as one
    // down and right.
    QTest::newRow("dx exactly -0.001") << QPointF(0, 0) << QPointF(-0.001, -50) << true;
    QTest::newRow("no drag") << QPointF(10, 10) << QPointF(10, 10) << true;
    QTest::newRow("just above on both") << QPointF(0, 0) << QPointF(0.0011, 0.0011) << false;
    // Both extents exceed 0.001, which is enough; the proportions of the box do not matter.
    QTest::newRow("tall and thin") << QPointF(0, 0) << QPointF(0.002, -80) << false;
}

void TestPolygonGenerators::regularPolygonNeedsBothExtents()
{
    QFETCH(QPointF, start);
    QFETCH(QPointF, current);
    QFETCH(bool, empty);

    for (int n : {5, 6}) {
        const QPolygonF polygon = makeRegularPolygon(start, current, n);
        QCOMPARE(polygon.isEmpty(), empty);
        if (!empty)
            QCOMPARE(polygon.size(), n);
    }
}

void TestPolygonGenerators::regularPolygonUsesLargerSide()
{
    // A flat drag: the circle of the wide side reaches beyond the box
    // vertically, centred on the middle of the box.
    const QPolygonF hexagon = makeRegularPolygon(QPointF(0, 0), QPointF(200, 20), 6);
    QCOMPARE(hexagon.size(), 6);
    QCOMPARE(hexagon[0], QPointF(100, -90));
    QVERIFY(std::fabs(hexagon[3].y() - 110) < 1e-4);
    // The bottom vertex is written twice with the same value, so it is
    // exactly below the top one.
    QCOMPARE(hexagon[3].x(), 100.0);
    // The second vertex is 60 degrees from the top, at x = 100 + 100 * sin 60, about 186.60.
    QVERIFY(std::fabs(hexagon[1].x() - (100 + 100 * std::sqrt(3.0) / 2)) < 1e-4);
}

void TestPolygonGenerators::nonFiniteInputGivesNothing_data()
{
    QTest::addColumn<int>("kind");
    // Walks the kinds by number from free to hexagon, so a kind added between them is picked up
    // without a new row.
    for (int kind = PolygonTypeFree; kind <= PolygonTypeHexagon; ++kind)
        QTest::newRow(QByteArray::number(kind).constData()) << kind;
    QTest::newRow("unknown kind") << 11;
}

void TestPolygonGenerators::nonFiniteInputGivesNothing()
{
    QFETCH(int, kind);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One bad coordinate must be enough, whichever point holds it: here the current point is not a
    // number, and below the start point is infinite.
    QVERIFY(makePolygon(kind, QPointF(0, 0), QPointF(nan, 50)).isEmpty());
    QVERIFY(makePolygon(kind, QPointF(inf, 0), QPointF(10, 50)).isEmpty());
    const QPolygonF ordinary = makePolygon(kind, QPointF(0, 0), QPointF(60, 80));
    // The same kind with ordinary points shows that the empty results above came from the input.
    // The free kind and numbers beyond hexagon have no generator and stay empty even then.
    QCOMPARE(ordinary.isEmpty(), kind == PolygonTypeFree || kind > PolygonTypeHexagon);
}

// No application object is created, because the generators work on plain point values without
// painting or items.
QTEST_APPLESS_MAIN(TestPolygonGenerators)
#include "tst_polygongenerators.moc"
