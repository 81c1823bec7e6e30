// The round-pen rasterizer inks the pixels QPainter's stroke of the same
// path inks, with the same coverage up to the antialiasing of the edges,
// through any painter state it takes on, and refuses what it does not draw.
// Laying only the cells the outline crosses lays exactly the pixels that
// laying every cell of a row does.
#include "ink/inkraster.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QtMath>
#include <QtTest>

namespace {

// The enumerators are unscoped and travel through the test tables as plain int, a type QFETCH
// reads without registration, which is why each row casts with int(...) and shapePath() switches
// on an int.
enum Shape { Line, Diagonal, Written, Loop, Turn, Dot, TwoParts, Tall, Eight, Beyond };

QPainterPath shapePath(int shape)
{
    QPainterPath path;
    switch (shape) {
    case Line:
        path.moveTo(10.3, 20.6);
        path.lineTo(110.2, 20.6);
        break;
    case Diagonal:
        path.moveTo(12, 12);
        path.lineTo(95.5, 71.25);
        break;
    case Written: {
        // The smoothing of a written stroke: a line to the first midpoint,
        // then a quadratic piece and a line per point.
        QPointF prev(10, 40);
        // With these two points the first line ends at their midpoint (14, 32.5), and each later
        // quadratic starts where the last line stopped.
        QPointF cur(18, 25);
        QPointF end = (prev + cur) / 2;
        path.moveTo(prev);
        path.lineTo(end);
        // For i = 2 the new point is about (22, 61.7), so the curve bends at (18, 25) to mid (20,
        // 43.3) and a line runs on to (21, 52.5). The last point has x = 184 but the path stops at
        // x = 182.5, halfway between it and mid.
        for (int i = 2; i < 30; ++i) {
            prev = cur;
            cur = QPointF(10 + i * 6.0, 40 + 22 * qSin(i * 0.7));
            const QPointF mid = (prev + cur) / 2;
            path.quadTo(prev, mid);
            end = (cur + mid) / 2;
            path.lineTo(end);
        }
        break;
    }
    case Loop:
        path.moveTo(20, 60);
        path.cubicTo(140, 0, 120, 110, 40, 20);
        path.lineTo(110, 80);
        break;
    case Turn:
        // Back along itself at a right angle and then sharply.
        path.moveTo(20, 20);
        path.lineTo(90, 20);
        path.lineTo(90, 70);
        path.lineTo(30, 40);
        break;
    // The segment is only 0.01 long, so practically all of the ink comes from the round caps.
    case Dot:
        path.moveTo(60.4, 45.2);
        path.lineTo(60.41, 45.2);
        break;
    case TwoParts:
        path.moveTo(15, 15);
        path.lineTo(100, 30);
        // The second moveTo starts a separate subpath, so no ink may join (100, 30) to (15, 70).
        path.moveTo(15, 70);
        path.quadTo(60, 20, 110, 75);
        break;
    case Tall:
        // Much taller than one band of rows.
        path.moveTo(30, 5);
        path.cubicTo(120, 80, -20, 160, 80, 280);
        break;
    case Eight:
        // Crosses itself twice, once nearly along itself.
        path.moveTo(40, 40);
        path.cubicTo(200, 160, 200, 20, 40, 150);
        path.cubicTo(10, 170, 60, 45, 45, 41);
        path.lineTo(180, 42);
        break;
    case Beyond:
        // Leaves the picture past all four sides.
        path.moveTo(-30, 50);
        path.lineTo(290, 60);
        path.lineTo(120, -40);
        path.quadTo(20, 200, 140, 340);
        path.lineTo(270, 150);
        break;
    }
    return path;
}

// A new QImage holds undefined pixels, so it must be filled before anything blends onto it. The
// fill is the one that level() reads as 0: white for RGB32, transparent for other formats.
QImage blank(const QSize &size, QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image(size, format);
    image.fill(format == QImage::Format_RGB32 ? QColor(Qt::white) : QColor(Qt::transparent));
    return image;
}

// Draws the reference picture. The pen width is in the path's units and the painter's transform
// scales it, so a caller that strokes an image directly has to scale the width itself.
QImage byQPainter(const QSize &size, const QPainterPath &path, const QPen &pen, const QTransform &t,
                  QImage::Format format = QImage::Format_ARGB32_Premultiplied)
{
    QImage image = blank(size, format);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setTransform(t);
    painter.setPen(pen);
    painter.drawPath(path);
    return image;
}

// How far two pictures of the same ink differ: the largest difference of
// one pixel and the share of all ink that differs, both in alpha (or, on
// opaque pictures, in the red channel's darkening).
struct Difference
{
    int largest = 0;
    // A fraction of the reference ink, so 0.03 allows three levels of difference per hundred
    // levels of ink.
    double share = 0;
    double ink = 0;
};

// Gives ink on a scale of 0 to 255. On opaque pictures the reading depends on the pen: red 200
// over white reads 55 at full coverage, and a pen with red 255 would read as no ink.
int level(QRgb p, bool opaque)
{
    return opaque ? 255 - qRed(p) : qAlpha(p);
}

// The order of arguments matters: b is the reference whose ink divides the sum. One pixel at 200
// against 220 gives largest 20 and share 20/220, about 0.09. Both pictures need the same size and
// format, as both are taken from a.
Difference compare(const QImage &a, const QImage &b)
{
    const bool opaque = a.format() == QImage::Format_RGB32;
    Difference d;
    double differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int la = level(a.pixel(x, y), opaque);
            const int lb = level(b.pixel(x, y), opaque);
            d.largest = qMax(d.largest, qAbs(la - lb));
            differing += qAbs(la - lb);
            d.ink += lb;
        }
    }
    // An empty reference gives share 0 whatever a holds, so a small share means something only
    // along with a check of ink or of single pixels.
    d.share = d.ink > 0 ? differing / d.ink : 0;
    return d;
}

