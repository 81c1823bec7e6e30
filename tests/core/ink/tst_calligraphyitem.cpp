#include "canvas/page/workspace.h"
#include "platform/coreplatform.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/inkindexanchor.h"
#include "records/itemkinds.h"
#include "items/customitemtype.h"
#include "items/itemgeometry.h"
#include "records/itemrecord.h"
#include "recordbytes.h"
#include "recordingpaintengine.h"
#include "shownpage.h"

#include <QGraphicsOpacityEffect>
#include <QGraphicsView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTimer>
#include <QtTest>

namespace {

// The stamps a paint of the stroke draws.
QList<RecordingPaintEngine::Op> stamps(CustomChineseBrushLineItem *item)
{
    RecordingPaintDevice device;
    QPainter painter(&device);
    QStyleOptionGraphicsItem option;
    item->paint(&painter, &option);
    painter.end();
    return device.engine()->pictures();
}

CustomChineseBrushLineItem *calligraphy(QGraphicsItem *parent, const QList<QPointF> &points,
                                        const QColor &color = Qt::red)
{
    auto *item = new CustomChineseBrushLineItem(parent);
    // The calligraphy tool's mouse width, which holds the tip's stamps.
    item->setPen(QPen(color, 30));
    qint64 t = 1000;
    for (const QPointF &p : points)
        item->addPoint(p, t += 16);
    return item;
}

// A shown page on white, as pictures are compared on.
struct WhitePage : ShownPage
{
    WhitePage() { page->setBackgroundBrush(Qt::white); }
};

QImage shown(ShownPage &host)
{
    return host.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage renderPage(QGraphicsScene *scene)
{
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    scene->render(&painter, QRectF(0, 0, 200, 100), QRectF(0, 0, 200, 100));
    return image;
}

// Rows of column x that hold ink.
int inkRows(const QImage &image, int x)
{
    int rows = 0;
    for (int y = 0; y < image.height(); ++y)
        rows += qGray(image.pixel(x, y)) < 200;
    return rows;
}

} // namespace

class TestCalligraphyItem : public QObject
{
    Q_OBJECT

private slots:
    void tipPicture();
    void widthRule_data();
    void widthRule();
    void stampsOfOneSegment_data();
    void stampsOfOneSegment();
    void lastPointHasNoFullStamp();
    void scaleCarriesAcrossPaints();
    void addPointAnnouncesGeometry();
    void tickSource();
    void setPenRoundsAndEmptiesPicture();
    void inkColourFromTip();
    void pictureFastAndSlow();
    void cacheAfterRedrawOnly();
    void recordKeepsTimes();
    void recordRendersBeforePlacement();
    void recordUnderRoamedRoot();
    void recordTruncated();
    void copy();
};

void TestCalligraphyItem::tipPicture()
{
    const QImage tip(CustomChineseBrushLineItem::TipResource);
    QCOMPARE(tip.size(), QSize(22, 16));
    QVERIFY(tip.hasAlphaChannel());
    // Dark along the diagonal, clear in the far corners.
    QVERIFY(qAlpha(tip.pixel(11, 8)) > 128);
    QVERIFY(qGray(tip.pixel(11, 8)) < 40);
    QCOMPARE(qAlpha(tip.pixel(21, 0)), 0);
    QCOMPARE(qAlpha(tip.pixel(0, 15)), 0);
    CustomChineseBrushLineItem item;
    QCOMPARE(item.tipWidth(), 22.0);
    QCOMPARE(item.tipHeight(), 16.0);
}

void TestCalligraphyItem::widthRule_data()
{
    QTest::addColumn<double>("distance");
    QTest::addColumn<QSize>("stamp");
    QTest::newRow("equal points") << 0.0 << QSize(22, 16);
    QTest::newRow("1.4") << 1.4 << QSize(22, 16);
    QTest::newRow("2.5, still full") << 2.5 << QSize(22, 16);
    QTest::newRow("2.6") << 2.6 << QSize(21, 15);
    QTest::newRow("5") << 5.0 << QSize(17, 12);
    QTest::newRow("40") << 40.0 << QSize(8, 6);
}

void TestCalligraphyItem::widthRule()
{
    QFETCH(double, distance);
    QFETCH(QSize, stamp);
    const double s = CustomChineseBrushLineItem::stampWidth(distance, 22) / 22;
    QVERIFY(s > 0 && s <= 1);
    QCOMPARE(QSize(int(22 * s), int(16 * s)), stamp);
    // Painted: the full stamp of a two-point stroke at the first point.
    WorkSpace page;
    auto *item = calligraphy(page.parentItem(), {{50, 50}, {50 + distance, 50}});
    const auto ops = stamps(item);
    QVERIFY(!ops.isEmpty());
    QCOMPARE(ops.last().sourceSize, stamp);
}

void TestCalligraphyItem::stampsOfOneSegment_data()
{
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("intermediate");
    QTest::newRow("40 units") << 40.0 << 39;
    QTest::newRow("1.4 units, full stamp only") << 1.4 << 0;
    QTest::newRow("just above 1.414") << 1.42 << 0; // one step, no stamp between
    QTest::newRow("2.5 units") << 2.5 << 1;
}

void TestCalligraphyItem::stampsOfOneSegment()
{
    QFETCH(double, length);
    QFETCH(int, intermediate);
    WorkSpace page;
    const QPointF from(60, 50);
    auto *item = calligraphy(page.parentItem(), {from, from + QPointF(length, 0)});
    const auto ops = stamps(item);
    QCOMPARE(ops.size(), intermediate + 1);
    const double s = CustomChineseBrushLineItem::stampWidth(length, 22) / 22;
    const int n = int(length);
    const double k = (s - 1.0) * qAbs(s - 1.0) / n;
    for (int i = 1; i <= intermediate; ++i) {
        const double si = 1.0 + i * k;
        const auto &op = ops[i - 1];
        QCOMPARE(op.sourceSize, QSize(int(22 * si), int(16 * si)));
        const QPointF topLeft = from + QPointF(i * length / n, 0) - QPointF(22 * si / 2, 16 * si / 2);
        QCOMPARE(op.target.topLeft(), topLeft);
    }
    // The full stamp is centred on the first point by its integer centre.
    const QSize big(int(22 * s), int(16 * s));
    QCOMPARE(ops.last().sourceSize, big);
    QCOMPARE(ops.last().target.topLeft(), from - QPointF((big.width() - 1) / 2, (big.height() - 1) / 2));
    QCOMPARE(item->lastStampScale(), s);
}

void TestCalligraphyItem::lastPointHasNoFullStamp()
{
    WorkSpace page;
    auto *item = calligraphy(page.parentItem(), {{10, 10}, {11, 10}, {12, 10}});
    QCOMPARE(item->segments().size(), 2);
    QCOMPARE(item->segments().first().width, 22.0);
    const auto ops = stamps(item);
    QCOMPARE(ops.size(), 2);
    QCOMPARE(ops[0].target.topLeft(), QPointF(10 - 10, 10 - 7));
    QCOMPARE(ops[1].target.topLeft(), QPointF(11 - 10, 10 - 7));
    // A single point only starts the track.
    auto *single = calligraphy(page.parentItem(), {{30, 30}});
    QVERIFY(stamps(single).isEmpty());
    QCOMPARE(single->track().elementCount(), 1);
}

void TestCalligraphyItem::scaleCarriesAcrossPaints()
{
    WorkSpace page;
    auto *item = calligraphy(page.parentItem(), {{10, 50}, {50, 50}});
    QCOMPARE(item->lastStampScale(), 1.0);
    stamps(item);
    QCOMPARE(item->lastStampScale(), 0.4);
    // The next paint starts from 0.4: the first intermediate stamp is 8 x 6.
    const auto ops = stamps(item);
    QCOMPARE(ops.first().sourceSize, QSize(8, 6));
    QCOMPARE(ops.size(), 40);
    // Across segments: a slow segment after a fast one grows from 0.4.
    item->addPoint(QPointF(52, 50), 5000);
    const auto more = stamps(item);
    QCOMPARE(more.size(), 40 + 2);
    QCOMPARE(more[41].sourceSize, QSize(22, 16)); // second segment's full stamp
    // Its single intermediate stamp damps from 0.4 toward 1: 0.4 + 0.36 / 2.
    QCOMPARE(more[40].sourceSize, QSize(int(22 * 0.58), int(16 * 0.58)));
}

void TestCalligraphyItem::addPointAnnouncesGeometry()
{
    WorkSpace page(0, 0, 800, 600);
    QGraphicsView view(&page);
    auto *item = calligraphy(page.parentItem(), {{10, 10}, {20, 10}});
    QVERIFY(page.items(QPointF(15, 10)).contains(item));
    item->addPoint(QPointF(400, 300), 9000);
    // While it is written on a page, the bounds hold the whole track
    // stroked with the pen and every stamp, and grow with the stroke alone,
    // not with the page.
    const QRectF stroked = shapeFromPath(item->track(), item->pen()).boundingRect();
    QVERIFY(item->boundingRect().adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(stroked));
    QVERIFY(item->boundingRect().contains(QPointF(400 + item->tipWidth() / 2, 300 + item->tipHeight() / 2)));
    QVERIFY(!item->boundingRect().contains(page.sceneRect()));
    item->addPoint(QPointF(900, 300), 9100);
    QVERIFY(item->boundingRect().right() >= 900);
    QVERIFY(item->boundingRect().right() < 900 + 2 * item->tipWidth());
    // Its bounds grew quietly; an anchor without contents or shape stands
    // in for it in the scene's index, so views still find where to repaint
    // it, and hit tests never find the anchor.
    InkIndexAnchor *anchor = nullptr;
    for (QGraphicsItem *child : item->childItems()) {
        if (auto *a = dynamic_cast<InkIndexAnchor *>(child))
            anchor = a;
    }
    QVERIFY(anchor);
    QVERIFY(anchor->boundingRect().contains(item->boundingRect()));
    QVERIFY(page.items(QRectF(850, 250, 100, 100), Qt::IntersectsItemBoundingRect).contains(anchor));
    QVERIFY(!page.items(QPointF(900, 300)).contains(anchor));
    // Finished, the bounds are exact again and the scene knows them.
    item->redraw();
    const QRectF finished = shapeFromPath(item->track(), item->pen()).boundingRect();
    QVERIFY(item->boundingRect().adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(finished));
    QVERIFY(item->boundingRect().width() < finished.width() + 2);
    QVERIFY(page.items(QPointF(400, 300)).contains(item));
    QVERIFY(page.items(QRectF(300, 200, 50, 50)).contains(item));
}

void TestCalligraphyItem::tickSource()
{
    CustomChineseBrushLineItem item;
    const qint64 before = systemTickCountMs();
    item.addPoint(QPointF(1, 1));
    const qint64 after = systemTickCountMs();
    QCOMPARE(item.points().size(), 1);
    QVERIFY(item.points().first().time >= before && item.points().first().time <= after);
}

void TestCalligraphyItem::setPenRoundsAndEmptiesPicture()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    auto *item = calligraphy(host.page->parentItem(), {{10, 10}, {30, 20}, {50, 10}});
    item->setPen(QPen(Qt::green, 4, Qt::DashLine, Qt::FlatCap, Qt::MiterJoin));
    QCOMPARE(item->pen().style(), Qt::SolidLine);
    QCOMPARE(item->pen().capStyle(), Qt::RoundCap);
    QCOMPARE(item->pen().joinStyle(), Qt::RoundJoin);
    item->redraw();
    const QImage before = shown(host);
    QVERIFY(item->hasPicture());
    item->setPen(QPen(Qt::green, 4)); // rounds to the same pen: nothing
    QVERIFY(item->hasPicture());
    item->setPen(QPen(Qt::blue, 4));
    QVERIFY(!item->hasPicture());
    // The next paint makes a new one; the ink comes from the tip, whatever
    // the pen's colour.
    const QImage after = shown(host);
    QVERIFY(item->hasPicture());
    QCOMPARE(after.pixelColor(30, 20), before.pixelColor(30, 20));
    QVERIFY(qGray(after.pixel(30, 20)) < 120);
}

