/*
 * Drives CustomBrushLineItem through a stroke's life and checks what it draws, caches and writes.
 * A stroke gets its pen first, then its points, and redraw() turns it from child chunks into one
 * finished path; the tests then paint it on a recording device, compare grabbed pixels of a shown
 * page, or send it through a record or a copy. The chunk limit is shared by every stroke and
 * follows the last pen that changed, so it outlives a single test. The cached picture is a
 * separate state from the finished stroke, which is why isCacheValid() and hasPicture() are
 * checked apart.
 */
#include "canvas/page/workspace.h"
#include "platform/coreplatform.h"
#include "ink/custombrushlineitem.h"
#include "records/itemkinds.h"
#include "items/customitemtype.h"
#include "ink/custompathitem.h"
#include "records/itemrecord.h"
#include "recordbytes.h"
#include "recordingpaintengine.h"
#include "shownpage.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <limits>

namespace {

using Points = QList<QPointF>;

// Zigzag of 30 by 30 steps, so points on it are easy to work out: (35, 55) is the middle of the
// first segment, (20, 40) to (50, 70), and the pixel tests sample there.
const Points Wave = {{20, 40}, {50, 70}, {80, 40}, {110, 70}, {140, 40}, {170, 70}};

// Builds a stroke that is still being written: it has chunks, but no finished path until the
// caller runs redraw(). The Qt parent owns the item, so tests don't delete it unless deletion is
// what they check.
CustomBrushLineItem *brushStroke(QGraphicsItem *parent, const Points &points, const QPen &pen)
{
    auto *item = new CustomBrushLineItem(parent);
    // The pen must come before the points, because it sets the limit by which addPoint() splits
    // the stroke into chunks.
    item->setPen(pen);
    item->setBrush(QBrush(Qt::yellow));
    for (const QPointF &p : points)
        item->addPoint(p);
    return item;
}

// The item alone, as the page renders one item.
QImage alone(WorkSpace &page, QGraphicsItem *item)
{
    // toAlignedRect() rounds outward to whole pixels, so an item on fractional coordinates isn't
    // cut at its edges. Two items give comparable images only if these sizes agree.
    QImage image(item->sceneBoundingRect().toAlignedRect().size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    page.renderItem(&painter, item);
    return image;
}

// A shown page on white, as pictures are compared on.
struct WhitePage : ShownPage
{
    // An opaque white ground lets antialiased edges blend to the same colours whether the ink
    // comes from a picture or from the path.
    WhitePage() { page->setBackgroundBrush(Qt::white); }
};

// Grabbing paints the view, so this call also has side effects: a finished stroke may make its
// first picture here, or drop an outdated one and queue its rebuild. Some tests call it just for
// that.
QImage shown(ShownPage &host)
{
    return host.view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Pixels of two pictures of one size apart by more than a rounding step.
int differing(const QImage &a, const QImage &b)
{
    // Pictures of different size give -1, so a comparison with 0 fails instead of reading pixels
    // outside the smaller one.
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            // A pixel counts once however many channels differ. A channel difference of 2 still
            // passes and 3 counts; alpha is ignored, which suits the RGB32 pictures from shown().
            n += qAbs(qRed(p) - qRed(q)) > 2 || qAbs(qGreen(p) - qGreen(q)) > 2 || qAbs(qBlue(p) - qBlue(q)) > 2;
        }
    }
    return n;
}

} // namespace

// Qt Test runs the private slots in order of declaration and feeds chunkLimit() and nib() from the
// slots with the _data suffix. The shared chunk limit carries over between them, so a test that
// counts chunks has to set a pen first.
class TestBrushLineItem : public QObject
{
    Q_OBJECT

private slots:
    void chunkLimit_data();
    void chunkLimit();
    void equalPenKeepsLimit();
    void chunksUseBrushStyle();
    void setPenSquaresCapAndEmptiesPicture();
    void nib_data();
    void nib();
    void nibFitsGradientOnFirstCopyOnly();
    void fastPictureWithoutAntialiasing();
    void changedPictureWaitsForThePageQueue();
    void cacheModeRestored();
    void strokeTooLargeForAPictureStaysVector();
    void record();
    void recordUnderRoamedRoot();
    void recordBrushFile();
    void recordTruncated();
    void copy();
};