QString describe(const Difference &d)
{
    return QStringLiteral("largest %1, share %2, ink %3").arg(d.largest).arg(d.share).arg(d.ink);
}

// Solid line, round caps and round joins together are what the stroker accepts; the refusal rows
// change one property of such a pen at a time.
QPen roundPen(const QColor &color, qreal width)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

} // namespace

// Qt Test runs each slot ending in _data first and then calls the slot of the same name once per
// row. The tests share no members, so each can run alone or in any order.
class TestInkRaster : public QObject
{
    Q_OBJECT
private slots:
    void inksAsQPainterDoes_data();
    void inksAsQPainterDoes();
    void throughAPainter_data();
    void throughAPainter();
    void clipsToTheImagesRectangle();
    void spansLayWhatEveryCellLays_data();
    void spansLayWhatEveryCellLays();
    void refusesWhatItDoesNotDraw_data();
    void refusesWhatItDoesNotDraw();
    void refusesOtherTransforms();
};

void TestInkRaster::inksAsQPainterDoes_data()
{
    // Column names and types must match the QFETCH lines exactly, hence values written as 4.0 for
    // qreal. The width is the pen's before the transform, and largest is the greatest allowed
    // difference of one pixel out of 255.
    QTest::addColumn<int>("shape");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QTransform>("transform");
    QTest::addColumn<int>("largest");
    const QTransform none;
    // Straight edges shade nearly alike (round caps by up to a tenth);
    // where a curve or a join turns, QPainter's
    // outline bulges a little past the circle the pen draws, so single
    // pixels there differ by up to half a level of coverage.
    const int turning = 128;
    QTest::newRow("line, pen 4") << int(Line) << 4.0 << none << 24;
    QTest::newRow("line, pen 1.5") << int(Line) << 1.5 << none << 24;
    QTest::newRow("diagonal, pen 3") << int(Diagonal) << 3.0 << none << 24;
    QTest::newRow("written, pen 3") << int(Written) << 3.0 << none << turning;
    QTest::newRow("written, pen 12") << int(Written) << 12.0 << none << turning;
    QTest::newRow("written, turned 30 degrees")
        << int(Written) << 4.0 << QTransform().translate(40, -20).rotate(30) << turning;
    // Scaling carries the right end of the path from x = 182.5 to about 456, so this row also runs
    // off the 260 pixel wide image.
    QTest::newRow("written, scaled 2.5") << int(Written) << 2.0 << QTransform().scale(2.5, 2.5) << turning;
    // Maps x to 200 - x and y to y + 0.5, so the start (10, 40) lands on (190, 40.5). The
    // determinant is -1, which tests that the sign is dropped when the scale is worked out.
    QTest::newRow("written, mirrored") << int(Written) << 4.0 << QTransform(-1, 0, 0, 1, 200, 0.5) << turning;
    QTest::newRow("loop, pen 6") << int(Loop) << 6.0 << none << turning;
    QTest::newRow("turns, pen 9") << int(Turn) << 9.0 << none << turning;
    QTest::newRow("dot, pen 7") << int(Dot) << 7.0 << none << turning;
    QTest::newRow("two parts, pen 5") << int(TwoParts) << 5.0 << none << turning;
    QTest::newRow("taller than a band") << int(Tall) << 8.0 << none << turning;
}

