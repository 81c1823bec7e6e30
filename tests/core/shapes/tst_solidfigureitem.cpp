// Over 800 lines: every case draws, records or reads one solid figure, sharing the drawn-stroke comparison helpers.
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"
#include "shapes/customsolidfigureitem.h"

#include "recordbytes.h"
#include "shapepainting.h"
#include "replayrig.h"
#include "testfixtures.h"

#include "rectdescription.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>
#include <limits>

using Op = RecordingPaintEngine::Op;

namespace {

// One line as the engine received it, with whether its pen was dotted. Hidden edges are told from
// visible ones by this flag alone, so the tables below compare lists of these.
struct Stroke
{
    QLineF line;
    bool dotted = false;
};

bool operator==(const Stroke &a, const Stroke &b)
{
    // Ends are compared in order, so a line drawn from the other end counts as different. QList
    // needs this operator for its own == and for indexOf.
    return a.line == b.line && a.dotted == b.dotted;
}

// Makes the text for a failing comparison, for example "dot (120,75)-(0,75) " for a hidden edge.
// QCOMPARE could not print the strokes itself.
QByteArray describe(const QList<Stroke> &strokes)
{
    QByteArray text;
    for (const Stroke &s : strokes) {
        text += QByteArray(s.dotted ? "dot " : "") + "(" + QByteArray::number(s.line.x1()) + ","
                + QByteArray::number(s.line.y1()) + ")-(" + QByteArray::number(s.line.x2()) + ","
                + QByteArray::number(s.line.y2()) + ") ";
    }
    return text;
}

// Flattens the line ops into single strokes and keeps painting order. Fills, paths and ellipses
// are passed over, so a caller that cares about them has to look at the ops.
QList<Stroke> strokesOf(const QList<Op> &ops)
{
    QList<Stroke> strokes;
    for (const Op &op : ops) {
        if (op.kind != Op::Lines)
            continue;
        for (const QLineF &line : op.lines)
            strokes << Stroke{line, op.pen.style() == Qt::DotLine};
    }
    return strokes;
}

// The arcs: stroked paths with their pen, by their bounds.
struct Arc
{
    // The bounds are enough to tell the halves of an ellipse apart: for a box 30 high the upper
    // half spans the first 15 and the lower half the next 15.
    QRectF bounds;
    bool dotted = false;
};

QList<Arc> arcsOf(const QList<Op> &ops)
{
    QList<Arc> arcs;
    for (const Op &op : ops) {
        // The filled body of a cylinder or cone is a path too, so the absence of a brush is what
        // marks an arc.
        if (op.kind == Op::Path && op.brush.style() == Qt::NoBrush)
            arcs << Arc{op.path.boundingRect(), op.pen.style() == Qt::DotLine};
    }
    return arcs;
}

bool closeRect(const QRectF &a, const QRectF &b)
{
    // The curves' bounds come out of floating point arithmetic, so the edges may be off by a tiny
    // amount. The tolerance is absolute, which also works for edges at 0.
    const double e = 1e-6;
    return qAbs(a.left() - b.left()) < e && qAbs(a.top() - b.top()) < e && qAbs(a.right() - b.right()) < e
           && qAbs(a.bottom() - b.bottom()) < e;
}

QLineF L(double x1, double y1, double x2, double y2)
{
    return QLineF(x1, y1, x2, y2);
}

// A solid on a page, so it paints; the page owns it.
CustomSolidFigureItem *solidOn(WorkSpace &page, SolidFigureType type, const QPointF &drag)
{
    auto *item = new CustomSolidFigureItem(type, page.parentItem());
    // Tests that use this helper count on the width of 2: it is the margin around the box in their
    // clip and bounds checks.
    item->setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    item->setBrush(QBrush(Qt::yellow));
    // Setting the drag point also sets the rectangle, so type and drag together fix the whole
    // figure.
    item->setLastPos(drag);
    return item;
}

// With dotted() this builds the expected lists; joining them with + keeps the painting order where
// the pen changes halfway.
QList<Stroke> solid(const QList<QLineF> &lines)
{
    QList<Stroke> strokes;
    for (const QLineF &l : lines)
        strokes << Stroke{l, false};
    return strokes;
}

QList<Stroke> dotted(const QList<QLineF> &lines)
{
    QList<Stroke> strokes;
    for (const QLineF &l : lines)
        strokes << Stroke{l, true};
    return strokes;
}

// Compares without regard to order but with regard to count. Both lists come by value because a is
// used up: a stroke that is matched is removed, so a stroke that occurs twice in b needs two
// partners in a. Equal sizes are checked first, so nothing can be left over at the end.
bool sameSet(QList<Stroke> a, QList<Stroke> b)
{
    if (a.size() != b.size())
        return false;
    for (const Stroke &s : b) {
        const int i = a.indexOf(s);
        if (i < 0)
            return false;
        a.removeAt(i);
    }
    return true;
}

QPen canonicalPen()
{
    return QPen(QBrush(Qt::black), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// The canonical solid of the golden record.
void makeCanonical(CustomSolidFigureItem &item)
{
    // A new item gets an id of its own, so a fixed one is needed for the record bytes to match the
    // stored file.
    item.setId(QUuid(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}")));
    item.setSolidFigureType(SolidFigureTypeCuboid);
    item.setPen(canonicalPen());
    // The first point is recorded but does not shape the figure: the next call still gives the
    // rectangle (0, 0, 200, 120).
    item.setFirstPos(QPointF(-3, -4));
    item.setLastPos(QPointF(200, 120));
    item.setZValue(1.5);
    item.setOpacity(0.75);
    item.setPos(10, 20);
    item.setTransform(QTransform().rotate(30));
    // Leaves one region on the erase stack, so the record has a non-empty stack to carry.
    item.erase(QRegion(1, 2, 3, 4));
}

} // namespace

// Lets a list of strokes be a test data column and be fetched with QFETCH. It has to stand outside
// the namespace above and before the first use.
Q_DECLARE_METATYPE(QList<Stroke>)

class TestSolidFigureItem : public QObject
{
    Q_OBJECT

private slots:
    void replay_data();
    void replay();
    void construction();
    void setLastPos_data();
    void setLastPos();
    void nanKeepsTheRect();
    void strokes_data();
    void strokes();
    void cuboidTurnsWithTheDrag_data();
    void cuboidTurnsWithTheDrag();
    void fillComesFirst_data();
    void fillComesFirst();
    void arcs_data();
    void arcs();
    void ellipsoidOutlineFollowsTheRect();
    void unknownTypeDrawsNothing();
    void boundsAndShape();
    void clipFollowsErase();
    void goldenRecord_data();
    void goldenRecord();
    void creationRecord();
    void recordKeepsStoredRect();
    void brushFile();
    void corruptRecords();
    void copy();
    void contactSheet();
};

void TestSolidFigureItem::construction()
{
    CustomSolidFigureItem plain;
    QCOMPARE(plain.solidFigureType(), SolidFigureTypeEllipsoid);
    QCOMPARE(plain.type(), int(CustomItemTypeSolidFigure));
    QCOMPARE(int(plain.flags()), 0x10803);
    QCOMPARE(plain.rect(), QRectF());
    QCOMPARE(plain.lastPos(), QPointF());
    QCOMPARE(plain.firstPos(), QPointF());
    // No meta-object of its own.
    QCOMPARE(plain.metaObject()->className(), "CustomAbstractItem");
    CustomSolidFigureItem typed(SolidFigureTypeTetrahedron, nullptr);
    QCOMPARE(typed.solidFigureType(), SolidFigureTypeTetrahedron);
}

// The rectangle runs between the origin and the drag point and is normalised, whichever way the
// drag goes: (200, -120) gives y -120 and height 120. Fractions are kept here, unlike in the line
// drawing.
void TestSolidFigureItem::setLastPos_data()
{
    QTest::addColumn<QPointF>("drag");
    QTest::addColumn<QRectF>("rect");

    QTest::newRow("down right") << QPointF(200, 120) << QRectF(0, 0, 200, 120);
    QTest::newRow("up right") << QPointF(200, -120) << QRectF(0, -120, 200, 120);
    QTest::newRow("down left") << QPointF(-30.7, 20.2) << QRectF(-30.7, 0, 30.7, 20.2);
    QTest::newRow("up left") << QPointF(-5, -6) << QRectF(-5, -6, 5, 6);
    QTest::newRow("on the x axis") << QPointF(-40, 0) << QRectF(-40, 0, 40, 0);
    QTest::newRow("origin") << QPointF(0, 0) << QRectF(0, 0, 0, 0);
}

void TestSolidFigureItem::setLastPos()
{
    QFETCH(QPointF, drag);
    QFETCH(QRectF, rect);
    CustomSolidFigureItem item;
    item.setPen(QPen(Qt::black, 3));
    item.setLastPos(drag);
    QCOMPARE(item.lastPos(), drag);
    QCOMPARE(item.rect(), rect);
    // The bounds grow by the full pen width on each side, so (0, 0, 200, 120) with a pen of 3
    // becomes (-3, -3, 206, 126).
    QCOMPARE(item.boundingRect(), rect.adjusted(-3, -3, 3, 3));
}

void TestSolidFigureItem::nanKeepsTheRect()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    CustomSolidFigureItem item;
    item.setLastPos(QPointF(50, 60));
    // One coordinate that is not a number is enough to leave the rectangle alone, but the point
    // itself is still stored.
    item.setLastPos(QPointF(nan, 10));
    QCOMPARE(item.rect(), QRectF(0, 0, 50, 60));
    QVERIFY(qIsNaN(item.lastPos().x()));
    // Painting a NaN drag point hands the painter nothing that is not a number.
    WorkSpace page;
    CustomSolidFigureItem *onPage = solidOn(page, SolidFigureTypeTprism, QPointF(nan, nan));
    for (const Stroke &s : strokesOf(ShapePainting::record(onPage))) {
        QVERIFY(qIsFinite(s.line.x1()) && qIsFinite(s.line.y1()));
        QVERIFY(qIsFinite(s.line.x2()) && qIsFinite(s.line.y2()));
    }
}

void TestSolidFigureItem::strokes_data()
{
    // clang-format off
    QTest::addColumn<int>("type");
    QTest::addColumn<QPointF>("drag");
    // Strokes stand in painting order with their ends in drawing direction, since the test
    // compares the lists exactly. In the first row the prism's depth is 90 / 6 = 15, so its side
    // edges end at 90 - 15 = 75 while the front edge at x 60 runs from 15 to 90. The bottom back
    // edge is hidden and so dotted.
    QTest::addColumn<QList<Stroke>>("expected");

    // T 0, B 90, d 15, m 60.
    QTest::newRow("prism down")
        << int(SolidFigureTypeTprism) << QPointF(120, 90)
        << solid({L(0, 0, 120, 0), L(120, 0, 60, 15), L(60, 15, 0, 0), L(0, 0, 0, 75), L(0, 75, 60, 90),
                  L(60, 90, 120, 75)})
               + dotted({L(120, 75, 0, 75)}) + solid({L(120, 75, 120, 0), L(60, 15, 60, 90)});
    // Dragged up: the same prism moved up by 90.
    QTest::newRow("prism up")
        << int(SolidFigureTypeTprism) << QPointF(120, -90)
        << solid({L(0, -90, 120, -90), L(120, -90, 60, -75), L(60, -75, 0, -90), L(0, -90, 0, -15),
                  L(0, -15, 60, 0), L(60, 0, 120, -15)})
               + dotted({L(120, -15, 0, -15)}) + solid({L(120, -15, 120, -90), L(60, -75, 60, 0)});
    // m 100, v 50, s 10: back (110,40), front (90,60).
    QTest::newRow("octahedron s from height")
        << int(SolidFigureTypeOctahedron) << QPointF(200, 100)
        << solid({L(100, 0, 0, 50)}) + dotted({L(0, 50, 110, 40), L(110, 40, 200, 50)})
               + solid({L(200, 50, 90, 60), L(90, 60, 0, 50), L(0, 50, 100, 100), L(100, 100, 90, 60),
                        L(90, 60, 100, 0)})
               + dotted({L(100, 0, 110, 40), L(110, 40, 100, 100)}) + solid({L(100, 100, 200, 50), L(200, 50, 100, 0)});
    // v 60, s 20: back (120,40), front (80,80).
    QTest::newRow("octahedron s from width")
        << int(SolidFigureTypeOctahedron) << QPointF(200, 120)
        << solid({L(100, 0, 0, 60)}) + dotted({L(0, 60, 120, 40), L(120, 40, 200, 60)})
               + solid({L(200, 60, 80, 80), L(80, 80, 0, 60), L(0, 60, 100, 120), L(100, 120, 80, 80),
                        L(80, 80, 100, 0)})
               + dotted({L(100, 0, 120, 40), L(120, 40, 100, 120)}) + solid({L(100, 120, 200, 60), L(200, 60, 100, 0)});
    // m 100, e 20: the sides end at the middle of the base box.
    QTest::newRow("cone") << int(SolidFigureTypeTaper) << QPointF(200, 160)
                          << solid({L(100, 0, 0, 140), L(100, 0, 200, 140)});
    // k 50, v 60.
    QTest::newRow("dihedron")
        << int(SolidFigureTypeDihedron) << QPointF(200, 120)
        << solid({L(50, 0, 0, 60), L(0, 60, 50, 120), L(50, 120, 200, 120), L(200, 120, 150, 60), L(150, 60, 200, 0),
                  L(200, 0, 50, 0)})
               + dotted({L(0, 60, 150, 60)});
    // D 30, hidden corner (30, 90).
    QTest::newRow("cuboid down right")
        << int(SolidFigureTypeCuboid) << QPointF(200, 120)
        << solid({L(30, 0, 200, 0), L(200, 0, 200, 90), L(200, 90, 170, 120), L(170, 120, 170, 30), L(170, 30, 200, 0),
                  L(170, 30, 0, 30), L(0, 30, 0, 120), L(0, 120, 170, 120), L(30, 0, 0, 30)})
               + dotted({L(30, 90, 30, 0), L(30, 90, 200, 90), L(30, 90, 0, 120)});
    // Along an axis nothing is hidden.
    QTest::newRow("cuboid flat")
        << int(SolidFigureTypeCuboid) << QPointF(200, 0)
        << solid({L(0, 0, 200, 0), L(200, 0, 200, 0), L(200, 0, 200, 0), L(200, 0, 200, 0), L(200, 0, 200, 0),
                  L(200, 0, 0, 0), L(0, 0, 0, 0), L(0, 0, 200, 0), L(0, 0, 0, 0), L(0, 0, 0, 0), L(0, 0, 200, 0),
                  L(0, 0, 0, 0)});
    // e 30, h 15.
    QTest::newRow("cylinder") << int(SolidFigureTypeCylinder) << QPointF(200, 120)
                              << solid({L(0, 15, 0, 105), L(200, 15, 200, 105)});
    // A (100,0), Q (200,90), F (50,120), P (0,75).
    QTest::newRow("tetrahedron")
        << int(SolidFigureTypeTetrahedron) << QPointF(200, 120)
        << solid({L(100, 0, 0, 75), L(0, 75, 50, 120), L(50, 120, 100, 0), L(50, 120, 200, 90), L(200, 90, 100, 0)})
               + dotted({L(200, 90, 0, 75)});
    // Cut toward zero: X -30, Y 20, so w -15, h 10: A (-15,0), Q (-30,15), F (-7.5,20), P (0,12.5).
    QTest::newRow("tetrahedron truncated")
        << int(SolidFigureTypeTetrahedron) << QPointF(-30.7, 20.2)
        << solid({L(-15, 0, 0, 12.5), L(0, 12.5, -7.5, 20), L(-7.5, 20, -15, 0), L(-7.5, 20, -30, 15),
                  L(-30, 15, -15, 0)})
               + dotted({L(-30, 15, 0, 12.5)});
    // -1 < y < 0 cuts to 0: flat, T = B = 0.
    QTest::newRow("prism flat") << int(SolidFigureTypeTprism) << QPointF(120, -0.5)
                                << solid({L(0, 0, 120, 0), L(120, 0, 60, 0), L(60, 0, 0, 0), L(0, 0, 0, 0),
                                          L(0, 0, 60, 0), L(60, 0, 120, 0)})
                                       + dotted({L(120, 0, 0, 0)}) + solid({L(120, 0, 120, 0), L(60, 0, 60, 0)});
    // clang-format on
}

void TestSolidFigureItem::strokes()
{
    QFETCH(int, type);
    QFETCH(QPointF, drag);
    QFETCH(QList<Stroke>, expected);
    WorkSpace page;
    CustomSolidFigureItem *item = solidOn(page, SolidFigureType(type), drag);
    const QList<Op> ops = ShapePainting::record(item);
    const QList<Stroke> strokes = strokesOf(ops);
    QVERIFY2(strokes == expected, QByteArray(describe(strokes) + "\nexpected\n" + describe(expected)).constData());
    // One segment per drawLines call, each with the item's pen or its
    // dotted copy.
    for (const Op &op : ops) {
        if (op.kind != Op::Lines)
            continue;
        // The width, cap and antialiasing must survive the switch to the dotted pen, hence the
        // check on dotted lines as well as solid ones.
        QCOMPARE(op.lines.size(), 1);
        QCOMPARE(op.pen.widthF(), 2.0);
        QCOMPARE(op.pen.capStyle(), Qt::RoundCap);
        QVERIFY(op.antialiased);
    }
}

// The depth is a quarter of the shorter side, cut to a whole number, so a wide and a tall drag
// both give 120 / 4 = 30 here.
void TestSolidFigureItem::cuboidTurnsWithTheDrag_data()
{
    QTest::addColumn<QPointF>("drag");
    QTest::addColumn<QPointF>("hidden");
    QTest::addColumn<int>("depth");

    QTest::newRow("down right") << QPointF(200, 120) << QPointF(30, 90) << 30;
    QTest::newRow("up left, tall") << QPointF(-120, -200) << QPointF(-90, -30) << 30;
    // 90 / 4 = 22.5 is cut to 22, which puts the hidden corner at (22, 90 - 22) = (22, 68).
    QTest::newRow("square") << QPointF(90, 90) << QPointF(22, 68) << 22;
    QTest::newRow("down left") << QPointF(-200, 120) << QPointF(-170, 90) << 30;
    QTest::newRow("up right") << QPointF(200, -120) << QPointF(30, -30) << 30;
}

void TestSolidFigureItem::cuboidTurnsWithTheDrag()
{
    QFETCH(QPointF, drag);
    QFETCH(QPointF, hidden);
    QFETCH(int, depth);
    WorkSpace page;
    CustomSolidFigureItem *item = solidOn(page, SolidFigureTypeCuboid, drag);
    const QList<Stroke> strokes = strokesOf(ShapePainting::record(item));

    // The same figure in the normalised box, whatever the direction.
    const double lx = qMin(0.0, drag.x());
    const double rx = qMax(0.0, drag.x());
    const double ty = qMin(0.0, drag.y());
    const double by = qMax(0.0, drag.y());
    const double d = depth;
    // Checks the table's corner against the formula used for the expected edges: for the drag
    // (-120, -200) the box starts at x -120 and ends at y 0, so the corner is (-120 + 30, 0 - 30)
    // = (-90, -30).
    QCOMPARE(hidden, QPointF(lx + d, by - d));
    const QList<Stroke> expected = solid({L(lx + d, ty, rx, ty), L(rx, ty, rx, by - d), L(rx, by - d, rx - d, by),
                                          L(rx - d, by, rx - d, ty + d), L(rx - d, ty + d, rx, ty),
                                          L(rx - d, ty + d, lx, ty + d), L(lx, ty + d, lx, by), L(lx, by, rx - d, by),
                                          L(lx + d, ty, lx, ty + d)})
                                   + dotted({L(hidden.x(), hidden.y(), lx + d, ty),
                                             L(hidden.x(), hidden.y(), rx, by - d), L(hidden.x(), hidden.y(), lx, by)});
    // Painting order may change with the drag direction, so the strokes are compared as a set. The
    // direction of a single line still counts.
    QVERIFY2(sameSet(strokes, expected), describe(strokes).constData());
}

// Outlines of the solids with straight edges, for the drag (200, 120). Cylinder, cone and
// ellipsoid are filled as a path or an ellipse and are covered by the arc and ellipsoid tests.
void TestSolidFigureItem::fillComesFirst_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QPolygonF>("silhouette");

    // The depth is 120 / 6 = 20, so the sides end at 100 and the front edge reaches down to (100,
    // 120).
    QTest::newRow("prism") << int(SolidFigureTypeTprism)
                           << QPolygonF({{0, 0}, {200, 0}, {200, 100}, {100, 120}, {0, 100}});
    QTest::newRow("octahedron") << int(SolidFigureTypeOctahedron)
                                << QPolygonF({{100, 0}, {200, 60}, {100, 120}, {0, 60}});
    // The corner (150, 60) lies inside the box, so this outline has a notch on the right as well
    // as a point on the left.
    QTest::newRow("dihedron") << int(SolidFigureTypeDihedron)
                              << QPolygonF({{50, 0}, {200, 0}, {150, 60}, {200, 120}, {50, 120}, {0, 60}});
    QTest::newRow("cuboid") << int(SolidFigureTypeCuboid)
                            << QPolygonF({{30, 0}, {200, 0}, {200, 90}, {170, 120}, {0, 120}, {0, 30}});
    QTest::newRow("tetrahedron") << int(SolidFigureTypeTetrahedron)
                                 << QPolygonF({{100, 0}, {200, 90}, {50, 120}, {0, 75}});
}

void TestSolidFigureItem::fillComesFirst()
{
    QFETCH(int, type);
    QFETCH(QPolygonF, silhouette);
    WorkSpace page;
    CustomSolidFigureItem *item = solidOn(page, SolidFigureType(type), QPointF(200, 120));
    const QList<Op> ops = ShapePainting::record(item);
    QVERIFY(!ops.isEmpty());
    // The fill has to be the first op, since a later one would cover the edges already drawn.
    QCOMPARE(ops.first().kind, Op::Polygon);
    QCOMPARE(ops.first().polygon, silhouette);
    QCOMPARE(ops.first().polygonMode, QPaintEngine::OddEvenMode);
    QCOMPARE(ops.first().brush.color(), QColor(Qt::yellow));
    QCOMPARE(ops.first().pen.style(), Qt::SolidLine);
    QCOMPARE(ops.first().pen.widthF(), 2.0);
    // The clip is the box (0, 0, 200, 120) widened by the pen width of 2 on each side.
    QCOMPARE(ops.first().clip, QRegion(-2, -2, 204, 124));
    // One fill and then nothing but lines: a second fill or an extra path would break the count.
    QCOMPARE(ops.count(), 1 + strokesOf(ops).size());
}

void TestSolidFigureItem::arcs_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QPointF>("drag");
    // A null rectangle means that the fill is not a path and is not checked here, which is the
    // case for the ellipsoid.
    QTest::addColumn<QRectF>("fillBounds");
    // An ellipse is drawn as two half arcs, because its halves can need different pens. A cap in
    // the box (0, 0, 200, 30) therefore gives (0, 0, 200, 15) and (0, 15, 200, 15).
    QTest::addColumn<QList<QRectF>>("arcBounds");
    QTest::addColumn<QList<bool>>("arcDotted");