void TestCalligraphyItem::inkColourFromTip()
{
    WorkSpace page(0, 0, 200, 100);
    QList<QPointF> slow;
    for (int x = 20; x <= 180; x += 2)
        slow << QPointF(x, 50);
    auto *item = calligraphy(page.parentItem(), slow, Qt::red);
    const QImage image = renderPage(&page);
    const QColor ink = image.pixelColor(100, 50);
    QVERIFY(qGray(ink.rgb()) < 80);
    QVERIFY(qAbs(ink.red() - ink.green()) < 30); // not red
    // The fast picture is a plain line in the pen's colour.
    const QImage fast = item->fastCatchPixmap().toImage();
    QCOMPARE(fast.size(), qt4ToRect(item->boundingRect()).size());
    const QPoint middle = (QPointF(100, 50) - item->boundingRect().topLeft()).toPoint();
    QCOMPARE(fast.pixelColor(middle), QColor(Qt::red));
}

void TestCalligraphyItem::pictureFastAndSlow()
{
    QList<QPointF> slowPoints;
    for (int x = 20; x <= 180; x += 2)
        slowPoints << QPointF(x, 50);
    QList<QPointF> fastPoints;
    for (int x = 20; x <= 180; x += 40)
        fastPoints << QPointF(x, 50);
    WorkSpace slowPage(0, 0, 200, 100);
    auto *slow = calligraphy(slowPage.parentItem(), slowPoints);
    WorkSpace fastPage(0, 0, 200, 100);
    auto *fast = calligraphy(fastPage.parentItem(), fastPoints);

    const QImage slowImage = renderPage(&slowPage);
    const QImage fastImage = renderPage(&fastPage);
    // Written slowly the band is about the tip's height; fast it is narrow.
    const int slowRows = inkRows(slowImage, 130);
    const int fastRows = inkRows(fastImage, 130);
    QVERIFY2(slowRows >= 9, qPrintable(QString::number(slowRows)));
    QVERIFY2(fastRows >= 2 && fastRows <= 6, qPrintable(QString::number(fastRows)));

    // Their pictures on a View show the same widths.
    slow->redraw();
    fast->redraw();
    for (WorkSpace *page : {&slowPage, &fastPage}) {
        View view;
        view.setFrameShape(QFrame::NoFrame);
        view.resize(200, 100);
        view.setWorkspace(page);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QImage image = view.grab().toImage();
        auto *item = page == &slowPage ? slow : fast;
        QVERIFY(item->hasPicture());
        // Laid through a picture, a stamp's edge may round to the other side
        // of the threshold.
        QVERIFY(qAbs(inkRows(image, 130) - (page == &slowPage ? slowRows : fastRows)) <= 1);
        view.setWorkspace(nullptr);
    }
}