void TestInkRaster::inksAsQPainterDoes()
{
    QFETCH(int, shape);
    QFETCH(qreal, width);
    QFETCH(QTransform, transform);
    QFETCH(int, largest);
    const QSize size(260, 300);
    const QPainterPath path = shapePath(shape);
    const QPen pen = roundPen(QColor(20, 60, 200), width);
    const QImage expected = byQPainter(size, path, pen, transform);

    QImage image = blank(size);
    // The determinant is the factor by which areas grow, so its root is the factor for lengths:
    // scaling by 2.5 gives 6.25, then 2.5, and a pen of 2 becomes 5 device pixels. The image
    // overload takes the width already scaled.
    const double scale = qSqrt(qAbs(transform.determinant()));
    QVERIFY(InkRaster::stroke(image, path, transform, width * scale, pen.color()));
    const Difference d = compare(image, expected);
    // 1000 is about four fully covered pixels. Without this floor an empty reference would pass
    // the share test below.
    QVERIFY2(d.ink > 1000, qPrintable(describe(d)));
    // Edges may shade a pixel a little differently; the ink as a whole
    // agrees, and so does every pixel inside the stroke.
    QVERIFY2(d.largest <= largest, qPrintable(describe(d)));
    QVERIFY2(d.share < 0.03, qPrintable(describe(d)));
    // The colour is the pen's wherever the pen covers a pixel whole.
    const QPoint inside = transform.map(path.pointAtPercent(0.5)).toPoint();
    // Thinner pens need not cover a whole pixel on the centre line. For the straight line at y =
    // 20.6 the probe is row 21: pen 4 reaches from 18.6 to 22.6 and covers it, while pen 1.5 ends
    // at 21.35.
    if (width * scale >= 4)
        QCOMPARE(image.pixelColor(inside), pen.color());
}

void TestInkRaster::throughAPainter_data()
{
    QTest::addColumn<int>("device");
    QTest::addColumn<int>("clip"); // 0 none, 1 rectangle, 2 two rectangles
    QTest::addColumn<qreal>("opacity");
    // Three devices with four painter states each make twelve rows; clip and opacity are varied
    // separately, never together.
    for (int device = 0; device < 3; ++device) {
        const char *name[] = {"premultiplied image", "opaque image", "pixmap"};
        QTest::addRow("%s", name[device]) << device << 0 << 1.0;
        QTest::addRow("%s, rectangle clip", name[device]) << device << 1 << 1.0;
        QTest::addRow("%s, clip of two rectangles", name[device]) << device << 2 << 1.0;
        QTest::addRow("%s, opacity 0.4", name[device]) << device << 0 << 0.4;
    }
}

