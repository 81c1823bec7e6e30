/*
 * Checks a page from the outside: its root item, its recorder's file, adding and removing items,
 * roaming, zooming, the cache queue and the shared recycle bin. Most tests build a fresh WorkSpace
 * or PageFixture, call the page, then read back getters, signal spies or recorded output. The
 * recorder tests go further and compare the bytes on disk, so a changed field order or code shows
 * up here. Logging rules, the item kind table and the recycle bin are process-wide, so the tests
 * that touch them put them back for the next one.
 */
#include "canvas/recording/pagerecorder.h"
#include "canvas/menus/recyclebin.h"
#include "canvas/page/workspace.h"
#include "platform/coreplatform.h"
#include "records/itemkinds.h"
#include "items/customitemtype.h"
#include "commands/undocommandtype.h"
#include "pagefixture.h"
#include "testfixtures.h"
#include "testitem.h"

#include <QFileInfo>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QSignalSpy>
#include <QTimer>
#include <QTransform>
#include <QtTest>

namespace {
// Remembers what the page said while it was painted.
class ProbeItem : public QGraphicsRectItem
{
public:
    using QGraphicsRectItem::QGraphicsRectItem;
    // Copied during paint because the page clears its render state once renderItem returns; asking
    // the page afterwards would tell nothing.
    bool sawRender = false;
    QGraphicsItem *sawItem = nullptr;
    void paint(QPainter *p, const QStyleOptionGraphicsItem *o, QWidget *w) override
    {
        // On a scene that is not a WorkSpace the cast gives null and the defaults stay.
        if (auto *page = qobject_cast<WorkSpace *>(scene())) {
            sawRender = page->isRenderItem();
            sawItem = page->currentRenderItem();
        }
        QGraphicsRectItem::paint(p, o, w);
    }
};
// A stroke kind that keeps a cache picture.
class CachedStroke : public TestItem
{
public:
    using TestItem::TestItem;
    // The page looks up how to rebuild a cache by item type, so this value leads to the row that
    // cacheQueue registers.
    int type() const override { return CustomItemTypeBrushLine; }
    int rebuilds = 0;
};
} // namespace

// QtTest runs the private slots as test functions, and runs a test once per row when a slot of the
// same name ending in _data exists. Those pairs must keep matching names.
class TestWorkSpaceSeam : public QObject
{
    Q_OBJECT
private slots:
    void rootItem();
    void typeNumbers();
    void recorderLifetime();
    void recordBytes_data();
    void recordBytes();
    void recordStepCount();
    void renderItemFillsDevice();
    void areaSizeInertiaChange();
    void linkAndItemChangeSignals();
    void addAndRemoveItems();
    void roamMovesContentAndArea();
    void zoom_data();
    void zoom();
    void zoomTransformsEveryItemAboutCentre();
    void cacheQueue();
    void recycleBinContains_data();
    void recycleBinContains();
};

void TestWorkSpaceSeam::rootItem()
{
    WorkSpace page(0, 0, 400, 300);
    QGraphicsRectItem *root = page.parentItem();
    QVERIFY(root);
    QCOMPARE(root->scene(), &page);
    QCOMPARE(root->zValue(), 2.0);
    QCOMPARE(root->pos(), QPointF(0, 0));
    // The root is a mere container: its rectangle stays empty while the page's items hang below it
    // as children.
    QVERIFY(root->rect().isEmpty());
    QVERIFY(!root->parentItem());
    QVERIFY(!page.undoStack());
    QVERIFY(!page.recorder());
    QVERIFY(!page.isRenderItem());
    QVERIFY(!page.id().isNull());
    QCOMPARE(page.sceneRect(), QRectF(0, 0, 400, 300));
}

