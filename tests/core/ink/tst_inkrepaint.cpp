// What writing asks the scene to repaint: each new point dirties about the
// area its new piece covers, never the whole page and not the whole stroke,
// however long the stroke already is.
#include "canvas/workspace.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "ink/inkstrokebuilder.h"
#include "items/customtoolitem.h"
#include "items/toolitemprivate.h"

#include <QGraphicsView>
#include <QtMath>
#include <QtTest>
#include <algorithm>
#include <functional>

namespace {

enum Ink { Pen, Brush6, Brush12, Calligraphy };

QPointF trackPoint(int i)
{
    // Rows of 150 points that sweep back to the left, 40 units apart.
    return QPointF(20 + (i % 150) * 6.0, 60 + (i / 150) * 40 + 6 * qSin(i * 0.3));
}

double area(const QList<QRectF> &rects)
{
    double sum = 0;
    for (const QRectF &r : rects)
        sum += r.width() * r.height();
    return sum;
}

} // namespace

class TestInkRepaint : public QObject
{
    Q_OBJECT
private slots:
    void eachPointDirtiesItsPiece_data();
    void eachPointDirtiesItsPiece();
    void wideBrushChunksStayBounded_data();
    void wideBrushChunksStayBounded();
    void shapeFollowsTheStroke();
    void handlesShareTheirPictures();
};

void TestInkRepaint::eachPointDirtiesItsPiece_data()
{
    QTest::addColumn<int>("ink");
    QTest::newRow("pen") << int(Pen);
    QTest::newRow("brush, width 6") << int(Brush6);
    QTest::newRow("brush, width 12") << int(Brush12);
    QTest::newRow("calligraphy") << int(Calligraphy);
}

void TestInkRepaint::eachPointDirtiesItsPiece()
{
    QFETCH(int, ink);
    WorkSpace page(0, 0, 1920, 1080);
    QGraphicsView view(&page);
    std::function<void(const QPointF &, qint64)> add;
    switch (ink) {
    case Pen: {
        auto *item = new CustomWritingItem(page.parentItem());
        item->setPen(QPen(Qt::black, 3));
        add = [item](const QPointF &p, qint64) { item->addPoint(p); };
        break;
    }
    case Brush6:
    case Brush12: {
        auto *item = new CustomBrushLineItem(page.parentItem());
        item->setPen(QPen(Qt::black, ink == Brush6 ? 6 : 12));
        add = [item](const QPointF &p, qint64) { item->addPoint(p); };
        break;
    }
    default: {
        auto *item = new CustomChineseBrushLineItem(page.parentItem());
        item->setPen(QPen(Qt::black, 30));
        add = [item](const QPointF &p, qint64 t) { item->addPoint(p, t); };
        break;
    }
    }
    QList<QRectF> dirtied;
    connect(&page, &QGraphicsScene::changed, this, [&dirtied](const QList<QRectF> &rects) { dirtied = rects; });
    QVector<double> areas;
    const double pageArea = 1920.0 * 1080.0;
    for (int i = 0; i < 900; ++i) {
        dirtied.clear();
        add(trackPoint(i), 1000 + 8 * i);
        QCoreApplication::processEvents();
        if (i >= 2)
            areas << area(dirtied);
    }
    double largest = 0;
    for (double a : qAsConst(areas))
        largest = qMax(largest, a);
    std::sort(areas.begin(), areas.end());
    const double median = areas.at(areas.size() / 2);
    // A piece is about 6 units long; with the pen's reach it covers well
    // under a few thousand square units.
    QVERIFY2(median < 6000, qPrintable(QString::number(median)));
    // Now and then a chunk's bounds grow, but no point repaints the page.
    QVERIFY2(largest < pageArea / 8, qPrintable(QString::number(largest)));
}

void TestInkRepaint::wideBrushChunksStayBounded_data()
{
    QTest::addColumn<double>("width");
    QTest::newRow("width 6") << 6.0;
    QTest::newRow("width 12") << 12.0;
    QTest::newRow("width 40") << 40.0;
}

void TestInkRepaint::wideBrushChunksStayBounded()
{
    QFETCH(double, width);
    CustomBrushLineItem item;
    item.setPen(QPen(Qt::black, width));
    const double limit = CustomBrushLineItem::chunkLimit();
    // Pieces of 6 units, shorter than the brush is wide.
    for (int x = 0; x <= 6000; x += 6)
        item.addPoint(QPointF(x, 0));
    const QList<CustomPathItem *> chunks = item.chunks();
    QVERIFY(chunks.size() >= 2);
    for (int i = 0; i + 1 < chunks.size(); ++i) {
        const double length = chunks[i]->path().length();
        QVERIFY2(length > limit && length <= InkStrokeBuilder::MaxChunkFactor * limit + 7,
                 qPrintable(QString::number(length)));
    }
    // Chunks are whole when they join the stroke: their bounds hold their ink.
    for (CustomPathItem *chunk : chunks)
        QVERIFY(chunk->boundingRect().contains(chunk->path().controlPointRect()));
}

void TestInkRepaint::shapeFollowsTheStroke()
{
    CustomWritingItem item;
    item.setPen(QPen(Qt::black, 4));
    for (int i = 0; i < 20; ++i)
        item.addPoint(QPointF(i * 10, (i % 2) * 10));
    const QPainterPath first = item.shape();
    QCOMPARE(item.shape(), first);
    // The curve passes (100, 2.5) and (250, 7.5).
    QVERIFY(first.contains(QPointF(100, 3)));
    QVERIFY(!first.contains(QPointF(250, 7)));
    // A longer stroke, then a wider pen, each give a new shape.
    for (int i = 20; i < 30; ++i)
        item.addPoint(QPointF(i * 10, (i % 2) * 10));
    QVERIFY(item.shape().contains(QPointF(250, 7)));
    QVERIFY(!item.shape().contains(QPointF(100, 12)));
    item.setPen(QPen(Qt::black, 20));
    QVERIFY(item.shape().contains(QPointF(100, 12)));
}

void TestInkRepaint::handlesShareTheirPictures()
{
    WorkSpace page(0, 0, 400, 300);
    auto *a = new CustomWritingItem(page.parentItem());
    auto *b = new CustomWritingItem(page.parentItem());
    a->installToolItem();
    b->installToolItem();
    for (auto which : {ToolItemPrivate::Rotate, ToolItemPrivate::Delete, ToolItemPrivate::Lock}) {
        const QImage first = a->toolItemPrivate()->handle(which)->image();
        QVERIFY(!first.isNull());
        // The same decoded picture, not a copy decoded again.
        QCOMPARE(b->toolItemPrivate()->handle(which)->image().cacheKey(), first.cacheKey());
    }
}

QTEST_MAIN(TestInkRepaint)
#include "tst_inkrepaint.moc"
