/*
 * Checks the angle labels, side labels, right-angle squares, arcs and circles that a polygon item
 * draws as its marks. The arithmetic behind the labels is called directly with plain numbers. The
 * other tests put an item on a fresh page, switch its marks or circles on, record what it paints
 * as a list of operations, and filter that list by kind while keeping the drawing order. Outside
 * the contact sheet the items are never moved, so recorded coordinates, once mapped through an
 * operation's transform, compare directly with the vertices. The contact sheet is judged by the
 * pixels of a rendered image instead.
 */
#include "canvas/page/workspace.h"
#include "records/itemrecord.h"
#include "shapes/custompolygonitem.h"
#include "shapes/polygonmarks.h"

#include "shapechecks.h"
#include "shapepainting.h"

#include <QFont>
#include <QFontMetricsF>
#include <QtTest>
#include <memory>

using Op = RecordingPaintEngine::Op;

namespace {

// The trailing degree sign is the one thing that tells an angle label from a side label in the
// recorded text. If angle labels lost it, both filters below would sort them as side labels.
const QChar Degree(0x00B0);

// The angle labels in the order they were drawn.
QStringList angleLabelsOf(const QList<Op> &ops)
{
    QStringList labels;
    for (const Op &op : ops) {
        if (op.kind == Op::Text && op.text.endsWith(Degree))
            labels << op.text;
    }
    return labels;
}

// Side labels are whatever text does not end in the degree sign, in drawing order. That order is
// the order of the edges, so label k belongs to the edge from vertex k to the next one.
QStringList sideLabelsOf(const QList<Op> &ops)
{
    QStringList labels;
    for (const Op &op : ops) {
        if (op.kind == Op::Text && !op.text.endsWith(Degree))
            labels << op.text;
    }
    return labels;
}

// Keeps the recorded order, which callers depend on when they take the first arc, or ellipse 0 and
// ellipse 1, as particular marks.
QList<Op> ofKind(const QList<Op> &ops, Op::Kind kind)
{
    QList<Op> found;
    for (const Op &op : ops) {
        if (op.kind == kind)
            found << op;
    }
    return found;
}

// The item is hung under the page's parent item and no test deletes it, so the page must be
// declared first and outlive each use of the pointer. Marks and circles are left for the caller to
// switch on, and the position is left alone.
CustomPolygonItem *polygonOn(WorkSpace *page, const QPolygonF &vertices, PolygonType kind = PolygonTypeFree)
{
    auto *item = new CustomPolygonItem(kind, page->parentItem());
    item->setPolygon(vertices);
    return item;
}

// All four numbers are tested because a division by zero in a centre or radius may spoil only some
// of them. qIsFinite rejects infinities as well as NaN.
bool finite(const QRectF &r)
{
    return qIsFinite(r.x()) && qIsFinite(r.y()) && qIsFinite(r.width()) && qIsFinite(r.height());
}

} // namespace

// Qt Test runs the slots in the order declared here, and a slot with a _data partner once per row.
// The contact sheet changes the application font for the whole process, so it stays last; placed
// earlier, it would alter the font the following tests start from.
class TestPolygonMarks : public QObject
{
    Q_OBJECT

private slots:
    void calcDegree_data();
    void calcDegree();
    void angleLabels_data();
    void angleLabels();
    void sideLabels_data();
    void sideLabels();
    void sideLabelsOfATriangle();
    void sideLabelPositions_data();
    void sideLabelPositions();
    void labelsSitOnTheBisectorAndBesideTheirEdge_data();
    void labelsSitOnTheBisectorAndBesideTheirEdge();
    void rightAngleSquareLiesClockwise_data();
    void rightAngleSquareLiesClockwise();
    void arcOfAnAngle();
    void circleTests_data();
    void circleTests();
    void circleGeometry();
    void squareDrawsBothCircles();
    void circlesFollowThePage();
    void noStateCarriesOverBetweenPolygons();
    void degenerateInputDrawsNothingNotANumber_data();
    void degenerateInputDrawsNothingNotANumber();
    void contactSheet();
};

// The angle is taken at the origin between the directions to a and b, and the result stays within
// 0 to 180. For (10, 0) and (-10, 10) one way round measures 135 degrees and the other 225; the
// smaller is expected. Lengths must not matter, as (3, 3) and (6, 6) give 0.
void TestPolygonMarks::calcDegree_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<double>("degrees");
    QTest::newRow("right angle") << QPointF(10, 0) << QPointF(0, 10) << 90.0;
    QTest::newRow("straight") << QPointF(10, 0) << QPointF(-10, 0) << 180.0;
    QTest::newRow("reflex shown as its explement") << QPointF(10, 0) << QPointF(-10, 10) << 135.0;
    QTest::newRow("same direction") << QPointF(3, 3) << QPointF(6, 6) << 0.0;
}