// Pins the numeric values, so an enumerator inserted or reordered without an explicit number fails
// here. The item types lie above QGraphicsItem::UserType (0x10000), the range Qt leaves to custom
// items.
void TestWorkSpaceSeam::typeNumbers()
{
    QCOMPARE(int(CustomItemTypeUnknown), 0x10001);
    QCOMPARE(int(CustomItemTypeGroup), 0x10006);
    QCOMPARE(int(CustomItemTypeChineseBrushLine), 0x10008);
    QCOMPARE(int(CustomItemTypeMeasureTool), 0x1001B);
    QCOMPARE(int(CustomItemTypeMask), 0x1001F);
    QCOMPARE(int(UndoCommandTypeTranformItem), 0x10005);
    QCOMPARE(int(UndoCommandTypeScaleOrRotationChanged), 0x10007);
    QCOMPARE(int(UndoCommandTypeLinkToPage), 0x10012);
}

void TestWorkSpaceSeam::recorderLifetime()
{
    WorkSpace page;
    page.enableRecord(true);
    PageRecorder *recorder = page.recorder();
    QVERIFY(recorder);
    // Enabling twice must keep the first recorder; a replacement would start another file and lose
    // the steps so far.
    page.enableRecord(true);
    QCOMPARE(page.recorder(), recorder);

    // The file lives in the private folder and its name starts with the
    // page id.
    const QString path = recorder->recorderFilePath();
    QCOMPARE(QFileInfo(path).absolutePath(), CoreTempDir::path());
    QVERIFY(QFileInfo(path).fileName().startsWith(page.id().toString() + QLatin1Char('-')));
    QVERIFY(QFileInfo::exists(path));
    QCOMPARE(recorder->recordCount(), 1);

    // Records are buffered, so they must be flushed before a second handle can read them from the
    // file.
    recorder->flushBuffer();
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Enabling has already written one record, a four-byte big-endian 1, which is also why the
    // count above is 1 before anything is done to the page.
    QCOMPARE(f.readAll(), QByteArray::fromHex("00000001"));
    // Closed before recording stops, since some platforms, such as Windows, refuse to delete a
    // file that is still open.
    f.close();

    // The destructor's message is a debug message of this category, so the category must be on.
    // ignoreMessage then fails the test if the message does not arrive, which proves that the
    // recorder was really destroyed. From there on the recorder pointer dangles, so only the saved
    // path is used.
    QLoggingCategory::setFilterRules(QStringLiteral("core.canvas.recorder.debug=true"));
    QTest::ignoreMessage(QtDebugMsg, "Destroy PageRecorder");
    page.enableRecord(false);
    // Filter rules hold for the whole process; an empty string drops the rule again for the tests
    // that follow.
    QLoggingCategory::setFilterRules(QString());
    QVERIFY(!page.recorder());
    QVERIFY(!QFileInfo::exists(path));
}

void TestWorkSpaceSeam::recordBytes_data()
{
    // Selects the case in the switch of recordBytes, so row numbers and case labels must change
    // together.
    QTest::addColumn<int>("which");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray uuid = "00112233445566778899aabbccddeeff";
    // 1.5 and -2 as big-endian doubles.
    const QByteArray x = "3ff8000000000000";
    // Sixteen hex digits make one eight-byte double. x and y differ in every use below, so swapped
    // coordinates cannot pass unnoticed.
    const QByteArray y = "c000000000000000";
    // clang-format off
    QTest::newRow("move group") << 0
                                << QByteArray::fromHex("00000012" "00000014" + uuid + x + y + "00000013");
    // Both calls share one begin/end pair, and each writes its own code followed by the item id.
    QTest::newRow("add/remove group")
        << 1 << QByteArray::fromHex("00000018" "0000001b" + uuid + "0000001a" + uuid + "00000019");
    // The nine matrix values go out row by row: 1.5, five zeros, -2, one zero, then 1. This
    // matches the argument order of the QTransform constructor used in recordBytes.
    QTest::newRow("transform")
        << 2 << QByteArray::fromHex("0000001c" + uuid + x + QByteArray(5 * 16, '0') + y
                                    + QByteArray(16, '0') + "3ff0000000000000");
    // After the id come the number of points, the point's state (Qt::TouchPointMoved is 2), its
    // scene position (1.5, -2) and its last position (-2, 1.5). The touch point's own id, 7, is
    // not written.
    QTest::newRow("touch select")
        << 3 << QByteArray::fromHex("00000011" + uuid + "00000001" "00000002" + x + y + y + x);
    // The 8 is the first argument of erasePixel. The point list and the item list each carry their
    // length in front, here 1 and 1.
    QTest::newRow("erase") << 4
                           << QByteArray::fromHex("00000021" "00000008" "00000001" + x + y
                                                  + "00000001" + uuid);
    // clang-format on
}