    // Caps (0,0,200,30) whole and (0,90,200,30) with its far half dotted.
    QTest::newRow("cylinder down") << int(SolidFigureTypeCylinder) << QPointF(200, 120) << QRectF(0, 0, 200, 120)
                                   << QList<QRectF>{{0, 0, 200, 15},
                                                    {0, 15, 200, 15},
                                                    {0, 90, 200, 15},
                                                    {0, 105, 200, 15}}
                                   << QList<bool>{false, false, true, false};
    // Caps (0,0,200,-30), upper half on screen dotted, and (0,-90,200,-30).
    QTest::newRow("cylinder up") << int(SolidFigureTypeCylinder) << QPointF(200, -120) << QRectF(0, -120, 200, 120)
                                 << QList<QRectF>{{0, -30, 200, 15},
                                                  {0, -15, 200, 15},
                                                  {0, -120, 200, 15},
                                                  {0, -105, 200, 15}}
                                 << QList<bool>{true, false, false, false};
    // With no height the four arcs collapse onto one line, and none of them is dotted because
    // nothing is hidden.
    QTest::newRow("cylinder flat") << int(SolidFigureTypeCylinder) << QPointF(200, 0) << QRectF(0, 0, 200, 0)
                                   << QList<QRectF>{{0, 0, 200, 0}, {0, 0, 200, 0}, {0, 0, 200, 0}, {0, 0, 200, 0}}
                                   << QList<bool>{false, false, false, false};
    // Base box (0,120,200,40): far half dotted.
    QTest::newRow("cone") << int(SolidFigureTypeTaper) << QPointF(200, 160) << QRectF(0, 0, 200, 160)
                          << QList<QRectF>{{0, 120, 200, 20}, {0, 140, 200, 20}} << QList<bool>{true, false};
    // q 30: equator (0,30,200,60).
    QTest::newRow("ellipsoid") << int(SolidFigureTypeEllipsoid) << QPointF(200, 120) << QRectF()
                               << QList<QRectF>{{0, 30, 200, 30}, {0, 60, 200, 30}} << QList<bool>{true, false};
}