// The rows fit max(100, 400 / width): width 2 gives 200 and 0.5 gives 800, while width 8 would
// give 50 and is held at 100. Width 0 has its own row, as the quotient has no finite value there.
void TestBrushLineItem::chunkLimit_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<double>("limit");
    QTest::newRow("8") << 8.0 << 100.0;
    QTest::newRow("4") << 4.0 << 100.0;
    QTest::newRow("2") << 2.0 << 200.0;
    QTest::newRow("1") << 1.0 << 400.0;
    QTest::newRow("0.5") << 0.5 << 800.0;
    QTest::newRow("0 is unbounded") << 0.0 << std::numeric_limits<double>::infinity();
}

void TestBrushLineItem::chunkLimit()
{
    QFETCH(double, width);
    QFETCH(double, limit);
    CustomBrushLineItem item;
    item.setPen(QPen(Qt::darkRed, width));
    QCOMPARE(CustomBrushLineItem::chunkLimit(), limit);
    // Shared: another stroke's pen changes it for all.
    CustomBrushLineItem other;
    other.setPen(QPen(Qt::black, 1));
    QCOMPARE(CustomBrushLineItem::chunkLimit(), 400.0);
}

void TestBrushLineItem::equalPenKeepsLimit()
{
    CustomBrushLineItem a;
    CustomBrushLineItem b;
    // Given with the square cap that the item stores, so the second setPen() passes a pen equal to
    // the one already held.
    const QPen pen(Qt::black, 8, Qt::SolidLine, Qt::SquareCap);
    a.setPen(pen);
    b.setPen(QPen(Qt::black, 0.5));
    QCOMPARE(CustomBrushLineItem::chunkLimit(), 800.0);
    // An equal pen changes nothing, so the 800 set through b stays. Had the limit been computed
    // again from width 8, it would be 100 here.
    a.setPen(pen);
    QCOMPARE(CustomBrushLineItem::chunkLimit(), 800.0);
}

void TestBrushLineItem::chunksUseBrushStyle()
{
    CustomBrushLineItem item;
    item.setPen(QPen(Qt::black, 1)); // limit 400
    for (int x = 0; x <= 1000; x += 10)
        item.addPoint(QPointF(x, 0));
    QCOMPARE(item.chunks().size(), 3);
    for (CustomPathItem *chunk : item.chunks()) {
        QCOMPARE(chunk->style(), CustomPathItem::PathStyleBrush);
        QCOMPARE(int(chunk->flags()), 0x100);
        QCOMPARE(chunk->pen(), item.pen());
    }
    item.setPen(QPen(Qt::black, 0)); // unbounded
    // This stroke never gets a pen. It stays in one chunk only because the zero width set on the
    // other item made the shared limit infinite.
    CustomBrushLineItem single;
    for (int x = 0; x <= 1000; x += 10)
        single.addPoint(QPointF(x, 0));
    QCOMPARE(single.chunks().size(), 1);
}

void TestBrushLineItem::setPenSquaresCapAndEmptiesPicture()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    CustomBrushLineItem *item = brushStroke(host.page->parentItem(), Wave,
                                            QPen(Qt::blue, 6, Qt::SolidLine, Qt::RoundCap));
    QCOMPARE(item->pen().capStyle(), Qt::SquareCap);
    item->redraw();
    QCOMPARE(shown(host).pixelColor(35, 55), QColor(Qt::blue));
    QVERIFY(item->hasPicture());
    // A new pen makes the old picture wrong but leaves the stroke finished: the picture goes,
    // isCacheValid() stays true, and the next paint shows red without another redraw().
    item->setPen(QPen(Qt::red, 6));
    QVERIFY(!item->hasPicture());
    QVERIFY(item->isCacheValid());
    QCOMPARE(shown(host).pixelColor(35, 55), QColor(Qt::red));
}