void TestWorkSpaceSeam::recordBytes()
{
    QFETCH(int, which);
    QFETCH(QByteArray, bytes);
    const QUuid id(QStringLiteral("{00112233-4455-6677-8899-aabbccddeeff}"));
    PageRecorder recorder(QUuid::createUuid());
    recorder.flushBuffer();
    const qint64 start = QFileInfo(recorder.recorderFilePath()).size();
    // A recorder made directly writes nothing by itself, unlike one made through enableRecord, so
    // the file holds just the bytes of the calls below.
    QCOMPARE(start, 0);

    switch (which) {
    case 0:
        recorder.beginMoveItem();
        recorder.moveItem(id, QPointF(1.5, -2));
        recorder.endMoveItem();
        break;
    case 1:
        recorder.beginAddRemoveItem();
        recorder.addItem(id);
        recorder.removeItem(id);
        recorder.endAddRemoveItem();
        break;
    case 2:
        recorder.transformChanged(id, QTransform(1.5, 0, 0, 0, 0, 0, -2, 0, 1));
        break;
    case 3: {
        QTouchEvent::TouchPoint p(7);
        p.setState(Qt::TouchPointMoved);
        p.setScenePos(QPointF(1.5, -2));
        p.setLastScenePos(QPointF(-2, 1.5));
        recorder.selectItemWithTouch(id, {p});
        break;
    }
    case 4:
        recorder.erasePixel(8, {QPointF(1.5, -2)}, {id});
        break;
    }
    recorder.flushBuffer();
    QFile f(recorder.recorderFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Compared as hex so that a failure prints readable digits.
    QCOMPARE(f.readAll().toHex(), bytes.toHex());
}

void TestWorkSpaceSeam::recordStepCount()
{
    PageRecorder recorder(QUuid::createUuid());
    const QUuid id = QUuid::createUuid();
    recorder.beginMoveItem();
    recorder.moveItem(id, QPointF());
    recorder.endMoveItem();
    recorder.transformChanged(id, QTransform());
    recorder.selectItemWithTouch(id, {});
    recorder.beginAddRemoveItem();
    recorder.removeItem(id);
    recorder.endAddRemoveItem();
    recorder.addToGroup({id}, id);
    // Nine recorder calls add up to three, so recordCount is not a count of calls or of written
    // records. The empty touch list and the identity transform are there to show that such input
    // is accepted.
    QCOMPARE(recorder.recordCount(), 3);
}

void TestWorkSpaceSeam::renderItemFillsDevice()
{
    WorkSpace page(0, 0, 200, 200);
    auto *target = new ProbeItem(QRectF(0, 0, 10, 10), page.parentItem());
    target->setPos(50, 50);
    target->setBrush(Qt::red);
    // A pen would widen the bounding rectangle and draw its own colour along the edge, just where
    // the corner pixels are sampled below.
    target->setPen(Qt::NoPen);
    auto *other = new ProbeItem(QRectF(0, 0, 10, 10), page.parentItem());
    other->setPos(150, 150);

    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    page.renderItem(&painter, target);
    painter.end();

    QVERIFY(target->sawRender);
    QCOMPARE(target->sawItem, static_cast<QGraphicsItem *>(target));
    QVERIFY(!page.isRenderItem());
    QVERIFY(!page.currentRenderItem());
    // The 10 x 10 rect is stretched over the whole 20 x 20 picture.
    for (QPoint p : {QPoint(0, 0), QPoint(19, 19), QPoint(10, 3), QPoint(0, 19)})
        QCOMPARE(image.pixelColor(p), QColor(Qt::red));
}

void TestWorkSpaceSeam::areaSizeInertiaChange()
{
    WorkSpace page(0, 0, 100, 80);
    QSignalSpy spy(&page, &WorkSpace::areaSizeChanged);
    // The area grows to take in the rectangle from (-10, 5) to (40, 205). Left goes to -10 while
    // top stays 0, so the width is 40 + 10 = 50 and the height 205 - 0 = 205. The minimum sizes
    // stay those of the scene rectangle, 100 by 80.
    page.areaSizeInertiaChange(QPointF(-10, 5), 50, 200);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(page.areaTopLeft(), QPointF(-10, 0));
    QCOMPARE(page.areaWidthMax(), 50);
    QCOMPARE(page.areaHeightMax(), 205);
    QCOMPARE(page.areaWidthMin(), 100);
    QCOMPARE(page.areaHeightMin(), 80);

    // A rectangle inside the area moves no edge.
    page.areaSizeInertiaChange(QPointF(0, 10), 5, 5);
    QCOMPARE(page.areaWidthMax(), 50);
    QCOMPARE(page.areaHeightMax(), 205);
    // Non-finite corners never reach the area.
    page.areaSizeInertiaChange(QPointF(qInf(), 0), 5, 5);
    QCOMPARE(page.areaWidthMax(), 50);
}

void TestWorkSpaceSeam::linkAndItemChangeSignals()
{
    WorkSpace page;
    QSignalSpy links(&page, &WorkSpace::linkToPage);
    QSignalSpy changes(&page, &WorkSpace::itemChanged);
    page.emitlinkToPage(QStringLiteral("page-3"), true);
    QCOMPARE(links.count(), 1);
    QCOMPARE(links.at(0).at(0).toString(), QStringLiteral("page-3"));
    QCOMPARE(links.at(0).at(1).toBool(), true);
    // The signal is sent for a null item too, so receivers must be ready for one.
    page.itemChange(nullptr);
    QCOMPARE(changes.count(), 1);
}

void TestWorkSpaceSeam::addAndRemoveItems()
{
    PageFixture host(true);
    PageFixture other;
    auto *a = new TestItem(QRectF(0, 0, 10, 10), host.page->parentItem());
    auto *b = new TestItem(QRectF(0, 0, 10, 10), other.page->parentItem());
    b->setPos(7, 8);
    const QString na = RecordingPageRecorder::name(a->id());
    const QString nb = RecordingPageRecorder::name(b->id());

    // Removing hides the item and keeps it alive, which is what lets the same pointer be added
    // again below.
    host.page->removeCustomItem(a);
    QVERIFY(!a->isVisible());
    // An item of another page moves here, keeping its place and visibility.
    host.page->addCustomItem(QList<CustomAbstractItem *>{a, nullptr, b});
    QVERIFY(a->isVisible());
    QCOMPARE(b->scene(), static_cast<QGraphicsScene *>(host.page));
    QCOMPARE(b->parentItem(), static_cast<QGraphicsItem *>(host.page->parentItem()));
    QCOMPARE(b->pos(), QPointF(7, 8));
    host.page->removeCustomItem(QList<CustomAbstractItem *>{});
    // The cast picks the overload for a single item. This call and the empty removal before it
    // together leave one bare begin/end pair in the log.
    host.page->addCustomItem(static_cast<CustomAbstractItem *>(nullptr));
    QCOMPARE(host.recorded(), (QStringList{"beginAddRemoveItem", "removeItem " + na, "endAddRemoveItem",
                                           "beginAddRemoveItem", "addItem " + na, "addItem " + nb, "endAddRemoveItem",
                                           "beginAddRemoveItem", "endAddRemoveItem"}));
}

void TestWorkSpaceSeam::roamMovesContentAndArea()
{
    PageFixture host(true);
    host.page->enableRecord(true); // keeps the logging recorder
    QSignalSpy area(host.page, &WorkSpace::areaSizeChanged);
    QSignalSpy roamed(host.page, &WorkSpace::hasRoam);
    host.page->roam(QPointF(-100, -50));
    QCOMPARE(host.page->parentItem()->pos(), QPointF(-100, -50));
    QCOMPARE(area.count(), 1);
    QCOMPARE(roamed.count(), 1);
    QCOMPARE(roamed.first().first().toBool(), true);
    // The view stays inside the visited area: (-100, -50) to (800, 600).
    QCOMPARE(host.page->areaTopLeft(), QPointF(-100, -50));
    QCOMPARE(host.page->areaWidthMax(), 900);
    QCOMPARE(host.page->areaHeightMax(), 650);
    // The root simply adds up: (-100 + 250, -50 + 80) is (150, 30). The area's corner does not
    // follow that far; it stops at (0, 0), because the view must remain inside.
    host.page->roam(QPointF(250, 80));
    QCOMPARE(host.page->areaTopLeft(), QPointF(0, 0));
    QCOMPARE(host.page->parentItem()->pos(), QPointF(150, 30));
    host.page->roam(QPointF(qQNaN(), 0));
    QCOMPARE(host.page->parentItem()->pos(), QPointF(150, 30));
    // Two roams are recorded; the one with a NaN coordinate changes nothing and leaves no record.
    QCOMPARE(host.recorder->recordCount(), 2);
}

void TestWorkSpaceSeam::zoom_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<int>("kind"); // 0 scale, 1 partScale
    QTest::addColumn<double>("ratio");
    QTest::addColumn<double>("after");
    // scale applies 70 percent of the requested change: 1 + (2 - 1) * 0.7 = 1.7. partScale
    // multiplies by the full ratio.
    QTest::newRow("scale 2 from 1 is damped") << 1.0 << 0 << 2.0 << 1.7;
    QTest::newRow("scale 0 is raised to 0.01") << 1.0 << 0 << 0.0 << 1 + (0.01 - 1) * 0.7;
    QTest::newRow("zoom out step") << 1.0 << 0 << 0.8 << 0.86;
    QTest::newRow("part zoom") << 1.0 << 1 << 3.0 << 3.0;
    // 20000 * 10 would be 200000, past the limit of 100000, so the call is refused whole, not cut
    // down to the limit. The next row lands exactly on the limit and is accepted.
    QTest::newRow("part zoom past the limit") << 20000.0 << 1 << 10.0 << 20000.0;
    QTest::newRow("part zoom to the limit") << 10000.0 << 1 << 10.0 << 100000.0;
    QTest::newRow("part zoom by zero") << 1.0 << 1 << 0.0 << 1.0;
    QTest::newRow("part zoom by nan") << 1.0 << 1 << qQNaN() << 1.0;
}