void TestSolidFigureItem::arcs()
{
    QFETCH(int, type);
    QFETCH(QPointF, drag);
    QFETCH(QRectF, fillBounds);
    QFETCH(QList<QRectF>, arcBounds);
    QFETCH(QList<bool>, arcDotted);
    WorkSpace page;
    CustomSolidFigureItem *item = solidOn(page, SolidFigureType(type), drag);
    const QList<Op> ops = ShapePainting::record(item);
    // isNull() asks for width and height both 0, so the flat cylinder with (0, 0, 200, 0) is still
    // checked while QRectF() is skipped.
    if (!fillBounds.isNull()) {
        QCOMPARE(ops.first().kind, Op::Path);
        QCOMPARE(ops.first().brush.color(), QColor(Qt::yellow));
        QVERIFY2(closeRect(ops.first().path.boundingRect(), fillBounds),
                 rectDescription(ops.first().path.boundingRect()).constData());
    }
    const QList<Arc> arcs = arcsOf(ops);
    // A wrong number of arcs ends the test here, before the loop indexes the expected lists.
    QCOMPARE(arcs.size(), arcBounds.size());
    for (int i = 0; i < arcs.size(); ++i) {
        QVERIFY2(closeRect(arcs[i].bounds, arcBounds[i]), rectDescription(arcs[i].bounds).constData());
        QCOMPARE(arcs[i].dotted, arcDotted[i]);
    }
}