void TestCalligraphyItem::cacheAfterRedrawOnly()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    auto *item = calligraphy(host.page->parentItem(), {{10, 10}, {30, 20}});
    item->updateCacheItem();
    shown(host);
    QVERIFY(!item->hasPicture());
    QVERIFY(!item->isCacheValid());
    // While written it paints straight to the view, the new segment's area
    // alone; a device cache of the whole stroke would be redrawn whole at
    // every growth and crowd the shared pixmap cache.
    QCOMPARE(item->cacheMode(), QGraphicsItem::NoCache);
    item->redraw();
    QCOMPARE(item->cacheMode(), QGraphicsItem::NoCache);
    QVERIFY(item->isCacheValid());
    shown(host);
    QCOMPARE(item->pictureSize(), item->sceneBoundingRect().toAlignedRect().size());
    QCOMPARE(item->segments().size(), 1); // segments stay
    // Off a page nothing is rendered.
    CustomChineseBrushLineItem loose;
    loose.addPoint(QPointF(0, 0), 1);
    loose.addPoint(QPointF(10, 0), 2);
    loose.redraw();
    QVERIFY(!loose.hasPicture());
}

void TestCalligraphyItem::recordKeepsTimes()
{
    CustomChineseBrushLineItem item;
    item.setPen(QPen(Qt::black, 3));
    const QList<qint64> times = {0, 0xFFFFFFFFLL + 5, Q_INT64_C(0x7000000000000001), -3};
    for (int i = 0; i < times.size(); ++i)
        item.addPoint(QPointF(10 + 7 * i, 20), times[i]);
    const QByteArray bytes = RecordBytes::write(&item);
    // The body ends with the pairs: (x, y, time) big-endian.
    QCOMPARE(bytes.right(8).toHex(), QByteArray("fffffffffffffffd"));
    QCOMPARE(bytes.mid(bytes.size() - 24 * 3 + 16, 8).toHex(), QByteArray("0000000100000004"));
    WorkSpace page;
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::Ok);
    auto *c = qobject_cast<CustomChineseBrushLineItem *>(read.get());
    QVERIFY(c);
    QCOMPARE(c->points().size(), times.size());
    for (int i = 0; i < times.size(); ++i) {
        QCOMPARE(c->points()[i].time, times[i]);
        QCOMPARE(c->points()[i].point, item.points()[i].point);
    }
    QCOMPARE(c->track(), item.track());
}