void TestWorkSpaceSeam::zoom()
{
    QFETCH(double, start);
    QFETCH(int, kind);
    QFETCH(double, ratio);
    QFETCH(double, after);
    WorkSpace page(0, 0, 800, 600);
    if (start != 1.0)
        page.partScale(start);
    // partScale reaches the start value in one undamped step. Checking it here keeps a failed
    // setup from looking like a wrong result.
    QCOMPARE(page.scaleRatio(), start);
    if (kind == 0)
        page.scale(ratio);
    else
        page.partScale(ratio);
    QVERIFY2(qAbs(page.scaleRatio() - after) < 1e-9, qPrintable(QString::number(page.scaleRatio())));
}

void TestWorkSpaceSeam::zoomTransformsEveryItemAboutCentre()
{
    WorkSpace page(0, 0, 800, 600);
    auto *shown = new TestItem(QRectF(0, 0, 100, 100), page.parentItem());
    shown->setPos(400, 300);
    auto *hidden = new TestItem(QRectF(0, 0, 100, 100), page.parentItem());
    hidden->hide();
    QSignalSpy spy(&page, &WorkSpace::scaleChanged);
    page.partScale(2);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.first().first().toDouble(), 2.0);
    // The page centre stays where it is; everything else moves away from it.
    QCOMPARE(shown->mapToScene(QPointF(0, 0)), QPointF(400, 300));
    // The corner lies at (500, 400), which is (100, 100) from the centre (400, 300). Doubling that
    // distance gives (600, 500). The hidden item's origin at (0, 0) goes to 400 - 800 and 300 -
    // 600 in the same way.
    QCOMPARE(shown->mapToScene(QPointF(100, 100)), QPointF(600, 500));
    // Removed items are hidden, and zoom with the page all the same.
    QCOMPARE(hidden->mapToScene(QPointF(0, 0)), QPointF(-400, -300));
}