void TestSolidFigureItem::ellipsoidOutlineFollowsTheRect()
{
    WorkSpace page;
    CustomSolidFigureItem *item = solidOn(page, SolidFigureTypeEllipsoid, QPointF(-30.7, 20.2));
    const QList<Op> ops = ShapePainting::record(item);
    QCOMPARE(ops.first().kind, Op::Ellipse);
    // The outline keeps the fractions of the drag, because it is drawn from the rectangle and not
    // from the cut point.
    QCOMPARE(ops.first().rects.value(0), QRectF(-30.7, 0, 30.7, 20.2));
    // The equator uses the cut drag point: q 5, box (0,5,-30,10), normalised.
    const QList<Arc> arcs = arcsOf(ops);
    QCOMPARE(arcs.size(), 2);
    // 20.2 is cut to 20 and 20 / 4 = 5, so the equator's box is 10 high from y 5, and its upper
    // half covers y 5 to 10.
    QVERIFY2(closeRect(arcs[0].bounds, QRectF(-30, 5, 30, 5)), rectDescription(arcs[0].bounds).constData());

    // A stored rectangle that disagrees with the drag point is the outline.
    item->setRect(QRectF(5, 6, 70, 80));
    QCOMPARE(ShapePainting::record(item).first().rects.value(0), QRectF(5, 6, 70, 80));
}