void TestPolygonMarks::calcDegree()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(double, degrees);
    QVERIFY(qAbs(PolygonMarks::calcDegree(QPointF(0, 0), a, b) - degrees) < 1e-9);
    // Swapping the two arms must give the same angle, so a caller need not know the winding
    // direction.
    QVERIFY(qAbs(PolygonMarks::calcDegree(QPointF(0, 0), b, a) - degrees) < 1e-9);
}

void TestPolygonMarks::angleLabels_data()
{
    QTest::addColumn<QPolygonF>("vertices");
    // Vertices 1 to n-1 as they come, then vertex 0 with its correction.
    QTest::addColumn<QStringList>("labels");
    QTest::newRow("3-4-5") << QPolygonF({QPointF(100, 100), QPointF(300, 100), QPointF(100, 250)})
                           << QStringList{QStringLiteral("36.9°"), QStringLiteral("53.1°"), QStringLiteral("90.0°")};
    QTest::newRow("sum 180.0, no correction")
        << QPolygonF({QPointF(121, 278), QPointF(66, 189), QPointF(242, 297)})
        << QStringList{QStringLiteral("26.8°"), QStringLiteral("22.6°"), QStringLiteral("130.6°")};
    QTest::newRow("sum 179.9, vertex 0 up")
        << QPolygonF({QPointF(0, 0), QPointF(50, 0), QPointF(13, 49)})
        << QStringList{QStringLiteral("52.9°"), QStringLiteral("51.9°"), QStringLiteral("75.2°")};
    QTest::newRow("sum 180.1, vertex 0 down")
        << QPolygonF({QPointF(0, 0), QPointF(50, 0), QPointF(13, 58)})
        << QStringList{QStringLiteral("57.5°"), QStringLiteral("45.2°"), QStringLiteral("77.3°")};
    // Vertices 0 and 2 mirror each other at about 24.8 degrees, yet vertex 0 is expected at 24.9.
    // The reflex vertex is labelled 102.7 and not 257.3, so the labels of a concave polygon do not
    // add up to 360, and vertex 0 still moves by no more than a tenth.
    QTest::newRow("concave quad") << QPolygonF({QPointF(0, 0), QPointF(100, 50), QPointF(0, 100), QPointF(40, 50)})
                                  << QStringList{QStringLiteral("53.1°"), QStringLiteral("24.8°"),
                                                 QStringLiteral("102.7°"), QStringLiteral("24.9°")};
    QTest::newRow("rectangle") << QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 50), QPointF(0, 50)})
                               << QStringList{QStringLiteral("90.0°"), QStringLiteral("90.0°"), QStringLiteral("90.0°"),
                                              QStringLiteral("90.0°")};
}

void TestPolygonMarks::angleLabels()
{
    QFETCH(QPolygonF, vertices);
    QFETCH(QStringList, labels);
    WorkSpace page;
    CustomPolygonItem *item = polygonOn(&page, vertices);
    item->setShowPlanedSignal(true);
    const QList<Op> ops = ShapePainting::record(item);
    QCOMPARE(angleLabelsOf(ops), labels);
    for (const Op &op : ofKind(ops, Op::Text)) {
        QVERIFY(op.font.bold());
        QCOMPARE(op.font.pointSize(), op.text.endsWith(Degree) ? 9 : 10);
    }
    // Marks off: the polygon alone.
    item->setShowPlanedSignal(false);
    // The single operation left is the polygon itself, so a label, arc or square drawn regardless
    // of the flag raises the count.
    QCOMPARE(ShapePainting::record(item).size(), 1);
}

// One label unit is 40 page units: 100 / 40 = 2.5, and the diagonal 141.42 / 40 = 3.54 shows as
// 3.5. A length of 50 gives exactly 1.25, which must become 1.3; formatting that rounds ties to
// even would give 1.2. Zero and NaN expect no text at all.
void TestPolygonMarks::sideLabels_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<QString>("label");
    QTest::newRow("100") << 100.0 << QStringLiteral("2.5");
    QTest::newRow("diagonal of 100") << std::hypot(100.0, 100.0) << QStringLiteral("3.5");
    QTest::newRow("tie rounds up") << 50.0 << QStringLiteral("1.3");
    QTest::newRow("zero") << 0.0 << QString();
    QTest::newRow("not a number") << qQNaN() << QString();
}