void TestCalligraphyItem::recordRendersBeforePlacement()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    WorkSpace &page = *host.page;
    auto *item = calligraphy(page.parentItem(), {{10, 10}, {40, 30}, {70, 10}});
    item->setPos(100, 50);
    item->setGraphicsEffect(new QGraphicsOpacityEffect);
    const QByteArray moved = RecordBytes::write(item);
    item->setTransform(QTransform().rotate(20));
    const QByteArray turned = RecordBytes::write(item);

    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> a(RecordBytes::read(moved, page.parentItem(), &status));
    auto *c = qobject_cast<CustomChineseBrushLineItem *>(a.get());
    QVERIFY(c);
    QCOMPARE(c->pos(), QPointF(100, 50));
    QVERIFY(qobject_cast<QGraphicsOpacityEffect *>(c->graphicsEffect()));
    QVERIFY(c->isCacheValid());
    // Stored, it owns no picture; the View's first paint makes one where
    // the stroke lies.
    QVERIFY(!c->hasPicture());
    item->setVisible(false);
    const QImage image = shown(host).copy(0, 0, 300, 200);
    QCOMPARE(c->pictureSize(), c->sceneBoundingRect().toAlignedRect().size());
    QVERIFY(inkRows(image, 130) > 0);
    QCOMPARE(inkRows(image, 40), 0);

    // Read with its transform, it shows turned at once.
    std::unique_ptr<CustomAbstractItem> b(RecordBytes::read(turned, page.parentItem(), &status));
    auto *d = qobject_cast<CustomChineseBrushLineItem *>(b.get());
    QVERIFY(d);
    QCOMPARE(d->transform(), item->transform());
    QVERIFY(d->isCacheValid());
    QVERIFY(!d->hasPicture());
    c->setVisible(false);
    shown(host);
    QCOMPARE(d->pictureSize(), d->sceneBoundingRect().toAlignedRect().size());
}