// The offsets come in pairs half a unit apart, one pair for each whole 2 units of width. Width 7
// has three pairs around 0, so seven copies; 1.9 has none and keeps just the centre copy.
void TestBrushLineItem::nib_data()
{
    QTest::addColumn<double>("width");
    QTest::addColumn<QList<double>>("offsets");
    QTest::newRow("7") << 7.0 << QList<double>{0, 0.5, -0.5, 1.0, -1.0, 1.5, -1.5};
    QTest::newRow("1.9") << 1.9 << QList<double>{0};
}

// The nib is built from copies of the path, each drawn with a pen of width 1 and shifted by the
// same amount in x and y. Segments running down to the right therefore stay thin, while those
// running up to the right spread: at width 7 the shifts span 3 by 3, about 4.2 across, plus the
// pen.
void TestBrushLineItem::nib()
{
    QFETCH(double, width);
    QFETCH(QList<double>, offsets);
    WorkSpace page;
    CustomBrushLineItem *item = brushStroke(page.parentItem(), Wave, QPen(Qt::blue, width));
    QStyleOptionGraphicsItem option;
    {
        // While written, the chunks carry the ink and the stroke draws none.
        RecordingPaintDevice writing;
        QPainter painter(&writing);
        item->paint(&painter, &option);
        painter.end();
        QVERIFY(writing.engine()->paths().isEmpty());
    }
    // The finished stroke drawn as a path, its picture emptied.
    item->redraw();
    // With a picture present, paint() could use it and record no paths. Emptying it after redraw()
    // forces the vector form of a finished stroke.
    item->clearCacheItem();
    RecordingPaintDevice device;
    QPainter painter(&device);
    item->paint(&painter, &option);
    painter.end();
    const auto paths = device.engine()->paths();
    QCOMPARE(paths.size(), offsets.size());
    for (int i = 0; i < offsets.size(); ++i) {
        QCOMPARE(paths[i].path, item->path().translated(offsets[i], offsets[i]));
        QCOMPARE(paths[i].pen.widthF(), 1.0);
        QCOMPARE(paths[i].pen.color(), QColor(Qt::blue));
        // Only the unshifted copy fills. The others add outline alone, so the brush isn't painted
        // again at each offset.
        QCOMPARE(paths[i].brush.style(), i == 0 ? Qt::SolidPattern : Qt::NoBrush);
        QVERIFY(paths[i].antialiased);
        QCOMPARE(paths[i].clip, QRegion(qt4ToRect(item->boundingRect())));
    }
}

void TestBrushLineItem::nibFitsGradientOnFirstCopyOnly()
{
    WorkSpace page;
    CustomBrushLineItem *item = brushStroke(page.parentItem(), Wave, QPen(Qt::blue, 4));
    // A unit gradient, whose ends can't be mistaken for the stroke's bounds: the start has to move
    // from (0, 0) to the top left corner and the end from (1, 1) to the bottom right.
    QLinearGradient gradient(0, 0, 1, 1);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::green);
    item->setBrush(QBrush(gradient));
    item->redraw();
    item->clearCacheItem();
    const QRectF bounds = item->boundingRect();
    RecordingPaintDevice device;
    QPainter painter(&device);
    QStyleOptionGraphicsItem option;
    item->paint(&painter, &option);
    painter.end();
    const auto paths = device.engine()->paths();
    QCOMPARE(paths.size(), 5);
    const auto *fitted = static_cast<const QLinearGradient *>(paths[0].brush.gradient());
    // gradient() is null for a brush without a gradient, and the cast keeps the null, so this
    // check has to precede the reads below.
    QVERIFY(fitted);
    QCOMPARE(fitted->start(), bounds.topLeft());
    QCOMPARE(fitted->finalStop(), bounds.bottomRight());
    for (int i = 1; i < paths.size(); ++i)
        QCOMPARE(paths[i].brush.style(), Qt::NoBrush);
}