void TestPolygonMarks::sideLabels()
{
    QFETCH(double, length);
    QFETCH(QString, label);
    QCOMPARE(PolygonMarks::sideLabel(length), label);
}

void TestPolygonMarks::sideLabelsOfATriangle()
{
    // Measured on the page: 200, 250 and 150 units, labelled in order of
    // the edges; 6.25 rounds up.
    WorkSpace page;
    CustomPolygonItem *item = polygonOn(&page, QPolygonF({QPointF(100, 100), QPointF(300, 100), QPointF(100, 250)}));
    item->setShowPlanedSignal(true);
    QCOMPARE(sideLabelsOf(ShapePainting::record(item)),
             QStringList({QStringLiteral("5.0"), QStringLiteral("6.3"), QStringLiteral("3.8")}));
    // Lengths are measured after the item's transform, so doubling the scale doubles the labels
    // while the vertices stay as they were: 200 * 2 / 40 = 10.0. The middle edge becomes 500 / 40
    // = 12.5, computed from the true length and not from the rounded 6.3.
    item->setTransform(QTransform::fromScale(2, 2));
    QCOMPARE(sideLabelsOf(ShapePainting::record(item)),
             QStringList({QStringLiteral("10.0"), QStringLiteral("12.5"), QStringLiteral("7.5")}));
}

// With y growing downwards, each label lies on the right hand of someone walking from a to b,
// which is the inner side of a clockwise polygon. For the edge going right, M is (50, 0) and the
// baseline starts at (50 - 20 / 2, 0 + 10) = (40, 10), below the edge. For the edge going left
// only the font height is dropped, giving (40, 0), above it.
void TestPolygonMarks::sideLabelPositions_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPointF>("position");
    // Label 20 wide, font 10 high; M is the middle of a and b.
    QTest::newRow("right") << QPointF(0, 0) << QPointF(100, 0) << QPointF(40, 10);
    QTest::newRow("down") << QPointF(0, 0) << QPointF(0, 100) << QPointF(-20, 50);
    QTest::newRow("left") << QPointF(100, 0) << QPointF(0, 0) << QPointF(40, 0);
    QTest::newRow("up") << QPointF(0, 100) << QPointF(0, 0) << QPointF(10, 50);
    QTest::newRow("right and down") << QPointF(0, 0) << QPointF(100, 100) << QPointF(30, 60);
    QTest::newRow("left and down") << QPointF(100, 0) << QPointF(0, 100) << QPointF(30, 50);
    QTest::newRow("left and up") << QPointF(100, 100) << QPointF(0, 0) << QPointF(50, 50);
    QTest::newRow("right and up") << QPointF(0, 100) << QPointF(100, 0) << QPointF(50, 60);
}

void TestPolygonMarks::sideLabelPositions()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPointF, position);
    QPointF at;
    QVERIFY(PolygonMarks::sideLabelPosition(a, b, 20, 10, &at));
    QCOMPARE(at, position);
    // An edge of no length has no direction to choose a side by, so the function must report false
    // and the caller must not draw a label.
    QVERIFY(!PolygonMarks::sideLabelPosition(a, a, 20, 10, &at));
}

// The two triangles have the same corners in opposite order, so their side labels must change
// sides while the angle labels stay on the same bisectors.
void TestPolygonMarks::labelsSitOnTheBisectorAndBesideTheirEdge_data()
{
    QTest::addColumn<QPolygonF>("vertices");
    QTest::newRow("clockwise triangle") << QPolygonF({QPointF(0, 0), QPointF(200, 40), QPointF(60, 170)});
    QTest::newRow("counter-clockwise triangle") << QPolygonF({QPointF(60, 170), QPointF(200, 40), QPointF(0, 0)});
    QTest::newRow("reflex vertex") << QPolygonF({QPointF(0, 0), QPointF(100, 50), QPointF(0, 100), QPointF(40, 50)});
    // One edge in each of the eight directions.
    QTest::newRow("octagon") << QPolygonF({QPointF(100, 0), QPointF(200, 0), QPointF(300, 100), QPointF(300, 200),
                                           QPointF(200, 300), QPointF(100, 300), QPointF(0, 200), QPointF(0, 100)});
}