void TestInkRaster::throughAPainter()
{
    QFETCH(int, device);
    QFETCH(int, clip);
    QFETCH(qreal, opacity);
    const QSize size(200, 120);
    const QPainterPath path = shapePath(Written);
    const QPen pen = roundPen(QColor(200, 30, 30), 5);
    const QImage::Format format = device == 1 ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
    QRegion region;
    if (clip == 1)
        region = QRegion(30, 10, 90, 80);
    // The columns 60 to 89 between the two rectangles must stay empty, so clipping to the region's
    // bounding rectangle alone would fail.
    if (clip == 2)
        region = QRegion(20, 0, 40, 120) + QRegion(90, 30, 60, 40);
    // Both strokers go through this one setup, so their painter states can't drift apart. The
    // region is in device pixels, but setClipRegion() reads logical coordinates once translate(7,
    // 3) is in force, so it is moved back by the same amount: x = 30 becomes 23 and lands on 30
    // again.
    const auto paint = [&](QPaintDevice *target, bool ours) {
        QPainter painter(target);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(7, 3);
        // An empty region stands for no clip here; handing it to the painter would clip everything
        // away.
        if (!region.isEmpty())
            painter.setClipRegion(region.translated(-7, -3));
        painter.setOpacity(opacity);
        if (ours)
            return InkRaster::stroke(&painter, path, pen);
        painter.setPen(pen);
        painter.drawPath(path);
        return true;
    };
    QImage expected = blank(size, format);
    paint(&expected, false);
    QImage image;
    if (device == 2) {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QVERIFY(paint(&pixmap, true));
        // A pixmap may convert to another format, and compare() needs the one the reference was
        // drawn in.
        image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    } else {
        image = blank(size, format);
        QVERIFY(paint(&image, true));
    }
    const Difference d = compare(image, expected);
    QVERIFY2(d.ink > 500, qPrintable(describe(d)));
    QVERIFY2(d.largest <= 128 && d.share < 0.03, qPrintable(describe(d)));
    // Nothing outside the clip.
    if (!region.isEmpty()) {
        // The region is still in device pixels here, so it can be tested against image coordinates
        // directly.
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                if (!region.contains(QPoint(x, y)))
                    QCOMPARE(level(image.pixel(x, y), format == QImage::Format_RGB32), 0);
            }
        }
    }
}

void TestInkRaster::clipsToTheImagesRectangle()
{
    // A stroke reaching past every edge of the image and the clip.
    QPainterPath path;
    path.moveTo(-50, 30);
    path.lineTo(250, 30);
    path.moveTo(60, -40);
    path.lineTo(60, 200);
    const QPen pen = roundPen(Qt::black, 10);
    QImage image = blank(QSize(120, 80));
    // The clip covers columns 10 to 109 and rows 10 to 69, inside the 120 by 80 image. The width
    // 10 needs no scaling, as the transform is the identity.
    QVERIFY(InkRaster::stroke(image, path, QTransform(), 10, Qt::black, QRect(10, 10, 100, 60)));
    QImage expected = blank(QSize(120, 80));
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setClipRect(QRect(10, 10, 100, 60));
        painter.setPen(pen);
        painter.drawPath(path);
    }
    const Difference d = compare(image, expected);
    // The limits are tighter than elsewhere because the strokes' edges fall on whole pixels, rows
    // 25 to 35 and columns 55 to 65, leaving hardly any antialiasing to differ over.
    QVERIFY2(d.largest <= 8 && d.share < 0.01, qPrintable(describe(d)));
    // These four probes lie on the centre lines, inside the image but outside the clip, so only
    // the clip can keep them empty. The fifth lies inside both and must be fully inked.
    QCOMPARE(qAlpha(image.pixel(5, 30)), 0);
    QCOMPARE(qAlpha(image.pixel(115, 30)), 0);
    QCOMPARE(qAlpha(image.pixel(60, 5)), 0);
    QCOMPARE(qAlpha(image.pixel(60, 75)), 0);
    QCOMPARE(qAlpha(image.pixel(20, 30)), 255);
}