void TestBrushLineItem::fastPictureWithoutAntialiasing()
{
    CustomBrushLineItem item;
    item.setPen(QPen(Qt::blue, 7));
    for (const QPointF &p : Wave)
        item.addPoint(p);
    // Taken without redraw() and without a page: the fast picture is available while the stroke is
    // still being written.
    const QImage image = item.fastCatchPixmap().toImage();
    QCOMPARE(image.size(), qt4ToRect(item.boundingRect()).size());
    int ink = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = qAlpha(image.pixel(x, y));
            QVERIFY2(alpha == 0 || alpha == 255, "antialiased edge in the fast picture");
            ink += alpha == 255;
        }
    }
    // A fully transparent image would pass the alpha check above, so a minimum of inked pixels is
    // needed as well.
    QVERIFY(ink > 100);
}

// Follows one picture through its states: made at once on first paint, kept on a shift, dropped on
// a new scale or an erasure, and then rebuilt only when the page works through its queue. While it
// waits, the stroke is drawn as vector ink, and both forms must look alike.
void TestBrushLineItem::changedPictureWaitsForThePageQueue()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    WorkSpace &page = *host.page;
    CustomBrushLineItem *item = brushStroke(page.parentItem(), Wave, QPen(Qt::blue, 7));
    item->redraw();
    QVERIFY(item->isCacheValid());
    // Made at the first paint on the View, as large as the stroke there.
    QVERIFY(!item->hasPicture());
    shown(host);
    QVERIFY(item->hasPicture());
    QCOMPARE(item->pictureSize(), item->sceneBoundingRect().toAlignedRect().size());
    QVERIFY(!page.cacheTimer()->isActive());

    // A shift keeps the picture.
    item->setTransform(QTransform::fromTranslate(5, 0));
    // The sample point moves with the stroke, from x 35 to 40.
    QCOMPARE(shown(host).pixelColor(40, 55), QColor(Qt::blue));
    QVERIFY(item->hasPicture());
    QVERIFY(!page.cacheTimer()->isActive());

    // A new scale: the ink is drawn meanwhile, the new picture waits for
    // the page's queue.
    item->setTransform(QTransform::fromTranslate(5, 0).scale(1.5, 1.5));
    const QImage vector = shown(host);
    QVERIFY(!item->hasPicture());
    QVERIFY(page.cacheTimer()->isActive());
    QCOMPARE(page.cacheTimer()->interval(), 2000);
    QVERIFY(page.cacheTimer()->isSingleShot());
    // Called directly in place of waiting the 2000 ms for the timer.
    page.updateItemCache();
    // The picture shows the same ink as the vector form.
    QCOMPARE(differing(shown(host), vector), 0);
    QVERIFY(item->hasPicture());
    QCOMPARE(item->pictureSize(), item->sceneBoundingRect().toAlignedRect().size());

    // Erasing queues a rebuild; the queue survives a deleted stroke.
    page.cacheTimer()->stop();
    item->erase(QRegion(-100, -100, 400, 400));
    QVERIFY(!item->hasPicture());
    QVERIFY(page.cacheTimer()->isActive());
    auto *gone = brushStroke(page.parentItem(), Wave, QPen(Qt::blue, 7));
    gone->redraw();
    gone->erase(QRegion(0, 0, 10, 10));
    // Deleted while its rebuild is still queued, so updateItemCache() below must not reach the
    // dead item.
    delete gone;
    const QImage erased = shown(host);
    QVERIFY(!item->hasPicture());
    page.updateItemCache();
    QCOMPARE(differing(shown(host), erased), 0);
    QVERIFY(item->hasPicture());
}