// Works out each position again from the vertices and compares it with the recorded text origin.
// The two kinds of label are counted separately, because the running count of a kind is what tells
// which vertex or edge a label belongs to.
void TestPolygonMarks::labelsSitOnTheBisectorAndBesideTheirEdge()
{
    QFETCH(QPolygonF, vertices);
    WorkSpace page;
    CustomPolygonItem *item = polygonOn(&page, vertices);
    item->setShowPlanedSignal(true);
    const QList<Op> texts = ofKind(ShapePainting::record(item), Op::Text);
    // Font metrics depend on the resolution of the device, so the labels are measured against a
    // recording device and not against the screen.
    RecordingPaintDevice device;
    const int n = vertices.size();
    const auto unit = [](const QPointF &v) { return v / std::hypot(v.x(), v.y()); };
    QList<QPointF> angleOrigins;
    QList<QPointF> sideOrigins;
    QList<QPointF> angleExpected;
    QList<QPointF> sideExpected;
    for (const Op &op : texts) {
        const QFontMetricsF metrics(op.font, &device);
        const double w = metrics.horizontalAdvance(op.text);
        const QPointF origin = op.transform.map(op.textOrigin);
        if (op.text.endsWith(Degree)) {
            // Vertices 1 to n-1, then vertex 0: centred on the point 35
            // units out on the bisector of the angle shown.
            const int i = (angleOrigins.size() + 1) % n;
            // The count so far plus one, modulo n, gives the vertex: in the octagon the first
            // label maps to vertex 1 and the eighth, with 7 counted, to (7 + 1) % 8 = 0.
            const QPointF vertex = vertices.at(i);
            const QPointF p1 = vertex + unit(vertices.at((i + n - 1) % n) - vertex) * 35;
            const QPointF n1 = vertex + unit(vertices.at((i + 1) % n) - vertex) * 35;
            // p1 and n1 are equally far from the vertex, so their middle lies on the bisector, on
            // the side of the smaller angle even at a reflex vertex. At a straight angle that
            // middle would be the vertex itself and the division 0 / 0, so rows for this test must
            // not contain one.
            const QPointF t = vertex + unit((p1 + n1) / 2 - vertex) * 35;
            angleOrigins << origin;
            angleExpected << QPointF(t.x() - w / 2, t.y());
        } else {
            // Beside the middle of its edge, by the edge's direction.
            const int i = sideOrigins.size();
            // Counting labels as edges works only while no edge is skipped; a row with two equal
            // neighbouring vertices would shift the labels after it.
            const QPointF a = vertices.at(i);
            const QPointF b = vertices.at((i + 1) % n);
            const QPointF m = (a + b) / 2;
            const double h = metrics.height();
            QPointF at;
            // The exact comparisons hold because the rows use whole coordinates. Horizontal and
            // vertical edges have to be picked out first, as the slanted cases place their labels
            // differently.
            if (a.y() == b.y())
                at = a.x() < b.x() ? QPointF(m.x() - w / 2, a.y() + h) : QPointF(m.x() - w / 2, a.y());
            else if (a.x() == b.x())
                at = a.y() < b.y() ? QPointF(a.x() - w, m.y()) : QPointF(m.x() + w / 2, m.y());
            else if (a.x() < b.x())
                at = a.y() < b.y() ? QPointF(m.x() - w, m.y() + h) : QPointF(m.x(), m.y() + h);
            else
                at = a.y() < b.y() ? QPointF(m.x() - w, m.y()) : m;
            sideOrigins << origin;
            sideExpected << at;
        }
    }
    // Both counts are settled before the loop below indexes the lists; a failed QCOMPARE leaves
    // the function, so at(k) stays in range.
    QCOMPARE(angleOrigins.size(), n);
    QCOMPARE(sideOrigins.size(), n);
    // The font's own measure of a label may differ in the last digits from
    // the one here; a label on the wrong side, or a box of swapped width and
    // height, is off by several units.
    for (int k = 0; k < n; ++k) {
        QVERIFY2(QLineF(angleOrigins.at(k), angleExpected.at(k)).length() < 0.1,
                 qPrintable(QStringLiteral("angle label %1").arg(k)));
        QVERIFY2(QLineF(sideOrigins.at(k), sideExpected.at(k)).length() < 0.1,
                 qPrintable(QStringLiteral("side label %1").arg(k)));
    }
}

// The same rectangle in both winding directions. The square is turned clockwise from the edge to
// the next vertex, so it falls inside the first outline and outside the second.
void TestPolygonMarks::rightAngleSquareLiesClockwise_data()
{
    QTest::addColumn<QPolygonF>("vertices");
    QTest::addColumn<bool>("inside");
    QTest::newRow("clockwise") << QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 50), QPointF(0, 50)}) << true;
    QTest::newRow("counter-clockwise") << QPolygonF({QPointF(0, 0), QPointF(0, 50), QPointF(100, 50), QPointF(100, 0)})
                                       << false;
}