void TestWorkSpaceSeam::cacheQueue()
{
    // The stand-in takes the brush line's row for the test.
    const ItemKind *real = ItemKinds::find(CustomItemTypeBrushLine);
    // Copied by value, because adding the test's row may overwrite what the pointer refers to. A
    // type of zero later means that there was no row to restore.
    const ItemKind realRow = real ? *real : ItemKind();
    ItemKind kind;
    kind.type = CustomItemTypeBrushLine;
    kind.updateCache = [](CustomAbstractItem *item) { ++static_cast<CachedStroke *>(item)->rebuilds; };
    ItemKinds::add(kind);

    WorkSpace page(0, 0, 100, 100);
    auto *stroke = new CachedStroke(QRectF(0, 0, 10, 10), page.parentItem());
    auto *plain = new TestItem(QRectF(0, 0, 10, 10), page.parentItem());
    auto *gone = new CachedStroke(QRectF(0, 0, 10, 10), page.parentItem());
    // The timer is reached as a child object of the page, and must stay idle until something is
    // queued.
    QTimer *timer = page.findChild<QTimer *>();
    QVERIFY(timer);
    QVERIFY(!timer->isActive());

    page.appendItemForUpdateCache(stroke);
    QVERIFY(timer->isActive());
    QVERIFY(timer->isSingleShot());
    QCOMPARE(timer->interval(), 2000);
    // Queued a second time on purpose: the rebuild count of 1 below shows that duplicates
    // collapse.
    page.appendItemForUpdateCache(stroke);
    page.appendItemForUpdateCache(plain);
    page.appendItemForUpdateCache(gone);
    page.appendItemForUpdateCache(nullptr);
    // An item may die while it waits; the queue must then pass over it without following the old
    // pointer.
    delete gone;

    // Called directly so that the test need not wait out the two seconds.
    page.updateItemCache();
    QCOMPARE(stroke->rebuilds, 1);
    page.updateItemCache(); // the queue is empty now
    QCOMPARE(stroke->rebuilds, 1);
    if (realRow.type)
        ItemKinds::add(realRow);
    else
        ItemKinds::remove(CustomItemTypeBrushLine);
}