void TestSolidFigureItem::unknownTypeDrawsNothing()
{
    WorkSpace page;
    // The known types run from 0 to 7, so 8 is the first value past them. It paints nothing, not
    // even a fill, but the item still has bounds: 50 + 2 x 2 = 54.
    CustomSolidFigureItem *item = solidOn(page, SolidFigureType(8), QPointF(50, 50));
    QVERIFY(ShapePainting::record(item).isEmpty());
    QCOMPARE(item->boundingRect(), QRectF(-2, -2, 54, 54));
    // Off a page nothing paints either.
    CustomSolidFigureItem loose(SolidFigureTypeCuboid, nullptr);
    loose.setLastPos(QPointF(50, 50));
    QVERIFY(ShapePainting::record(&loose).isEmpty());
}

void TestSolidFigureItem::boundsAndShape()
{
    CustomSolidFigureItem item;
    item.setPen(QPen(Qt::black, 4));
    item.setLastPos(QPointF(100, 50));
    // Widened by the whole pen width, not half of it.
    QCOMPARE(item.boundingRect(), QRectF(-4, -4, 108, 58));
    const QPainterPath shape = item.shape();
    // The whole box takes presses, and the stroke reaches half the pen out.
    QVERIFY(shape.contains(QPointF(50, 25)));
    // Half of the pen of 4 is 2, so the shape ends at x 102: 101.5 is inside and 103 is not,
    // although the bounds reach to 104.
    QVERIFY(shape.contains(QPointF(101.5, 25)));
    QVERIFY(!shape.contains(QPointF(103, 25)));
    QVERIFY(item.boundingRect().contains(QPointF(103, 25)));

    // A rectangle set by hand is kept as given, the bounds normalise it.
    item.setRect(QRectF(10, 10, -20, -30));
    QCOMPARE(item.rect(), QRectF(10, 10, -20, -30));
    // Normalised, the rectangle is (-10, -20, 20, 30), and the pen adds 4 on each side.
    QCOMPARE(item.boundingRect(), QRectF(-14, -24, 28, 38));

    // Zero drag: bounds of the pen around the origin.
    CustomSolidFigureItem zero;
    zero.setPen(QPen(Qt::black, 3));
    zero.setLastPos(QPointF(0, 0));
    QCOMPARE(zero.boundingRect(), QRectF(-3, -3, 6, 6));
}