void TestPolygonMarks::rightAngleSquareLiesClockwise()
{
    QFETCH(QPolygonF, vertices);
    QFETCH(bool, inside);
    WorkSpace page;
    CustomPolygonItem *item = polygonOn(&page, vertices);
    item->setShowPlanedSignal(true);
    const QList<Op> ops = ShapePainting::record(item);
    const QList<Op> squares = ofKind(ops, Op::Lines);
    // Two strokes per square, vertex 0 twice.
    QCOMPARE(squares.size(), 2 * 5);
    // A right angle gets the square in place of an arc, never both.
    QVERIFY(ofKind(ops, Op::Path).isEmpty());
    for (const Op &op : squares) {
        const QLineF side = op.transform.map(op.lines.first());
        QCOMPARE(side.length(), 15.0);
        // The middle of a stroke is tested because its ends can touch the outline, where inside
        // and outside are not clear. At corner (0, 0) with the next vertex at (100, 0) the middles
        // are (15, 7.5) and (7.5, 15), both inside; with the next vertex at (0, 50) the square
        // turns to negative x and is outside.
        const QPointF middle = (side.p1() + side.p2()) / 2;
        QCOMPARE(vertices.containsPoint(middle, Qt::OddEvenFill), inside);
    }
}

void TestPolygonMarks::arcOfAnAngle()
{
    WorkSpace page;
    // At vertex 1 (100, 0) of this triangle the edges run left (180 degrees)
    // and down-left; the arc spans the angle between them.
    CustomPolygonItem *item = polygonOn(&page, QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(0, 100)}));
    item->setShowPlanedSignal(true);
    const QList<Op> arcs = ofKind(ShapePainting::record(item), Op::Path);
    // Vertices 1 and 2, then vertex 0's right angle is a square.
    QCOMPARE(arcs.size(), 2);
    const QRectF box = arcs.first().transform.mapRect(arcs.first().path.controlPointRect());
    // A radius-15 arc from straight left to down-left: inside the triangle.
    QVERIFY(QRectF(84.9, -0.1, 15.2, 15.2).contains(box));
    // The arc starts at (85, 0) and ends at 45 degrees, (100 - 10.6, 10.6). These two bounds prove
    // that it reaches both ends, which the box above alone would not, since a shorter arc also
    // fits in it.
    QVERIFY(box.left() < 85.1 && box.bottom() > 10.5);
}

// The flags give what each circle test should answer, not what is requested, since the test always
// requests both circles. A triangle qualifies whatever its kind, unless it is degenerate; with
// four vertices, the kind must be a rectangle and the shape must still fit.
void TestPolygonMarks::circleTests_data()
{
    QTest::addColumn<QPolygonF>("vertices");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("incircle");
    QTest::addColumn<bool>("excircle");
    const QPolygonF square({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)});
    const QPolygonF oblong({QPointF(0, 0), QPointF(100, 0), QPointF(100, 50), QPointF(0, 50)});
    // A dragged vertex: L01 shorter than L23 by 10.
    const QPolygonF dragged({QPointF(0, 0), QPointF(90, 0), QPointF(100, 50), QPointF(0, 50)});
    QTest::newRow("triangle") << QPolygonF({QPointF(0, 0), QPointF(80, 0), QPointF(0, 60)}) << 0 << true << true;
    QTest::newRow("square") << square << int(PolygonTypeRectangle) << true << true;
    QTest::newRow("100x50 rectangle") << oblong << int(PolygonTypeRectangle) << false << true;
    QTest::newRow("dragged rectangle") << dragged << int(PolygonTypeRectangle) << false << false;
    // Opposite sides equal, diagonals not: no circle passes through all four
    // vertices.
    QTest::newRow("dragged into a parallelogram")
        << QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(130, 50), QPointF(30, 50)}) << int(PolygonTypeRectangle)
        << false << false;
    // Four equal sides, diagonals not: not a square.
    QTest::newRow("dragged into a rhombus")
        << QPolygonF({QPointF(50, 0), QPointF(100, 30), QPointF(50, 60), QPointF(0, 30)}) << int(PolygonTypeRectangle)
        << false << false;
    // The same vertices as the square above, but of kind 0: the kind alone denies it both circles.
    QTest::newRow("free square") << square << 0 << false << false;
    // Points on one line have no circumscribed circle and enclose no area for an inscribed one;
    // the tests must refuse them before a centre is computed by a division by zero.
    QTest::newRow("collinear triangle") << QPolygonF({QPointF(0, 0), QPointF(50, 0), QPointF(100, 0)}) << 0 << false
                                        << false;
    QTest::newRow("coincident triangle") << QPolygonF({QPointF(5, 5), QPointF(5, 5), QPointF(5, 5)}) << 2 << false
                                         << false;
}