void TestInkRaster::spansLayWhatEveryCellLays_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<qreal>("width");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<qreal>("opacity");
    QTest::addColumn<QRect>("clip");
    QTest::addColumn<int>("format");
    const QColor solid(20, 60, 200);
    // A see-through colour shows a pixel that is blended twice. Solid ink at full opacity would
    // hide it on wholly covered pixels, since laying it again changes nothing.
    const QColor seeThrough(200, 40, 10, 110);
    // A null rectangle must mean no clip: these rows have to change the picture to pass.
    const QRect none;
    const int premultiplied = int(QImage::Format_ARGB32_Premultiplied);
    const int opaque = int(QImage::Format_RGB32);
    QTest::newRow("thin written") << int(Written) << 0.6 << solid << 1.0 << none << premultiplied;
    QTest::newRow("thin crossing itself") << int(Eight) << 1.2 << solid << 1.0 << none << premultiplied;
    QTest::newRow("crossing itself, pen 9") << int(Eight) << 9.0 << solid << 1.0 << none << premultiplied;
    QTest::newRow("crossing itself, see-through") << int(Eight) << 14.0 << seeThrough << 1.0 << none << premultiplied;
    QTest::newRow("loop, opacity 0.45") << int(Loop) << 11.0 << solid << 0.45 << none << opaque;
    QTest::newRow("turns, pen 7") << int(Turn) << 7.0 << solid << 1.0 << none << opaque;
    QTest::newRow("dot, pen 30") << int(Dot) << 30.0 << seeThrough << 1.0 << none << premultiplied;
    // Rows wider than one word of marks, and a pen wider than the picture.
    QTest::newRow("brush 90") << int(Written) << 90.0 << solid << 1.0 << none << premultiplied;
    QTest::newRow("brush 400") << int(Loop) << 400.0 << seeThrough << 1.0 << none << premultiplied;
    QTest::newRow("taller than a band, brush 70") << int(Tall) << 70.0 << solid << 1.0 << none << opaque;
    QTest::newRow("beyond the edges, pen 2") << int(Beyond) << 2.0 << solid << 1.0 << none << premultiplied;
    QTest::newRow("beyond the edges, pen 24") << int(Beyond) << 24.0 << seeThrough << 1.0 << none << premultiplied;
    QTest::newRow("beyond the clip, pen 24")
        << int(Beyond) << 24.0 << solid << 1.0 << QRect(33, 21, 130, 167) << opaque;
    // The clip is nine rows high, 40 to 48, and the colour's own alpha combines with the opacity
    // of 0.7.
    QTest::newRow("two parts, brush 40, clip")
        << int(TwoParts) << 40.0 << seeThrough << 0.7 << QRect(0, 40, 260, 9) << premultiplied;
}