void TestSolidFigureItem::clipFollowsErase()
{
    WorkSpace page;
    CustomSolidFigureItem *item = solidOn(page, SolidFigureTypeCuboid, QPointF(100, 100));
    item->erase(QRegion(0, 0, 30, 30));
    const QList<Op> ops = ShapePainting::record(item);
    QVERIFY(!ops.isEmpty());
    QVERIFY(ops.first().clipEnabled);
    // Erased parts are kept out by the clip, which is the widened box (-2, -2, 104, 104) less the
    // erased square.
    QCOMPARE(ops.first().clip, QRegion(-2, -2, 104, 104) - QRegion(0, 0, 30, 30));
}

void TestSolidFigureItem::goldenRecord_data()
{
    QTest::addColumn<bool>("effect");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("plain") << false << QStringLiteral("shapes/solidfigure.hex");
    QTest::newRow("opacity effect") << true << QStringLiteral("shapes/solidfigure_effect.hex");
}

void TestSolidFigureItem::goldenRecord()
{
    QFETCH(bool, effect);
    QFETCH(QString, fixture);
    WorkSpace page;
    CustomSolidFigureItem item;
    makeCanonical(item);
    if (effect) {
        auto *opacity = new QGraphicsOpacityEffect;
        opacity->setOpacity(0.5);
        item.setGraphicsEffect(opacity);
    }
    const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    QCOMPARE(bytes.toHex(), expected.toHex());

    // The writer leaves the stream's version alone.
    QByteArray again;
    auto out = makeCoreStream(&again, QIODevice::WriteOnly);
    writeCustomItem(*out, &item);
    QCOMPARE(out->version(), int(QDataStream::Qt_4_8));

    // Read back and written again: the same bytes.
    QDataStream::Status status = QDataStream::Ok;
    // The page is the parent, but the unique_ptr deletes the item first, and an item that is
    // deleted takes itself off its parent.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::Ok);
    QVERIFY(read);
    auto *solid = static_cast<CustomSolidFigureItem *>(read.get());
    QCOMPARE(solid->id(), item.id());
    QCOMPARE(solid->solidFigureType(), SolidFigureTypeCuboid);
    QCOMPARE(solid->firstPos(), QPointF(-3, -4));
    QCOMPARE(solid->lastPos(), QPointF(200, 120));
    QCOMPARE(solid->rect(), QRectF(0, 0, 200, 120));
    QCOMPARE(solid->pos(), QPointF(10, 20));
    QCOMPARE(solid->zValue(), 1.5);
    QCOMPARE(solid->opacity(), 0.75);
    QCOMPARE(solid->transform(), QTransform().rotate(30));
    QCOMPARE(solid->eraseRegion().size(), 1);
    QCOMPARE(solid->eraseRegion().top(), QRegion(1, 2, 3, 4));
    QCOMPARE(solid->graphicsEffect() != nullptr, effect);
    // Writing the read item again catches a field that is written but lost on reading, even if it
    // has no check of its own above.
    QCOMPARE(RecordBytes::write(solid).toHex(), expected.toHex());
}

void TestSolidFigureItem::recordKeepsStoredRect()
{
    WorkSpace page;
    CustomSolidFigureItem item(SolidFigureTypeTetrahedron, nullptr);
    item.setLastPos(QPointF(200, 120));
    // This must follow setLastPos, which would otherwise replace the rectangle with one made from
    // the drag point.
    item.setRect(QRectF(-10, -10, 50, 40));
    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(RecordBytes::write(&item), page.parentItem(), &status));
    QVERIFY(read);
    auto *solid = static_cast<CustomSolidFigureItem *>(read.get());
    QCOMPARE(solid->rect(), QRectF(-10, -10, 50, 40));
    QCOMPARE(solid->lastPos(), QPointF(200, 120));
    // Bounds follow the stored rectangle; the drawing the drag point.
    QCOMPARE(solid->boundingRect(), QRectF(-10, -10, 50, 40));
    const QList<Stroke> strokes = strokesOf(ShapePainting::record(solid));
    // This base edge comes from the drag (200, 120): its ends are at 3/4 and 5/8 of the height, 90
    // and 75. The stored rectangle is just 40 high and could not give it.
    QVERIFY(strokes.contains(Stroke{L(200, 90, 0, 75), true}));
}

void TestSolidFigureItem::brushFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("texture.png"));
    QImage texture(4, 4, QImage::Format_ARGB32);
    // One colour throughout, so a single pixel is enough to recognise the picture after the read.
    texture.fill(QColor(10, 200, 30));
    QVERIFY(texture.save(file));

    WorkSpace page;
    CustomSolidFigureItem item;
    item.setBrushFile(file);
    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(RecordBytes::write(&item), page.parentItem(), &status));
    QVERIFY(read);
    QCOMPARE(read->brushFile(), file);
    QCOMPARE(read->brush().style(), Qt::TexturePattern);
    // The pixel proves that the picture itself was loaded and not just its name stored.
    QCOMPARE(read->brush().textureImage().pixelColor(1, 1), QColor(10, 200, 30));

    // A file that is gone keeps the stored brush and the name.
    CustomSolidFigureItem missing;
    missing.setBrush(QBrush(Qt::red));
    missing.setBrushFile(dir.filePath(QStringLiteral("gone.png")));
    std::unique_ptr<CustomAbstractItem> again(
        RecordBytes::read(RecordBytes::write(&missing), page.parentItem(), &status));
    QVERIFY(again);
    QCOMPARE(again->brush(), QBrush(Qt::red));
    QCOMPARE(again->brushFile(), dir.filePath(QStringLiteral("gone.png")));
}

