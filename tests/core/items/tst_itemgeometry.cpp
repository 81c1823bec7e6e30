/*
 * Checks geometry helpers against fixed numbers: the turn and damped scale of a two-point step,
 * the snap of a nearly straight edge, image fitting, segment normals, stroked outlines and the
 * union of many rectangles. Tables supply inputs with their expected results, and degenerate input
 * such as NaN, infinity, zero length or null has to give a neutral value instead of spreading. The
 * union check builds seeded random shapes and compares with QRegion's own joining. The class has
 * no fields, so no slot depends on another having run.
 */
#include "items/itemgeometry.h"

#include <QGraphicsRectItem>
#include <QtMath>
#include <QRandomGenerator>
#include <QtTest>

class TestItemGeometry : public QObject
{
    Q_OBJECT
private slots:
    // QTest pairs each slot with the _data slot of the same name and runs it once per row; QFETCH
    // finds a column by its name, so the local variable must be spelled like the column.
    void rotateAngle_data();
    void rotateAngle();
    void scaleRation_data();
    void scaleRation();
    void snapRotation_data();
    void snapRotation();
    void fastScaleImage_data();
    void fastScaleImage();
    void segmentNormalIsUnit_data();
    void segmentNormalIsUnit();
    void shapeFromPath();
    void unitedRectsIsTheOneByOneUnion_data();
    void unitedRectsIsTheOneByOneUnion();
};

void TestItemGeometry::rotateAngle_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPointF>("c");
    QTest::addColumn<double>("angle");
    const double nan = qQNaN();
    // Radians that carry a to b around c, positive when clockwise with y pointing down: from (10,
    // 0) to (10, 1) the turn is atan(0.1) = 0.0996687.
    QTest::newRow("clockwise step") << QPointF(10, 0) << QPointF(10, 1) << QPointF(0, 0) << 0.0996687;
    QTest::newRow("swapped") << QPointF(10, 1) << QPointF(10, 0) << QPointF(0, 0) << -0.0996687;
    QTest::newRow("equal directions") << QPointF(10, 5) << QPointF(10, 5) << QPointF(0, 0) << 0.0;
    // A half turn counts as no turn.
    QTest::newRow("opposite sides") << QPointF(10, 0) << QPointF(-10, 0) << QPointF(0, 0) << 0.0;
    // On the axes the sign does not follow the direction: a to b and b to a both give -pi/2.
    QTest::newRow("quarter boundary") << QPointF(10, 0) << QPointF(0, 10) << QPointF(0, 0) << -M_PI_2;
    QTest::newRow("quarter boundary swapped") << QPointF(0, 10) << QPointF(10, 0) << QPointF(0, 0) << -M_PI_2;
    // Taken in float, about 0.0977; the 1e-5 tolerance in the test leaves room for single
    // precision.
    QTest::newRow("second quarter") << QPointF(-1, 10) << QPointF(-2, 10) << QPointF(0, 0)
                                    << double(std::atan(0.2f) - std::atan(0.1f));
    QTest::newRow("off-origin pivot") << QPointF(110, 50) << QPointF(110, 51) << QPointF(100, 50) << 0.0996687;
    // A point on the pivot has no direction, so the result is 0 and not NaN.
    QTest::newRow("a on pivot") << QPointF(3, 3) << QPointF(10, 1) << QPointF(3, 3) << 0.0;
    QTest::newRow("b on pivot") << QPointF(10, 1) << QPointF(3, 3) << QPointF(3, 3) << 0.0;
    QTest::newRow("nan") << QPointF(nan, 0) << QPointF(10, 1) << QPointF(0, 0) << 0.0;
    QTest::newRow("infinite pivot") << QPointF(1, 0) << QPointF(10, 1) << QPointF(qInf(), 0) << 0.0;
}

void TestItemGeometry::rotateAngle()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPointF, c);
    QFETCH(double, angle);
    const double result = calc_rotate_angle(a, b, c);
    QVERIFY(qIsFinite(result));
    QVERIFY2(qAbs(result - angle) < 1e-5, qPrintable(QString::number(result, 'g', 10)));
}

void TestItemGeometry::scaleRation_data()
{
    QTest::addColumn<double>("a");
    QTest::addColumn<double>("b");
    QTest::addColumn<double>("ratio");
    // Only 70 per cent of the change is applied: 1 + (110 / 100 - 1) * 0.7 = 1.07, and below 1 +
    // (50 / 100 - 1) * 0.7 = 0.65.
    QTest::newRow("apart") << 100.0 << 110.0 << 1.07;
    QTest::newRow("still") << 100.0 << 100.0 << 1.0;
    QTest::newRow("together") << 100.0 << 50.0 << 0.65;
    // A start distance of 0 has no quotient; the ratio falls back to 1, which leaves the size
    // alone.
    QTest::newRow("zero start") << 0.0 << 10.0 << 1.0;
    QTest::newRow("zero both") << 0.0 << 0.0 << 1.0;
    QTest::newRow("nan") << qQNaN() << 10.0 << 1.0;
    QTest::newRow("infinite end") << 10.0 << qInf() << 1.0;
}