void TestCalligraphyItem::recordUnderRoamedRoot()
{
    WorkSpace page;
    auto *item = calligraphy(page.parentItem(), {{10, 10}, {40, 30}, {70, 10}});
    // Finished, so its bounds are exact rather than grown for writing.
    item->redraw();
    const QRectF before = item->sceneBoundingRect();
    const QByteArray bytes = RecordBytes::write(item);
    page.parentItem()->setPos(-300, 200);
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    auto *c = qobject_cast<CustomChineseBrushLineItem *>(read.get());
    QVERIFY(c);
    QCOMPARE(c->track(), item->track());
    QCOMPARE(c->sceneBoundingRect(), before.translated(-300, 200));
}

void TestCalligraphyItem::recordTruncated()
{
    CustomChineseBrushLineItem item;
    item.setPen(QPen(Qt::black, 3));
    item.erase(QRegion(0, 0, 5, 5));
    item.addPoint(QPointF(1, 1), 10);
    item.addPoint(QPointF(9, 4), 20);
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    for (int cut = 4; cut < bytes.size(); ++cut) {
        QDataStream::Status status;
        std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes.left(cut), page.parentItem(), &status));
        QVERIFY2(!read, qPrintable(QString("cut at %1").arg(cut)));
    }
}

void TestCalligraphyItem::copy()
{
    WorkSpace page;
    auto *item = calligraphy(page.parentItem(), {{10, 10}, {40, 30}, {70, 10}});
    std::unique_ptr<CustomAbstractItem> raw(copyCustomItem(item));
    QVERIFY(!qobject_cast<CustomChineseBrushLineItem *>(raw.get())->isCacheValid());
    stamps(item);
    item->redraw();
    std::unique_ptr<CustomAbstractItem> c(copyCustomItem(item));
    auto *d = qobject_cast<CustomChineseBrushLineItem *>(c.get());
    QVERIFY(d);
    QVERIFY(d->id() != item->id());
    QCOMPARE(d->track(), item->track());
    QCOMPARE(d->segments().size(), item->segments().size());
    QCOMPARE(d->points().size(), 3);
    QCOMPARE(d->points()[2].time, item->points()[2].time);
    QCOMPARE(d->lastStampScale(), item->lastStampScale());
    QCOMPARE(d->pen(), item->pen());
    QVERIFY(d->isCacheValid());
    QVERIFY(!d->hasPicture());
    QVERIFY(d->childItems().isEmpty());
    // The copy draws as its source does.
    d->setParentItem(page.parentItem());
    const auto alone = [&](QGraphicsItem *one) {
        QImage image(one->sceneBoundingRect().toAlignedRect().size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        page.renderItem(&painter, one);
        return image;
    };
    QCOMPARE(alone(d), alone(item));
}

QTEST_MAIN(TestCalligraphyItem)
#include "tst_calligraphyitem.moc"