void TestSolidFigureItem::corruptRecords()
{
    CustomSolidFigureItem item;
    makeCanonical(item);
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    // Every cut short of the whole record gives nothing, and leaves nothing
    // on the page.
    for (int size = 4; size < bytes.size(); ++size) {
        QDataStream::Status status = QDataStream::Ok;
        QVERIFY2(!RecordBytes::read(bytes.left(size), page.parentItem(), &status),
                 QByteArray::number(size).constData());
        // The failure has to show in the stream status too, not just in the null result.
        QVERIFY(status != QDataStream::Ok);
    }
    QVERIFY(page.parentItem()->childItems().isEmpty());

    // A non-finite drag point, rectangle or z value is refused, and so is a
    // rectangle far beyond any page.
    const int lastPosOffset = 4 + 16 + 4 + 8 + 16;
    // 48 + 32 = 80. A rectangle is streamed as x, y, width and height of eight bytes each, so
    // below + 16 reaches the width and + 24 the height.
    const int rectOffset = lastPosOffset + 32;
    // The z value lies before the drag point, at 4 + 16 + 4 = 24.
    const int zOffset = 4 + 16 + 4;
    const QByteArray nan = QByteArray::fromHex("7ff8000000000000");
    const QByteArray huge = QByteArray::fromHex("7fe0000000000000");
    for (const auto &badValue :
         {qMakePair(lastPosOffset, nan), qMakePair(rectOffset + 16, nan), qMakePair(zOffset, nan),
          qMakePair(rectOffset, huge), qMakePair(rectOffset + 24, huge)}) {
        const int offset = badValue.first;
        QByteArray bad = bytes;
        // Eight bytes replace eight, so the record keeps its length and the refusal can come from
        // the value alone.
        bad.replace(offset, 8, badValue.second);
        QDataStream::Status status = QDataStream::Ok;
        QVERIFY2(!RecordBytes::read(bad, page.parentItem(), &status), QByteArray::number(offset).constData());
        QCOMPARE(status, QDataStream::ReadCorruptData);
    }

    // Through the record framing, a truncated record is null too.
    QByteArray cut = bytes.left(bytes.size() - 3);
    auto in = makeCoreStream(&cut, QIODevice::ReadOnly);
    QVERIFY(!readCustomItem(*in, page.parentItem()));
}

void TestSolidFigureItem::copy()
{
    WorkSpace page;
    CustomSolidFigureItem item(SolidFigureTypeOctahedron, page.parentItem());
    item.setPen(QPen(Qt::blue, 3));
    item.setBrush(QBrush(Qt::green));
    item.setBrushFile(QStringLiteral("/nowhere/brush.png"));
    item.setFirstPos(QPointF(5, 6));
    item.setLastPos(QPointF(80, 90));
    // Differs from the (0, 0, 80, 90) that the drag point gives, so the copy must take the
    // rectangle over and not derive it.
    item.setRect(QRectF(1, 2, 3, 4));
    item.setLink(QStringLiteral("page2"), LinkTypePage);
    item.lock(true);
    item.setOpacity(0.4);
    item.setPos(7, 8);
    item.setZValue(3);
    item.setTransform(QTransform().scale(2, 1));
    item.erase(QRegion(0, 0, 5, 5));
    auto *effect = new QGraphicsOpacityEffect;
    effect->setOpacity(0.3);
    item.setGraphicsEffect(effect);

    std::unique_ptr<CustomAbstractItem> made(copyCustomItem(&item));
    QVERIFY(made);
    QCOMPARE(made->type(), int(CustomItemTypeSolidFigure));
    auto *copy = static_cast<CustomSolidFigureItem *>(made.get());
    QVERIFY(copy->id() != item.id());
    // Without a parent nothing else would delete the copy, hence the unique_ptr.
    QVERIFY(!copy->parentItem());
    QCOMPARE(copy->solidFigureType(), SolidFigureTypeOctahedron);
    QCOMPARE(copy->lastPos(), QPointF(80, 90));
    QCOMPARE(copy->rect(), QRectF(1, 2, 3, 4));
    // The first point and the brush file are not copied, while the drag point, rectangle and brush
    // are.
    QCOMPARE(copy->firstPos(), QPointF());
    QVERIFY(copy->brushFile().isEmpty());
    QCOMPARE(copy->pen(), item.pen());
    QCOMPARE(copy->brush(), item.brush());
    QCOMPARE(copy->link(), QStringLiteral("page2"));
    // The link's text is copied but not its type: the original was set to LinkTypePage.
    QCOMPARE(copy->linkType(), LinkTypeExternal);
    QVERIFY(copy->locked());
    QCOMPARE(copy->flags(), item.flags());
    QCOMPARE(copy->opacity(), 0.4);
    QCOMPARE(copy->pos(), QPointF(7, 8));
    QCOMPARE(copy->zValue(), 3.0);
    QCOMPARE(copy->transform(), QTransform().scale(2, 1));
    QCOMPARE(copy->eraseRegion(), item.eraseRegion());
    auto *copiedEffect = qobject_cast<QGraphicsOpacityEffect *>(copy->graphicsEffect());
    // An effect can be installed on one item at a time, so the copy needs an object of its own
    // with the same opacity.
    QVERIFY(copiedEffect && copiedEffect != effect);
    QCOMPARE(copiedEffect->opacity(), 0.3);
}