void TestItemGeometry::scaleRation()
{
    QFETCH(double, a);
    QFETCH(double, b);
    QFETCH(double, ratio);
    QVERIFY(qAbs(calc_scale_ration(a, b) - ratio) < 1e-12);
}

void TestItemGeometry::snapRotation_data()
{
    // The top edge's angle counts counter-clockwise with y up, so a
    // clockwise turn of r on the screen leaves it at 360 - r.
    QTest::addColumn<double>("screenTurn");
    QTest::addColumn<double>("snap");
    // The snap is the further rotate() angle that brings the edge to the nearest multiple of 90:
    // at 93 it takes 3 clockwise, at 356 it takes 4 counter-clockwise, hence -4.
    QTest::newRow("93 degrees") << -93.0 << 3.0;
    QTest::newRow("356 degrees") << 4.0 << -4.0;
    // 1e-5 is the answer for "nothing to snap to". It differs from 0, which means the edge is
    // already straight.
    QTest::newRow("45 degrees") << -45.0 << 1e-5;
    QTest::newRow("186 degrees") << -186.0 << 6.0;
    QTest::newRow("7 degrees, no snap") << -7.5 << 1e-5;
    // The rows enclose the limit: 6.5 degrees away from 90 stays, 5.5 away snaps, and 186 still
    // snaps over a distance of 6.
    QTest::newRow("83 degrees, no snap") << -83.5 << 1e-5;
    QTest::newRow("84 degrees") << -84.5 << -5.5;
    QTest::newRow("level") << 0.0 << 0.0;
}

void TestItemGeometry::snapRotation()
{
    QFETCH(double, screenTurn);
    QFETCH(double, snap);
    QGraphicsRectItem item(QRectF(-20, -10, 100, 50));
    item.setTransform(QTransform().rotate(screenTurn));
    const double result = snapRotationAngle(&item);
    // The tolerance has to stay below 1e-5, or the no-snap value would pass for 0.
    QVERIFY2(qAbs(result - snap) < 1e-6, qPrintable(QString::number(result, 'g', 10)));
    QCOMPARE(snapRotationAngle(nullptr), 1e-5);
}

void TestItemGeometry::fastScaleImage_data()
{
    QTest::addColumn<QSize>("from");
    QTest::addColumn<QSize>("box");
    QTest::addColumn<QSize>("to");
    // The image fits the box with its aspect ratio kept: 4000 x 3000 shrinks by 8 to 500 x 375. In
    // the next row the height decides, 1000 * 400 / 3000 = 133.
    QTest::newRow("two halvings") << QSize(4000, 3000) << QSize(500, 500) << QSize(500, 375);
    QTest::newRow("tall") << QSize(1000, 3000) << QSize(400, 400) << QSize(133, 400);
    QTest::newRow("fits already, enlarged") << QSize(100, 50) << QSize(500, 500) << QSize(500, 250);
    // A box without area gives a null image, whose size is 0 x 0.
    QTest::newRow("empty box") << QSize(100, 50) << QSize(0, 10) << QSize(0, 0);
}

void TestItemGeometry::fastScaleImage()
{
    QFETCH(QSize, from);
    QFETCH(QSize, box);
    QFETCH(QSize, to);
    QImage image(from, QImage::Format_RGB32);
    image.fill(Qt::blue);
    const QImage result = fast_scale_image(image, box.width(), box.height());
    QCOMPARE(result.size(), to);
    // An empty result has no middle pixel to read; otherwise the fill colour must survive the
    // scaling.
    if (!to.isEmpty())
        QCOMPARE(result.pixelColor(to.width() / 2, to.height() / 2), QColor(Qt::blue));
    QVERIFY(fast_scale_image(QImage(), 10, 10).isNull());
}

void TestItemGeometry::segmentNormalIsUnit_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<QPointF>("normal");
    // The normal is (-dy, dx) divided by the length: (10, 0) gives (0, 1) and (0, 20) gives (-1,
    // 0).
    QTest::newRow("right") << QPointF(0, 0) << QPointF(10, 0) << QPointF(0, 1);
    QTest::newRow("down") << QPointF(5, 5) << QPointF(5, 25) << QPointF(-1, 0);
    QTest::newRow("diagonal") << QPointF(0, 0) << QPointF(3, 3) << QPointF(-M_SQRT1_2, M_SQRT1_2);
    // Without a usable length the normal is the zero vector, so offsets built from it vanish
    // instead of turning into NaN.
    QTest::newRow("zero length") << QPointF(4, 4) << QPointF(4, 4) << QPointF(0, 0);
    QTest::newRow("infinite") << QPointF(0, 0) << QPointF(qInf(), 0) << QPointF(0, 0);
}