void TestPolygonMarks::circleTests()
{
    QFETCH(QPolygonF, vertices);
    QFETCH(int, kind);
    QFETCH(bool, incircle);
    QFETCH(bool, excircle);
    WorkSpace page;
    CustomPolygonItem *item = polygonOn(&page, vertices, PolygonType(kind));
    item->setShowIncircle(true);
    item->setShowExcircle(true);
    QCOMPARE(item->isInCircleEnable(), incircle);
    QCOMPARE(item->isExCircleEnable(), excircle);
    // A failing test clears its flag, except for kinds that never offer it.
    const bool neverOffered = vertices.size() != 3 && kind != PolygonTypeRectangle;
    // The dragged rectangle loses both flags, as its kind is offered circles but its shape fails.
    // The free square keeps both flags set even though its tests answer false, so a set flag does
    // not mean that a circle is drawn.
    QCOMPARE(item->isShowIncircle(), incircle || neverOffered);
    QCOMPARE(item->isShowExcircle(), excircle || neverOffered);
    // Unlike the flag, this answer must agree with what is painted: for the free square the flag
    // is on and this is false.
    QCOMPARE(item->isExcircleDrawn(), excircle);
    QVERIFY(finite(item->boundingRect()));
    const QList<Op> ellipses = ofKind(ShapePainting::record(item), Op::Ellipse);
    QCOMPARE(ellipses.size(), int(incircle) + int(excircle));
}

void TestPolygonMarks::circleGeometry()
{
    WorkSpace page;
    CustomPolygonItem *item = polygonOn(&page, QPolygonF({QPointF(80, 159), QPointF(161, 159), QPointF(207, 38)}));
    item->setShowExcircle(true);
    // The side from (80, 159) to (161, 159) is horizontal, so the centre lies above its middle, at
    // x = 120.5. Equal distance to (207, 38) then gives y = 17995 / 242 = 74.36. The triangle is
    // obtuse, so this centre lies outside it.
    QVERIFY(qAbs(item->center().x() - 120.5) < 0.05);
    QVERIFY(qAbs(item->center().y() - 74.4) < 0.05);

    // The 3-4-5 triangle: circumradius 50, inradius 20, centres (40, 30)
    // and (20, 20); pen 2 widens the one and narrows the other by 1.
    CustomPolygonItem *right = polygonOn(&page, QPolygonF({QPointF(0, 0), QPointF(80, 0), QPointF(0, 60)}));
    right->setPen(ShapeChecks::hardPen(2));
    right->setShowExcircle(true);
    right->setShowIncircle(true);
    const QList<Op> ellipses = ofKind(ShapePainting::record(right), Op::Ellipse);
    QCOMPARE(ellipses.size(), 2);
    // The circumscribed circle first, under the polygon; the inscribed one
    // after it.
    QCOMPARE(ellipses.at(0).rects.first(), QRectF(40 - 51, 30 - 51, 102, 102));
    // The inradius is (80 + 60 - 100) / 2 = 20; less half the pen it is 19, hence the width of 38.
    // The centre comes from divisions by side lengths, so it is compared with a tolerance.
    const QRectF in = ellipses.at(1).rects.first();
    QVERIFY(qAbs(in.center().x() - 20) < 1e-9 && qAbs(in.center().y() - 20) < 1e-9);
    QVERIFY(qAbs(in.width() - 38) < 1e-9);
    const QList<Op> ops = ShapePainting::record(right);
    QCOMPARE(ops.first().kind, Op::Ellipse);
    QCOMPARE(ops.at(1).kind, Op::Polygon);
}

void TestPolygonMarks::squareDrawsBothCircles()
{
    WorkSpace page;
    CustomPolygonItem *item = polygonOn(
        &page, QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)}), PolygonTypeRectangle);
    item->setShowIncircle(true);
    item->setShowExcircle(true);
    const QList<Op> ellipses = ofKind(ShapePainting::record(item), Op::Ellipse);
    QCOMPARE(ellipses.size(), 2);
    // No pen is set here, and the 0 stands for its width. Half the diagonal is 70.71, less 1 is
    // 69.71, so the circle is about 139.42 wide. Giving the item a pen would change both expected
    // sizes.
    const double r = std::hypot(50.0, 50.0) + 0 - 1;
    QVERIFY(qAbs(ellipses.at(0).rects.first().width() - 2 * r) < 1e-9);
    // Inscribed: half the side, pen 0 adds 1.
    QCOMPARE(ellipses.at(1).rects.first(), QRectF(-1, -1, 102, 102));
}