void TestSolidFigureItem::contactSheet()
{
    // 8 solids x 4 drag directions, each cell 160 x 160 with the item origin
    // at its centre. Reviewed once by eye; the checks below hold for every
    // cell: the fill lies under the edges and hidden edges are dotted.
    constexpr int Cell = 160;
    WorkSpace page(0, 0, 4 * Cell, 8 * Cell);
    // No offset exceeds 60, less than the 80 from a cell's centre to its border, so neighbours
    // cannot overlap.
    const QList<QPointF> drags = {{60, 50}, {-60, 50}, {60, -50}, {-60, -50}};
    QList<CustomSolidFigureItem *> items;
    for (int type = 0; type < 8; ++type) {
        for (int col = 0; col < drags.size(); ++col) {
            auto *item = new CustomSolidFigureItem(SolidFigureType(type), page.parentItem());
            item->setPos(col * Cell + Cell / 2, type * Cell + Cell / 2);
            item->setPen(QPen(Qt::black, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            item->setBrush(QBrush(QColor(255, 220, 120)));
            item->setLastPos(drags[col]);
            items << item;
        }
    }
    const QImage sheet = ShapePainting::render(&page, QRectF(0, 0, 4 * Cell, 8 * Cell), QSize(4 * Cell, 8 * Cell));
    const QString path = ShapePainting::saveArtefact(sheet, QStringLiteral("solids_contact_sheet"));
    QVERIFY(!path.isEmpty());
    qInfo() << "contact sheet:" << path;

    for (int type = 0; type < 8; ++type) {
        for (int col = 0; col < drags.size(); ++col) {
            const QPoint origin(col * Cell + Cell / 2, type * Cell + Cell / 2);
            const QPointF drag = drags[col];
            // The middle of the figure's box is filled; the prism's front
            // edge and the dihedron's hidden edge run through it, so those
            // are probed a little aside.
            const QPoint aside(type == 1 ? 8 : 0, type == 4 ? 10 : 0);
            // For the drag (-60, 50) this is the centre moved by (-30, 25), plus the shift.
            const QPoint middle = origin + QPoint(int(drag.x() / 2), int(drag.y() / 2)) + aside;
            QVERIFY2(ShapePainting::near(sheet.pixelColor(middle), QColor(255, 220, 120), 40),
                     qPrintable(
                         QStringLiteral("type %1 col %2 %3").arg(type).arg(col).arg(sheet.pixelColor(middle).name())));
            // Nothing is drawn outside the cell's figure box plus the pen.
            const QRect box = QRectF(origin + QPointF(qMin(0.0, drag.x()), qMin(0.0, drag.y())),
                                     QSizeF(qAbs(drag.x()), qAbs(drag.y())))
                                  .toRect()
                                  .adjusted(-3, -3, 3, 3);
            // Every second row and column is sampled, which keeps the scan to a quarter of the
            // pixels.
            for (int y = type * Cell; y < (type + 1) * Cell; y += 2) {
                for (int x = col * Cell; x < (col + 1) * Cell; x += 2) {
                    // The pen of 2 reaches 1 past the box; the margin of 3 leaves room for
                    // rounding and soft edges.
                    if (!box.contains(x, y) && sheet.pixelColor(x, y) != QColor(Qt::white))
                        QFAIL(qPrintable(QStringLiteral("ink outside the box at %1,%2").arg(x).arg(y)));
                }
            }
        }
    }
    // Hidden edges are dotted: along the cuboid's hidden vertical edge the
    // pixels alternate between ink and fill.
    const QPoint cuboid(Cell / 2, 5 * Cell + Cell / 2);
    // Drag (60,50): D 12, hidden corner (12,38), edge up to (12,0).
    int ink = 0;
    int fill = 0;
    // The range stays away from both ends of the edge, at y 0 and 38, where other edges meet it.
    for (int y = 4; y < 36; ++y) {
        const QColor c = sheet.pixelColor(cuboid + QPoint(12, y));
        // Pixels that are neither dark nor close to the fill colour, such as blended ones, are
        // counted on neither side.
        if (c.lightness() < 120)
            ++ink;
        else if (ShapePainting::near(c, QColor(255, 220, 120), 60))
            ++fill;
    }
    // The front's top edge crosses this column at y 12 and adds a little ink of its own, so a
    // single dark pixel would prove nothing; more than 4 are asked for on both sides.
    QVERIFY2(ink > 4 && fill > 4, qPrintable(QStringLiteral("ink %1 fill %2").arg(ink).arg(fill)));
}

void TestSolidFigureItem::creationRecord()
{
    CustomSolidFigureItem item;
    makeCanonical(item);
    const QByteArray expected = TestFixtures::hex(
        TestFixtures::read(QStringLiteral("shapes/solidfigure_creation.hex")).constData());
    QVERIFY(!expected.isEmpty());
    // The creation record has its own fixture, as it holds different fields from the full record:
    // the brush, for one, is not in it.
    QCOMPARE(RecordBytes::creation(&item).toHex(), expected.toHex());
}

void TestSolidFigureItem::replay_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QPointF>("drag");
    // The loop covers the eight known types; the row for 77 checks that an unknown number survives
    // record and replay even though it paints nothing.
    for (int type = 0; type < 8; ++type)
        QTest::newRow(qPrintable(QStringLiteral("solid %1").arg(type))) << type << QPointF(120, 90);
    QTest::newRow("dragged up and left") << int(SolidFigureTypeEllipsoid) << QPointF(-110, -70);
    QTest::newRow("unknown type draws nothing") << 77 << QPointF(120, 90);
}

void TestSolidFigureItem::replay()
{
    QFETCH(int, type);
    QFETCH(QPointF, drag);
    ReplayRig rig;
    auto *solid = new CustomSolidFigureItem(SolidFigureType(type), rig.page->parentItem());
    solid->setPos(300, 250);
    solid->setZValue(1);
    solid->setPen(QPen(QColor(20, 40, 160), 2));
    solid->setBrush(QColor(255, 220, 120));
    solid->setLastPos(drag);
    rig.recorder()->createItem(solid);
    // The brush is not in the creation record; the fill record brings it.
    rig.recorder()->fillColor(solid->id(), solid->brush());
    // Two blank pages would compare as equal, so known types must leave ink first. The unknown
    // type is left out because it paints nothing.
    if (type <= SolidFigureTypeTetrahedron)
        QVERIFY(ReplayRig::inkPixels(ReplayRig::render(rig.page)) > 100);

    QCOMPARE(rig.replayAndCompare(), 0);
    // The class has no meta-object of its own, so qobject_cast cannot single it out and
    // dynamic_cast is used.
    auto *replayed = dynamic_cast<CustomSolidFigureItem *>(rig.replayed(solid->id()));
    QVERIFY(replayed);
    QCOMPARE(int(replayed->solidFigureType()), type);
    QCOMPARE(replayed->lastPos(), drag);
    QCOMPARE(replayed->rect(), solid->rect());
    QCOMPARE(replayed->pen(), solid->pen());
    QCOMPARE(replayed->pos(), QPointF(300, 250));
    QCOMPARE(replayed->zValue(), 1.0);
}

QTEST_MAIN(TestSolidFigureItem)
#include "tst_solidfigureitem.moc"