void TestBrushLineItem::cacheModeRestored()
{
    WorkSpace page;
    CustomBrushLineItem *item = brushStroke(page.parentItem(), Wave, QPen(Qt::blue, 3));
    item->redraw();
    QCOMPARE(item->cacheMode(), QGraphicsItem::NoCache);
    // Cache mode and opacity are both moved off their defaults before the rebuild, so a rebuild
    // that left NoCache or full opacity behind would be noticed.
    item->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
    item->setOpacity(0.3);
    item->updateCacheItem();
    QCOMPARE(item->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    QCOMPARE(item->opacity(), 0.3);
}

void TestBrushLineItem::strokeTooLargeForAPictureStaysVector()
{
    WhitePage host;
    QVERIFY(QTest::qWaitForWindowExposed(&host.view));
    // A stroke 12000 units long gets no picture and isn't queued for one either. It counts as
    // finished and is painted from its path each time.
    CustomBrushLineItem *item = brushStroke(host.page->parentItem(), {{0, 50}, {6000, 50}, {12000, 50}},
                                            QPen(Qt::blue, 7));
    item->redraw();
    QVERIFY(item->isCacheValid());
    QCOMPARE(shown(host).pixelColor(100, 50), QColor(Qt::blue));
    QVERIFY(!item->hasPicture());
    QVERIFY(!host.page->cacheTimer()->isActive());
}

void TestBrushLineItem::record()
{
    WorkSpace page;
    CustomBrushLineItem *item = brushStroke(page.parentItem(), Wave, QPen(Qt::blue, 5));
    item->setPos(3, 4);
    item->setZValue(6);
    item->redraw();
    const QByteArray bytes = RecordBytes::write(item);
    // uuid, pen, brush, brush file, z: no texture file in this body.
    QByteArray head = bytes;
    auto in = makeCoreStream(&head, QIODevice::ReadOnly);
    qint32 type = 0;
    QUuid id;
    QPen pen;
    QBrush brush;
    QString file;
    double z = 0;
    *in >> type >> id >> pen >> brush >> file >> z;
    QCOMPARE(type, qint32(CustomItemTypeBrushLine));
    QCOMPARE(id, item->id());
    QVERIFY(file.isNull());
    QCOMPARE(z, 6.0);
    // Points close the record.
    QByteArray tail = bytes.right(4 + Wave.size() * 16);
    auto t = makeCoreStream(&tail, QIODevice::ReadOnly);
    qint32 m = 0;
    *t >> m;
    QCOMPARE(m, qint32(Wave.size()));

    // Whatever limit is in force while the points are replayed, the loaded
    // stroke is the same.
    CustomBrushLineItem other;
    // A very thin pen raises the shared limit far above the 100 under which the original was
    // written, so a path that depended on the limit at load time would differ.
    other.setPen(QPen(Qt::black, 0.1));
    QDataStream::Status status;
    // Declared after the page and so destroyed before it. The item then leaves its Qt parent
    // first; in the other order the parent would delete it as a child and the pointer would delete
    // it again.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::Ok);
    auto *b = qobject_cast<CustomBrushLineItem *>(read.get());
    QVERIFY(b);
    QCOMPARE(b->path(), item->path());
    QCOMPARE(b->points(), item->points());
    QCOMPARE(b->pen(), item->pen());
    QCOMPARE(b->brush(), item->brush());
    QCOMPARE(b->pos(), QPointF(3, 4));
    // The loaded stroke arrives finished: no chunks or child items are left from replaying the
    // points, and its picture isn't made until it is painted.
    QVERIFY(b->chunks().isEmpty());
    QVERIFY(b->childItems().isEmpty());
    QVERIFY(b->isCacheValid());
    QVERIFY(!b->hasPicture());
    QCOMPARE(alone(page, b), alone(page, item));
}

void TestBrushLineItem::recordUnderRoamedRoot()
{
    WorkSpace page;
    CustomBrushLineItem *item = brushStroke(page.parentItem(), Wave, QPen(Qt::blue, 5));
    item->redraw();
    const QRectF before = item->sceneBoundingRect();
    const QByteArray bytes = RecordBytes::write(item);
    // Moved after writing and before reading. The path comes back unchanged and the scene
    // rectangle shifts by the same (400, -70), so the record holds coordinates relative to the
    // parent, not to the scene.
    page.parentItem()->setPos(400, -70);
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    auto *b = qobject_cast<CustomBrushLineItem *>(read.get());
    QVERIFY(b);
    QCOMPARE(b->path(), item->path());
    QCOMPARE(b->sceneBoundingRect(), before.translated(400, -70));
}

void TestBrushLineItem::recordBrushFile()
{
    QTemporaryDir dir;
    const QString file = dir.filePath("brush.png");
    QImage picture(3, 3, QImage::Format_ARGB32);
    picture.fill(Qt::magenta);
    QVERIFY(picture.save(file));
    CustomBrushLineItem item;
    item.setPen(QPen(Qt::blue, 2));
    // Only the file name is set, with no call to setBrush(). The loaded stroke must still have a
    // texture brush with the file's pixels, and must keep the name too.
    item.setBrushFile(file);
    for (const QPointF &p : Wave)
        item.addPoint(p);
    WorkSpace page;
    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(RecordBytes::write(&item), page.parentItem(), &status));
    QVERIFY(read);
    QCOMPARE(read->brush().style(), Qt::TexturePattern);
    QCOMPARE(read->brush().textureImage().pixelColor(1, 1), QColor(Qt::magenta));
    QCOMPARE(read->brushFile(), file);
}