void TestInkRaster::spansLayWhatEveryCellLays()
{
    QFETCH(int, shape);
    QFETCH(qreal, width);
    QFETCH(QColor, color);
    QFETCH(qreal, opacity);
    QFETCH(QRect, clip);
    QFETCH(int, format);
    // Laid over earlier ink, so that partly covered pixels blend with what
    // is there.
    QImage under = blank(QSize(260, 300), QImage::Format(format));
    {
        QPainter painter(&under);
        QLinearGradient shade(0, 0, 260, 300);
        shade.setColorAt(0, QColor(0, 120, 0, 90));
        shade.setColorAt(1, QColor(250, 200, 0, 255));
        // Only rows 100 to 219 get the gradient, whose alpha rises from 90 to 255, so strokes
        // blend over blank, see-through and nearly opaque pixels in one picture.
        painter.fillRect(QRect(0, 100, 260, 120), shade);
    }
    const QPainterPath path = shapePath(shape);
    const QTransform none;
    QImage everyCell = under;
    QVERIFY(InkRaster::stroke(everyCell, path, none, width, color, clip, opacity, InkRaster::Composite::EveryCell));
    QImage spans = under;
    QVERIFY(InkRaster::stroke(spans, path, none, width, color, clip, opacity, InkRaster::Composite::Spans));
    // Guards against a pass in which both ways drew nothing.
    QVERIFY(everyCell != under);
    // Unlike the comparison with QPainter this allows no tolerance: a single level of difference
    // in one pixel fails.
    QCOMPARE(spans, everyCell);
    QImage chosen = under;
    // Leaves the composite argument at its default, which must give the same pixels whichever way
    // it lays them.
    QVERIFY(InkRaster::stroke(chosen, path, none, width, color, clip, opacity));
    QCOMPARE(chosen, everyCell);
}

void TestInkRaster::refusesWhatItDoesNotDraw_data()
{
    QTest::addColumn<QPen>("pen");
    QTest::newRow("square cap") << QPen(Qt::black, 4, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin);
    QTest::newRow("bevel join") << QPen(Qt::black, 4, Qt::SolidLine, Qt::RoundCap, Qt::BevelJoin);
    QTest::newRow("dashes") << QPen(Qt::black, 4, Qt::DashLine, Qt::RoundCap, Qt::RoundJoin);
    QTest::newRow("gradient") << QPen(QBrush(QLinearGradient(0, 0, 10, 10)), 4, Qt::SolidLine, Qt::RoundCap,
                                      Qt::RoundJoin);
    QPen cosmetic = roundPen(Qt::black, 4);
    // A cosmetic pen keeps its width in device pixels under any transform, so the width can't be
    // scaled with the path.
    cosmetic.setCosmetic(true);
    QTest::newRow("cosmetic") << cosmetic;
    QTest::newRow("no width") << roundPen(Qt::black, 0);
}

void TestInkRaster::refusesWhatItDoesNotDraw()
{
    QFETCH(QPen, pen);
    // The pen check and the stroke call must agree, and a refused stroke must leave the image
    // untouched so that the caller can still draw the path by other means.
    QVERIFY(!InkRaster::handles(pen));
    QImage image = blank(QSize(50, 50));
    QPainter painter(&image);
    QVERIFY(!InkRaster::stroke(&painter, shapePath(Line), pen));
    painter.end();
    QCOMPARE(image, blank(QSize(50, 50)));
}

void TestInkRaster::refusesOtherTransforms()
{
    QImage image = blank(QSize(100, 100));
    QPainter painter(&image);
    const QPen pen = roundPen(Qt::black, 4);
    // Unequal scaling turns the round pen into an ellipse, as the shear below does, and no single
    // width describes that.
    painter.scale(2, 1);
    QVERIFY(!InkRaster::stroke(&painter, shapePath(Line), pen));
    // Painter transforms accumulate, so each case has to start again from the identity.
    painter.resetTransform();
    painter.shear(0.3, 0);
    QVERIFY(!InkRaster::stroke(&painter, shapePath(Line), pen));
    painter.resetTransform();
    painter.rotate(40);
    // Turning and equal scaling keep the pen a circle, here 6 pixels wide, so this stroke must be
    // accepted. The line still crosses the 100 by 100 image, which the last check relies on.
    painter.scale(1.5, 1.5);
    QVERIFY(InkRaster::stroke(&painter, shapePath(Line), pen));
    painter.end();
    QVERIFY(image != blank(QSize(100, 100)));
}

// Creates the application object that the QPixmap rows need. The moc file included after it holds
// the meta-object code for a Q_OBJECT class declared in a .cpp file.
QTEST_MAIN(TestInkRaster)
#include "tst_inkraster.moc"