void TestPolygonMarks::circlesFollowThePage()
{
    // The tests measure on the page: a square stretched by its transform is
    // no longer a square, and its circle goes with the flag.
    WorkSpace page;
    CustomPolygonItem *item = polygonOn(
        &page, QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)}), PolygonTypeRectangle);
    item->setShowIncircle(true);
    item->setShowExcircle(true);
    QVERIFY(item->isInCircleEnable());
    // On the page the 100 by 100 square becomes 200 by 100, so its sides differ while its
    // diagonals stay equal. Only the inscribed circle is lost.
    item->setTransform(QTransform::fromScale(2, 1));
    QVERIFY(!item->isInCircleEnable());
    QVERIFY(!item->isShowIncircle());
    // Still a rectangle: its circumscribed circle stays.
    QVERIFY(item->isExCircleEnable());
    QVERIFY(item->isExcircleDrawn());
}

// The first triangle needs its vertex 0 corrected (52.9 + 51.9 + 75.1 is 179.9) and the second
// does not. A sum or correction kept between paints would therefore show up in the labels of
// whichever is drawn next.
void TestPolygonMarks::noStateCarriesOverBetweenPolygons()
{
    WorkSpace page;
    CustomPolygonItem *low = polygonOn(&page, QPolygonF({QPointF(0, 0), QPointF(50, 0), QPointF(13, 49)}));
    CustomPolygonItem *plain = polygonOn(&page, QPolygonF({QPointF(100, 100), QPointF(300, 100), QPointF(100, 250)}));
    low->setShowPlanedSignal(true);
    plain->setShowPlanedSignal(true);
    const QStringList lowFirst = angleLabelsOf(ShapePainting::record(low));
    const QStringList plainFirst = angleLabelsOf(ShapePainting::record(plain));
    // An inactive painter draws nothing and must not leave anything behind.
    QPainter idle;
    // The painter was never begun on a device. The second polygon is recorded straight afterwards,
    // so a sum left half finished by this call would reach its labels; the first is then recorded
    // twice to show that repeated paints agree.
    low->paint(&idle, nullptr);
    QCOMPARE(angleLabelsOf(ShapePainting::record(plain)), plainFirst);
    QCOMPARE(angleLabelsOf(ShapePainting::record(low)), lowFirst);
    QCOMPARE(angleLabelsOf(ShapePainting::record(low)), lowFirst);
}

void TestPolygonMarks::degenerateInputDrawsNothingNotANumber_data()
{
    QTest::addColumn<QPolygonF>("vertices");
    QTest::addColumn<int>("kind");
    QTest::newRow("zero drag") << QPolygonF({QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), QPointF(5, 5)})
                               << int(PolygonTypeRectangle);
    // The vector is spelled out because two braced points could also form a QRectF, from which
    // QPolygonF can be built too.
    QTest::newRow("two vertices") << QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(80, 0)}) << 0;
    // At (50, 0) the unit steps towards the two neighbours cancel out, so the bisector has no
    // direction of its own and one must be chosen.
    QTest::newRow("straight angle") << QPolygonF({QPointF(0, 0), QPointF(50, 0), QPointF(100, 0), QPointF(50, 80)})
                                    << 0;
    QTest::newRow("one vertex") << QPolygonF({QPointF(3, 3)}) << 0;
    QTest::newRow("repeated vertex") << QPolygonF({QPointF(0, 0), QPointF(60, 0), QPointF(60, 0), QPointF(0, 60)}) << 0;
}