void TestBrushLineItem::recordTruncated()
{
    CustomBrushLineItem item;
    item.setPen(QPen(Qt::blue, 2));
    item.erase(QRegion(1, 1, 3, 3));
    for (const QPointF &p : Wave)
        item.addPoint(p);
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    // Starts at 4 so that the type number, the first 4 bytes, is whole in every prefix, and ends
    // one byte short of the full record. Each such prefix must yield no item at all, not a partly
    // filled one.
    for (int cut = 4; cut < bytes.size(); ++cut) {
        QDataStream::Status status;
        std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes.left(cut), page.parentItem(), &status));
        QVERIFY2(!read, qPrintable(QString("cut at %1").arg(cut)));
    }
}

void TestBrushLineItem::copy()
{
    WorkSpace page;
    CustomBrushLineItem *item = brushStroke(page.parentItem(), Wave, QPen(Qt::blue, 5));
    item->setLink("x", LinkTypePage);
    item->setBrushFile("/tmp/b.png");
    std::unique_ptr<CustomAbstractItem> raw(copyCustomItem(item));
    // A copy takes over the state of its source: copied before redraw(), it is unfinished too.
    QVERIFY(!qobject_cast<CustomBrushLineItem *>(raw.get())->isCacheValid());

    item->redraw();
    CustomBrushLineItem wide;
    // Puts the shared limit at 800. The copy must still have the same path, and the 100 found at
    // the end can then only come from the copy's own pen of width 5.
    wide.setPen(QPen(Qt::black, 0.5));
    std::unique_ptr<CustomAbstractItem> c(copyCustomItem(item));
    auto *b = qobject_cast<CustomBrushLineItem *>(c.get());
    QVERIFY(b);
    // Not everything is carried over: the copy has its own id, its page link becomes an external
    // one with the same target, and the brush file name is dropped.
    QVERIFY(b->id() != item->id());
    QCOMPARE(b->path(), item->path());
    QCOMPARE(b->points(), item->points());
    QCOMPARE(b->pen(), item->pen());
    QCOMPARE(b->link(), QString("x"));
    QCOMPARE(b->linkType(), LinkTypeExternal);
    QVERIFY(b->brushFile().isEmpty());
    QVERIFY(b->isCacheValid());
    QVERIFY(!b->hasPicture());
    // Placed under the same root as the original, so that both are rendered in the same
    // coordinates and their images can be compared.
    b->setParentItem(page.parentItem());
    QCOMPARE(alone(page, b), alone(page, item));
    // The copy's pen sets the shared limit.
    QCOMPARE(CustomBrushLineItem::chunkLimit(), 100.0);
}

// Supplies main() with the application object that widgets and pixmaps need. The moc output is
// included after it because a Q_OBJECT class defined in a source file needs its generated code in
// the same unit.
QTEST_MAIN(TestBrushLineItem)
#include "tst_brushlineitem.moc"