void TestWorkSpaceSeam::recycleBinContains_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("inside");
    QTest::newRow("top-left corner") << QPoint(300, 200) << true;
    // The bin is 60 by 80 at (300, 200), so its last pixel is (300 + 60 - 1, 200 + 80 - 1). 360
    // and 280 are already outside.
    QTest::newRow("bottom-right pixel") << QPoint(359, 279) << true;
    QTest::newRow("right of it") << QPoint(360, 250) << false;
    QTest::newRow("below it") << QPoint(320, 280) << false;
    QTest::newRow("left of it") << QPoint(299, 250) << false;
}

void TestWorkSpaceSeam::recycleBinContains()
{
    QFETCH(QPoint, point);
    QFETCH(bool, inside);
    // The bin outlives each row: the first row may find none, later ones must find it hidden
    // again.
    QVERIFY(!WorkSpace::recycleBin() || !WorkSpace::recycleBin()->isVisible());
    WorkSpace::initializeStaticTool();
    RecycleBin *bin = WorkSpace::recycleBin();
    QVERIFY(bin);
    WorkSpace::initializeStaticTool();
    QCOMPARE(WorkSpace::recycleBin(), bin);
    QCOMPARE(bin->size(), QSize(60, 80));

    bin->move(300, 200);
    QCOMPARE(bin->contains(QPoint(310, 210)), false); // hidden bins take nothing
    bin->show();
    // A window system may place a window elsewhere when it is shown, so the position is confirmed
    // before points are tested against it.
    QCOMPARE(bin->pos(), QPoint(300, 200));
    QCOMPARE(bin->contains(point), inside);
    bin->hide();
}

QTEST_MAIN(TestWorkSpaceSeam)
#include "tst_workspaceseam.moc"