void TestPolygonMarks::degenerateInputDrawsNothingNotANumber()
{
    QFETCH(QPolygonF, vertices);
    QFETCH(int, kind);
    WorkSpace page;
    CustomPolygonItem *item = polygonOn(&page, vertices, PolygonType(kind));
    item->setShowPlanedSignal(true);
    item->setShowIncircle(true);
    item->setShowExcircle(true);
    QVERIFY(finite(item->boundingRect()));
    const QList<Op> ops = ShapePainting::record(item);
    // Each operation has its text origin, path, transform and rectangles checked whatever its
    // kind. Mapping a unit rectangle brings out a NaN in the transform, which would otherwise stay
    // hidden behind finite item coordinates.
    for (const Op &op : ops) {
        QVERIFY(qIsFinite(op.textOrigin.x()) && qIsFinite(op.textOrigin.y()));
        QVERIFY(finite(op.path.controlPointRect()));
        QVERIFY(finite(op.transform.mapRect(QRectF(0, 0, 1, 1))));
        for (const QRectF &r : op.rects)
            QVERIFY(finite(r));
        if (op.kind == Op::Text)
            QVERIFY(!op.text.contains(QLatin1String("nan")));
    }
    // Picks out the straight angle row by its data, since the slot does not know the row's name.
    // The repeated vertex row also has kind 0 and four vertices, but its vertex 1 is at (60, 0).
    if (kind == 0 && vertices.size() == 4 && vertices.at(1) == QPointF(50, 0)) {
        // The straight angle at (50, 0) is labelled 180.0 on its arc's side.
        bool found = false;
        for (const Op &op : ofKind(ops, Op::Text)) {
            if (op.text == QStringLiteral("180.0°")) {
                found = true;
                // The vertex lies at y = 0, so the label's baseline is 35 units above or below it;
                // either side of the line is accepted.
                QVERIFY(qAbs(op.textOrigin.y() - (-35)) < 1e-6 || qAbs(op.textOrigin.y() - 35) < 1e-6);
            }
        }
        QVERIFY(found);
    }
}

void TestPolygonMarks::contactSheet()
{
    // The marks on the classic triangles and quadrilaterals, for a reviewer.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    QApplication::setFont(font);
    const QList<QPair<QPolygonF, int>> figures = {
        {QPolygonF({QPointF(0, 0), QPointF(200, 0), QPointF(0, 150)}), 0},
        {QPolygonF({QPointF(55, 89), QPointF(0, 0), QPointF(176, 108)}), 0},
        {QPolygonF({QPointF(0, 121), QPointF(81, 121), QPointF(127, 0)}), 0},
        {QPolygonF({QPointF(0, 0), QPointF(160, 80), QPointF(0, 160), QPointF(64, 80)}), 0},
        {QPolygonF({QPointF(0, 0), QPointF(150, 0), QPointF(150, 150), QPointF(0, 150)}), int(PolygonTypeRectangle)},
        {QPolygonF({QPointF(0, 0), QPointF(200, 0), QPointF(200, 100), QPointF(0, 100)}), int(PolygonTypeRectangle)},
    };
    // The page, the rendered area and the image are all 900 by 720, so one page unit is one pixel
    // and the checks below can use page coordinates as pixel positions.
    WorkSpace page(0, 0, 900, 720);
    for (int i = 0; i < figures.size(); ++i) {
        CustomPolygonItem *item = polygonOn(&page, figures.at(i).first, PolygonType(figures.at(i).second));
        item->setPen(ShapeChecks::hardPen(2));
        item->setBrush(QColor(255, 240, 200));
        item->setShowPlanedSignal(true);
        item->setShowIncircle(true);
        item->setShowExcircle(true);
        // Three figures to a row, 290 apart, with rows 330 apart. For i = 4 this gives x = 60 + 1
        // * 290 = 350 and y = 150 + 1 * 330 = 480, the numbers the pixel checks below are built
        // on; change them together.
        item->setPos(60 + (i % 3) * 290, 150 + (i / 3) * 330);
    }
    const QImage sheet = ShapePainting::render(&page, QRectF(0, 0, 900, 720), QSize(900, 720));
    QVERIFY(!ShapePainting::saveArtefact(sheet, QStringLiteral("polygon_marks_contact_sheet")).isEmpty());
    // The square (figure 4) at (350, 480): filled inside, and along a row
    // 40 above its middle the circumscribed circle, the two sides and the
    // inscribed circle each leave a dark stroke.
    const int left = 350;
    // The row must miss the circles' centre line, where the inscribed circle touches the sides and
    // their strokes would merge. At 40 above it the inscribed circle crosses about 63 pixels from
    // the middle, the sides 75 and the circumscribed circle about 98, which leaves gaps to count.
    const int middle = 480 + 75 - 40;
    QVERIFY(ShapePainting::near(sheet.pixelColor(left + 75, middle), QColor(255, 240, 200), 8));
    int strokes = 0;
    bool inStroke = false;
    for (int x = left - 40; x < left + 190; ++x) {
        const bool dark = sheet.pixelColor(x, middle).value() < 120;
        // Adds one only where a dark run begins, so a stroke several pixels wide counts once. The
        // scan from 310 to 539 takes in both crossings of the outer circle, near 327 and 523.
        strokes += dark && !inStroke;
        inStroke = dark;
    }
    QCOMPARE(strokes, 6);
}

// The Q_OBJECT class is declared in a source file, so the code moc generates for it has to be
// included after it; without that the test would not link.
QTEST_MAIN(TestPolygonMarks)
#include "tst_polygonmarks.moc"