void TestItemGeometry::segmentNormalIsUnit()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(QPointF, normal);
    const QPointF n = segmentNormal(a, b);
    QVERIFY2(qAbs(n.x() - normal.x()) < 1e-6 && qAbs(n.y() - normal.y()) < 1e-6,
             qPrintable(QStringLiteral("%1,%2").arg(n.x()).arg(n.y())));
}

void TestItemGeometry::shapeFromPath()
{
    // The leading :: is needed: inside the class the plain name means this slot, which hides the
    // free function.
    QVERIFY(::shapeFromPath(QPainterPath(), QPen(Qt::black, 5)).isEmpty());

    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(100, 0);
    // A cosmetic pen still strokes with a hairline of 1e-8.
    const QPainterPath thin = ::shapeFromPath(line, QPen(Qt::black, 0));
    QVERIFY(!thin.isEmpty());
    QVERIFY(thin.boundingRect().height() < 1e-6);
    QVERIFY(qAbs(thin.boundingRect().width() - 100) < 1e-6);

    QPen wide(Qt::black, 10);
    wide.setCapStyle(Qt::RoundCap);
    const QPainterPath thick = ::shapeFromPath(line, wide);
    const QRectF r = thick.boundingRect();
    // Half the width of 10 lies on each side of the line, and the round caps add the same 5 beyond
    // both ends, so x runs from -5 to 105.
    QVERIFY(qAbs(r.left() + 5) < 0.01 && qAbs(r.right() - 105) < 0.01);
    QVERIFY(qAbs(r.top() + 5) < 0.01 && qAbs(r.bottom() - 5) < 0.01);
    // 4 and 6 lie on either side of the half width of 5, so this tests the outline itself and not
    // just its bounds.
    QVERIFY(thick.contains(QPointF(50, 4)));
    QVERIFY(!thick.contains(QPointF(50, 6)));

    QPen flat = wide;
    flat.setCapStyle(Qt::FlatCap);
    // A flat cap ends at the end point, so the left edge moves from -5 back to 0.
    QVERIFY(qAbs(::shapeFromPath(line, flat).boundingRect().left()) < 0.01);
}

void TestItemGeometry::unitedRectsIsTheOneByOneUnion_data()
{
    QTest::addColumn<int>("kind");
    QTest::newRow("loose rectangles, some touching") << 0;
    QTest::newRow("discs and turned pieces along a trail") << 1;
    QTest::newRow("rectangles far apart") << 2;
}

void TestItemGeometry::unitedRectsIsTheOneByOneUnion()
{
    // The same rectangles in the same bands as joining the regions one by
    // one (the erased areas are stored as those rectangles).
    QFETCH(int, kind);
    // The fixed seed repeats the same shapes on every run, so a failure can be reproduced.
    QRandomGenerator random(75);
    for (int c = 0; c < 400; ++c) {
        QRegion oneByOne;
        QVector<QRect> rects;
        // Feeds both sides of the comparison: the region is joined in directly, while its
        // rectangles are only collected. An ellipse or a turned polygon breaks up into many
        // rectangles here.
        const auto add = [&](const QRegion &piece) {
            oneByOne += piece;
            for (const QRect &r : piece)
                rects.append(r);
        };
        const int pieces = 1 + int(random.bounded(30));
        QPointF at(random.bounded(200.0) - 100, random.bounded(200.0) - 100);
        const int w = 1 + int(random.bounded(40));
        for (int i = 0; i < pieces; ++i) {
            if (kind == 2) {
                // Spread over more than a mask is laid for.
                add(QRegion(int(random.bounded(4000)) * 3, int(random.bounded(900)) * 3, 1 + int(random.bounded(300)),
                            1 + int(random.bounded(300))));
                continue;
            }
            if (kind == 0) {
                // Small whole steps: many rectangles touch or share edges.
                add(QRegion(int(random.bounded(20)) * 3, int(random.bounded(20)) * 3, 1 + int(random.bounded(12)),
                            1 + int(random.bounded(12))));
                continue;
            }
            // The trail moves by less than 8 or so in each direction per step: a disc of diameter
            // w at the old point, then a band of width w to the new one.
            const QPointF next = at + QPointF(random.bounded(16.0) - 8, random.bounded(16.0) - 8);
            add(QRegion(int(at.x() - w / 2.0), int(at.y() - w / 2.0), w, w, QRegion::Ellipse));
            // Scaled to the full width, so half of it on either side gives the band's four
            // corners.
            const QPointF n = segmentNormal(at, next) * w;
            add(QRegion(QPolygonF({at - n / 2, at + n / 2, next + n / 2, next - n / 2}).toPolygon(), Qt::WindingFill));
            at = next;
        }
        const QRegion united = unitedRects(rects);
        QCOMPARE(united, oneByOne);
        // Compares the rectangles and their order too, not just the area covered.
        QCOMPARE(QVector<QRect>(united.begin(), united.end()), QVector<QRect>(oneByOne.begin(), oneByOne.end()));
    }
    QVector<QRect> none;
    QVERIFY(unitedRects(none).isEmpty());
}

QTEST_MAIN(TestItemGeometry)
#include "tst_itemgeometry.moc"
