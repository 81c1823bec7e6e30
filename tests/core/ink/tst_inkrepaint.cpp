// What writing asks the scene to repaint: each new point dirties about the
// area its new piece covers, never the whole page and not the whole stroke,
// however long the stroke already is.
#include "canvas/page/workspace.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "ink/inkstrokebuilder.h"
#include "items/customtoolitem.h"
#include "items/toolitemprivate.h"
#include "viewpixels.h"

#include <QGraphicsView>
#include <QPaintEvent>
#include <QScreen>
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

// Sums the area of the regions a widget is asked to paint.
class RepaintLog : public QObject
{
public:
    double area = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            for (const QRect &r : static_cast<QPaintEvent *>(event)->region())
                area += double(r.width()) * r.height();
        }
        return false;
    }
};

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
    // What the shown view repaints, as its viewport's paint events say. (The
    // scene's changed() signal would not do: connecting it makes the scene
    // report whole item bounds.)
    view.resize(1920, 1080);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    RepaintLog log;
    view.viewport()->installEventFilter(&log);
    QVector<double> areas;
    const double pageArea = 1920.0 * 1080.0;
    for (int i = 0; i < 900; ++i) {
        log.area = 0;
        add(trackPoint(i), 1000 + 8 * i);
        QCoreApplication::processEvents();
        if (i >= 2)
            areas << log.area;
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
    // Painting only what each point exposed left the picture that painting
    // everything at once gives.
    // Strokes cut to the exposed pieces round their antialiased edges a
    // shade or two apart from the whole path's; nothing more may differ.
    const int differing = differingFromWholePaint(view);
    QVERIFY(differing >= 0);
    // The calligraphy tip is translucent and its stamps overlap, so where a
    // few of them pile up the two paints may round further apart.
    QVERIFY2(differing <= (ink == Calligraphy ? 16 : 0), qPrintable(QString::number(differing)));
    const QImage shown = view.screen()->grabWindow(view.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x)
            inked += qGray(row[x]) < 128;
    }
    // Six rows of ink, so the two pictures are not both blank.
    QVERIFY2(inked > 2000, qPrintable(QString::number(inked)));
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
    // A slight zig-zag, so that every chunk's ink has some height.
    for (int x = 0; x <= 6000; x += 6)
        item.addPoint(QPointF(x, (x / 6) % 2));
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
    // The smoothed stroke ends between its last two points.
    QVERIFY(first.boundingRect().right() < 200);
    QVERIFY(first.contains(QPointF(100, 3)));
    // A longer stroke, then a wider pen, each give a new shape.
    for (int i = 20; i < 30; ++i)
        item.addPoint(QPointF(i * 10, (i % 2) * 10));
    const QRectF longer = item.shape().boundingRect();
    QVERIFY(longer.right() > 280);
    item.setPen(QPen(Qt::black, 20));
    QVERIFY(item.shape().boundingRect().height() > longer.height() + 15);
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
