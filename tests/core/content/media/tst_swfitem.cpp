// The Flash item with its placeholder player: embedded behind the item with
// the play icon over it, taken out into a window of its own by the icon and
// put back by closing that window or by the page; its record, copy,
// creation record and replay.
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "records/itemkinds.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "content/customproxywidget.h"
#include "content/media/customswfitem.h"
#include "content/media/swfplayer.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/itemrecord.h"
#include "livecopybuild.h"
#include "pagefixture.h"
#include "recordbytes.h"
#include "replayrig.h"
#include "scenepointer.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QWindow>
#include <QtTest>
#include <memory>

namespace {

// A fixed id, so the tests that compare record bytes can write the expected id themselves instead
// of reading back a generated one.
const QUuid ItemId(QStringLiteral("{5a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"));
// The play icon is 64 x 64, centred on the 320 x 240 item.
const QRectF IconRect(128, 88, 64, 64);
// Item coordinates, to be mapped to the scene before use. This is the icon's centre: 128 + 32 and
// 88 + 32.
const QPointF OnIcon(160, 120);
// Inside the item but left of the icon's edge at 128 and above its top at 88, so a press here must
// not start playback.
const QPointF OffIcon(40, 40);

// A page shown in a view, as on a board, with one Flash item for an
// existing (empty) file at (100, 80).
struct ShownItem
{
    // Members are destroyed in reverse order: the view goes before the page fixture, and the
    // folder holding the movie file goes last.
    QTemporaryDir dir;
    PageFixture fixture;
    View view;
    // Belongs to the page through its parent item, so it is not deleted here.
    CustomSwfItem *item = nullptr;
    QString file;

    // With fileExists false the path is still handed to the item, but nothing is created on disk.
    explicit ShownItem(bool fileExists = true)
    {
        file = dir.filePath(QStringLiteral("lesson movie.swf"));
        if (fileExists) {
            // Opening for writing is enough to create the empty file; QFile closes it at the end
            // of the block.
            QFile f(file);
            f.open(QIODevice::WriteOnly);
        }
        view.setFrameShape(QFrame::NoFrame);
        view.resize(800, 600);
        view.setWorkspace(fixture.page);
        item = new CustomSwfItem(file, fixture.page->parentItem());
        item->setPos(100, 80);
        item->setPosBeforeMoved(item->pos());
    }
    // Runs before any member is destroyed, so the view lets go of the page while both still exist.
    ~ShownItem() { view.setWorkspace(nullptr); }

    // Goes through the item's current position and transform, so the same item point works on a
    // scaled item: at scale 1.5 OnIcon becomes (100 + 240, 80 + 180) = (340, 260).
    QPointF scene(const QPointF &itemPos) const { return item->mapToScene(itemPos); }
    void click(const QPointF &itemPos, bool touch = false)
    {
        ScenePointer pointer(item, touch);
        pointer.press(scene(itemPos));
        pointer.release(scene(itemPos));
    }
};

// Renders the whole page again on each call, so it shows the state of that moment. Scene
// coordinates are used directly as image pixels, so the point has to lie inside the rendered
// picture.
QColor pixelAt(WorkSpace &page, const QPointF &scenePos)
{
    return renderPage(page).pixelColor(scenePos.toPoint());
}

// The state of a player at rest, shared by many tests. A failing check returns from this helper
// only: the failure is recorded, but the calling test runs on.
void checkEmbedded(const CustomSwfItem &item, const QPointF &proxyPos, const QSize &playerSize)
{
    QVERIFY(item.isEmbedded());
    QVERIFY(item.proxy());
    QCOMPARE(item.proxy()->widget(), item.swfPlayer());
    QCOMPARE(item.proxy()->pos(), proxyPos);
    // The player's own size in item units; a scale on the item must not change it.
    QCOMPARE(item.swfPlayer()->size(), playerSize);
    QVERIFY(!item.swfPlayer()->isPlaying());
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table of rows for the test of the same name, which then runs once for each row.
class TestSwfItem : public QObject
{
    Q_OBJECT
private slots:
    void newItemShowsTheStoppedPlayerWithTheIcon();
    void playerIsAPlaceholder();
    void placeholderTextClearOfTheIcon();
    void embeddedPlayerTransformsWithTheItem();
    void iconPlaysInAWindowAndClosingPutsItBack_data();
    void iconPlaysInAWindowAndClosingPutsItBack();
    void dragOffTheIconMovesAndDoesNotPlay_data();
    void dragOffTheIconMovesAndDoesNotPlay();
    void lockedOrMissingFileNeverPlays_data();
    void lockedOrMissingFileNeverPlays();
    void pageStopsPlayingItems();
    void erasersLeaveItAlone();
    void recordBytes();
    void recordRoundTripLoadsThePlayer();
    void badRecordsFailCleanly_data();
    void badRecordsFailCleanly();
    void copyHasItsOwnPlayer();
    void creationRecordHasNoFields();
    void builderCopiesTheLiveItem();
    void replayCopiesTheLiveItem();
};

void TestSwfItem::newItemShowsTheStoppedPlayerWithTheIcon()
{
    ShownItem shown;
    CustomSwfItem &item = *shown.item;
    QCOMPARE(item.type(), int(CustomItemTypeSwf));
    // The number itself is pinned because records begin with it; a changed value would no longer
    // match records already written.
    QCOMPARE(int(item.type()), 0x10019);
    // Compares the whole set, so an additional flag fails as surely as a missing one.
    QCOMPARE(item.flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                               | QGraphicsItem::ItemSendsGeometryChanges
                               | QGraphicsItem::ItemSendsScenePositionChanges);
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 320, 240));
    QCOMPARE(item.playRect(), IconRect);
    QCOMPARE(item.swfFile(), shown.file);
    QCOMPARE(item.swfPlayer()->movieFile(), shown.file);
    checkEmbedded(item, QPointF(0, 0), QSize(320, 240));
    QCOMPARE(item.proxy()->parentItem(), &item);
    // A child is normally drawn over its parent. Stacking the proxy behind lets the icon, which
    // the item paints, appear on top of the player.
    QVERIFY(item.proxy()->flags() & QGraphicsItem::ItemStacksBehindParent);
    // A proxy can embed only a top-level widget, so the player must not have a parent widget.
    QVERIFY(!item.swfPlayer()->parentWidget());

    // The black player fills the item, the icon sits over its centre.
    const QImage page = renderPage(*shown.fixture.page);
    QCOMPARE(page.pixelColor(shown.scene(QPointF(5, 5)).toPoint()), QColor(0, 0, 0));
    QCOMPARE(page.pixelColor(shown.scene(QPointF(315, 235)).toPoint()), QColor(0, 0, 0));
    // Five units past the right edge at 320: the player must not spill out of the item.
    QCOMPARE(page.pixelColor(shown.scene(QPointF(325, 120)).toPoint()), QColor(Qt::transparent));
    const QImage icon = QImage(QStringLiteral(":/mediaplay.png")).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(64, 64));
    int opaque = 0;
    for (int y = 0; y < icon.height(); ++y) {
        for (int x = 0; x < icon.width(); ++x) {
            // Pixels that are partly transparent blend with the black player below, so only fully
            // opaque ones can be compared exactly.
            if (icon.pixelColor(x, y).alpha() < 255)
                continue;
            ++opaque;
            // The item is unscaled at (100, 80), so icon pixel (0, 0) lands on page pixel (228,
            // 168).
            const QPoint at = shown.scene(IconRect.topLeft() + QPointF(x, y)).toPoint();
            QCOMPARE(page.pixelColor(at), icon.pixelColor(x, y));
        }
    }
    // Without this an icon with no opaque pixels would pass, since the loop would have compared
    // nothing.
    QVERIFY(opaque > 1000);
}

void TestSwfItem::playerIsAPlaceholder()
{
    // The flags asked for differ on purpose from those expected: the player must end up as a plain
    // framed window that stays on top, whatever the caller passes.
    SwfPlayer player(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    QVERIFY(player.windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(!(player.windowFlags() & Qt::FramelessWindowHint));
    QCOMPARE(player.windowType(), Qt::Window);
    QVERIFY(!player.windowIcon().isNull()); // the host's icon, from this test's resources
    // All three colour groups are checked, so the background stays black when the window is
    // inactive or disabled too.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        QCOMPARE(player.palette().brush(group, player.backgroundRole()).color(), QColor(0, 0, 0));

    auto *screen = player.findChild<QLabel *>();
    QVERIFY(screen);
    QCOMPARE(screen->text(), QStringLiteral("Flash playback is not available"));
    // The file is named, never opened: a path that cannot be read works alike.
    player.loadMovie(QStringLiteral("/nonexistent/folder/unit 3.swf"));
    QCOMPARE(player.movieFile(), QStringLiteral("/nonexistent/folder/unit 3.swf"));
    QCOMPARE(screen->text(), QStringLiteral("unit 3.swf\nFlash playback is not available"));
    // Shown before resizing because Qt holds back the resize event of a hidden widget, and the
    // label's size is checked right after.
    player.show();
    player.resize(200, 150);
    QCOMPARE(screen->size(), QSize(200, 150));

    player.play();
    QVERIFY(player.isPlaying());
    player.stop();
    QVERIFY(!player.isPlaying());

    // Closing stops, reloads and tells the owner; the window stays.
    QSignalSpy closed(&player, &SwfPlayer::closeSignal);
    player.play();
    // close() returns false when the widget refuses its close event, which is why the window is
    // still visible below.
    QVERIFY(!player.close());
    QCOMPARE(closed.count(), 1);
    QVERIFY(!player.isPlaying());
    QVERIFY(player.isVisible());
    QCOMPARE(player.movieFile(), QStringLiteral("/nonexistent/folder/unit 3.swf"));
}

void TestSwfItem::placeholderTextClearOfTheIcon()
{
    ShownItem shown;
    // The player's own picture: its text, light on black, where the item
    // shows it (the player fills the item from its corner).
    const QImage player = shown.item->swfPlayer()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Equal sizes make player pixel (x, y) the same as item point (x, y), which the loop relies
    // on.
    QCOMPARE(player.size(), QSize(320, 240));
    const QImage page = renderPage(*shown.fixture.page);
    int text = 0;
    int underIcon = 0;
    int shownOnPage = 0;
    for (int y = 0; y < player.height(); ++y) {
        for (int x = 0; x < player.width(); ++x) {
            // Skips the black ground and the darker edges of smoothed letters.
            if (qGray(player.pixel(x, y)) < 160)
                continue;
            ++text;
            // Tests the pixel's centre against the icon grown by 2 on each side, so from 126 to
            // 194 across and 86 to 154 down. The bool adds 0 or 1.
            underIcon += IconRect.adjusted(-2, -2, 2, 2).contains(QPointF(x + 0.5, y + 0.5));
            shownOnPage += qGray(page.pixel(shown.scene(QPointF(x, y)).toPoint())) >= 160;
        }
    }
    // Makes sure there was text to judge; with none, the two checks after it would pass for
    // nothing.
    QVERIFY(text > 200);
    QCOMPARE(underIcon, 0);
    // Leaves room for small differences between the two renderings: of 1000 text pixels, 950 must
    // also be light on the page.
    QVERIFY2(shownOnPage >= text * 95 / 100, qPrintable(QStringLiteral("%1 of %2").arg(shownOnPage).arg(text)));
}

void TestSwfItem::embeddedPlayerTransformsWithTheItem()
{
    ShownItem shown;
    CustomSwfItem &item = *shown.item;
    // The corner (320, 240) turns to (-240, 320) and is halved to (-120, 160). With the item at
    // (100, 80) this covers x from -20 to 100 and y from 80 to 240.
    item.setTransform(QTransform().scale(0.5, 0.5).rotate(90));
    QCOMPARE(item.swfPlayer()->size(), QSize(320, 240));
    QCOMPARE(item.proxy()->sceneBoundingRect(), item.sceneBoundingRect());
    // Turned a quarter and halved: 120 wide and 160 high, left of the origin.
    QCOMPARE(item.sceneBoundingRect(), QRectF(-20, 80, 120, 160));
    const QImage page = renderPage(*shown.fixture.page);
    // Two points just inside the turned outline, by the top right corner and by the bottom edge,
    // then two just outside it, right of 100 and below 240.
    QCOMPARE(page.pixelColor(95, 85), QColor(0, 0, 0));
    QCOMPARE(page.pixelColor(-15 + 20, 235), QColor(0, 0, 0));
    QCOMPARE(page.pixelColor(105, 100), QColor(Qt::transparent));
    QCOMPARE(page.pixelColor(50, 245), QColor(Qt::transparent));
}

void TestSwfItem::iconPlaysInAWindowAndClosingPutsItBack_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<qreal>("scale");
    QTest::newRow("mouse") << false << 1.0;
    // Tells the window's size from the player's embedded size: the window must be 480 x 360 while
    // the embedded player is 320 x 240.
    QTest::newRow("mouse, item scaled") << false << 1.5;
    QTest::newRow("touch") << true << 1.0;
}

void TestSwfItem::iconPlaysInAWindowAndClosingPutsItBack()
{
    QFETCH(bool, touch);
    QFETCH(qreal, scale);
    ShownItem shown;
    CustomSwfItem &item = *shown.item;
    item.setTransform(QTransform::fromScale(scale, scale));
    // Kept to show later that the same player object goes out and comes back, and is not replaced
    // by a new one.
    SwfPlayer *player = item.swfPlayer();

    shown.click(OnIcon, touch);
    QVERIFY(!item.isEmbedded());
    // The proxy stays with the item while the player is out; it is only emptied.
    QVERIFY(!item.proxy()->widget());
    QVERIFY(player->isWindow());
    QVERIFY(player->isVisible());
    QVERIFY(player->isPlaying());
    QCOMPARE(item.pos(), QPointF(100, 80));
    // The item's origin taken from scene to viewport to screen: the window must open exactly where
    // the item was seen.
    const QPoint screen = shown.view.viewport()->mapToGlobal(shown.view.mapFromScene(item.scenePos()));
    QCOMPARE(player->pos(), screen);
    QCOMPARE(player->size(), item.sceneBoundingRect().size().toSize());
    QCOMPARE(player->size(), QSize(int(320 * scale), int(240 * scale)));
    // Out of the page nothing shows at the item's place, not even the icon.
    QCOMPARE(pixelAt(*shown.fixture.page, shown.scene(OnIcon)), QColor(Qt::transparent));
    QCOMPARE(pixelAt(*shown.fixture.page, shown.scene(QPointF(5, 5))), QColor(Qt::transparent));

    // Closing the window puts the player back, stopped, at its former size.
    QVERIFY(!player->close());
    // In the scaled row the size has to return from 480 x 360 to 320 x 240, as the item's
    // transform does the scaling again.
    checkEmbedded(item, QPointF(0, 0), QSize(320, 240));
    // Inside the page again, not also on the screen as a window.
    QVERIFY(!player->windowHandle() || !player->windowHandle()->isVisible());
    QCOMPARE(item.swfPlayer(), player);
    QCOMPARE(player->movieFile(), shown.file);
    QCOMPARE(pixelAt(*shown.fixture.page, shown.scene(QPointF(5, 5))), QColor(0, 0, 0));

    // And it plays again.
    shown.click(OnIcon, touch);
    QVERIFY(!item.isEmbedded());
    QVERIFY(player->isPlaying());
}

void TestSwfItem::dragOffTheIconMovesAndDoesNotPlay_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse") << false;
    QTest::newRow("touch") << true;
}

void TestSwfItem::dragOffTheIconMovesAndDoesNotPlay()
{
    QFETCH(bool, touch);
    ShownItem shown;
    CustomSwfItem &item = *shown.item;
    ScenePointer pointer(&item, touch);
    // Ends over the icon's place, which plays nothing either.
    pointer.drag(shown.scene(OffIcon), shown.scene(OffIcon) + QPointF(120, 80));
    // The drag runs from scene (140, 120) to (260, 200), so the item moves by the full (120, 80)
    // from (100, 80).
    QCOMPARE(item.pos(), QPointF(220, 160));
    checkEmbedded(item, QPointF(0, 0), QSize(320, 240));

    // A click off the icon only selects.
    shown.click(OffIcon, touch);
    QVERIFY(item.isEmbedded());
}

void TestSwfItem::lockedOrMissingFileNeverPlays_data()
{
    // The two causes are tested apart: locked rows have an existing file, missing file rows an
    // unlocked item. A failing row therefore names the cause.
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<bool>("touch");
    QTest::newRow("locked, mouse") << true << true << false;
    QTest::newRow("locked, touch") << true << true << true;
    QTest::newRow("missing file, mouse") << false << false << false;
    QTest::newRow("missing file, touch") << false << false << true;
}

void TestSwfItem::lockedOrMissingFileNeverPlays()
{
    QFETCH(bool, locked);
    QFETCH(bool, fileExists);
    QFETCH(bool, touch);
    ShownItem shown(fileExists);
    CustomSwfItem &item = *shown.item;
    item.lock(locked);
    shown.click(OnIcon, touch);
    checkEmbedded(item, QPointF(0, 0), QSize(320, 240));
    // An embedded widget may count as visible too, so visibility alone proves no window; a visible
    // player must still be held by the proxy.
    QVERIFY(!item.swfPlayer()->isVisible() || item.proxy()->widget() == item.swfPlayer());
    // Locking stops playing and moving, but the click must still select the item.
    if (locked) {
        QVERIFY(item.isSelected());
        ScenePointer(&item, touch).drag(shown.scene(OffIcon), shown.scene(OffIcon) + QPointF(50, 0));
        QCOMPARE(item.pos(), QPointF(100, 80));
    }
}

void TestSwfItem::pageStopsPlayingItems()
{
    ShownItem shown;
    // A second one inside a group.
    auto *grouped = new CustomSwfItem(shown.file, shown.fixture.page->parentItem());
    auto *group = new CustomGroupItem(shown.fixture.page->parentItem());
    // Grouping takes the item out of the page's direct children, so stopping has to reach items
    // nested in groups as well.
    group->addToGroup(grouped);
    shown.click(OnIcon);
    {
        // The click helper serves only the fixture's own item, so the grouped one needs its own
        // pointer.
        ScenePointer pointer(grouped);
        pointer.press(grouped->mapToScene(OnIcon));
        pointer.release(grouped->mapToScene(OnIcon));
    }
    QVERIFY(!shown.item->isEmbedded());
    QVERIFY(!grouped->isEmbedded());

    shown.fixture.page->stopMediaItem();
    checkEmbedded(*shown.item, QPointF(0, 0), QSize(320, 240));
    checkEmbedded(*grouped, QPointF(0, 0), QSize(320, 240));
    // Embedded ones stay as they are.
    shown.fixture.page->stopMediaItem();
    checkEmbedded(*shown.item, QPointF(0, 0), QSize(320, 240));
}

void TestSwfItem::erasersLeaveItAlone()
{
    ShownItem shown;
    CustomSwfItem &item = *shown.item;
    // Both forms of erasing are tried, along points with a size and by region; neither may leave
    // anything in the erase region.
    item.erase(QList<QPointF>{shown.scene(QPointF(10, 10)), shown.scene(QPointF(300, 200))}, 40);
    item.erase(QRegion(0, 0, 100, 100));
    QVERIFY(item.eraseRegion().isEmpty());
    // Only about 14 units from the erased point (10, 10), so a hole made there would show.
    QCOMPARE(pixelAt(*shown.fixture.page, shown.scene(QPointF(20, 20))), QColor(0, 0, 0));
}

void TestSwfItem::recordBytes()
{
    CustomSwfItem item(QStringLiteral("/lessons/a.swf"));
    item.setId(ItemId);
    item.setZValue(2.5);
    item.setOpacity(0.75);
    item.setPos(12, -3);
    // Uneven values throughout, so two fields written in the wrong order or swapped matrix cells
    // change the bytes.
    item.setTransform(QTransform(1, 0.5, 0, 0, 2, 0, 7, 8, 1));
    QByteArray expected;
    {
        // The order is the record format: type, id, z, opacity, position, transform, path, effect
        // flag. The block ends the stream before the bytes are compared.
        auto s = makeCoreStream(&expected, QIODevice::WriteOnly);
        *s << qint32(CustomItemTypeSwf) << ItemId << 2.5 << 0.75 << QPointF(12, -3)
           << QTransform(1, 0.5, 0, 0, 2, 0, 7, 8, 1) << QStringLiteral("/lessons/a.swf") << false;
    }
    QCOMPARE(RecordBytes::write(&item).toHex(), expected.toHex());
}

void TestSwfItem::recordRoundTripLoadsThePlayer()
{
    CustomSwfItem item(QStringLiteral("/lessons/b.swf"));
    RecordBytes::setSampleFrame(&item);

    // Declared before the item read under it, so that item is destroyed first and leaves its
    // parent. The other way round the root would delete its child and the pointer would delete it
    // again.
    QGraphicsRectItem root;
    // Starts as an error, so Ok can only have been set by the read.
    QDataStream::Status status = QDataStream::ReadPastEnd;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(RecordBytes::write(&item), &root, &status));
    QCOMPARE(status, QDataStream::Ok);
    auto *swf = qobject_cast<CustomSwfItem *>(read.get());
    QVERIFY(swf);
    QCOMPARE(RecordBytes::frameMismatch(swf, &item), QString());
    QCOMPARE(swf->swfFile(), QStringLiteral("/lessons/b.swf"));
    QCOMPARE(swf->swfPlayer()->movieFile(), QStringLiteral("/lessons/b.swf"));
    checkEmbedded(*swf, QPointF(0, 0), QSize(320, 240));
}

void TestSwfItem::badRecordsFailCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    CustomSwfItem item(QStringLiteral("/lessons/c.swf"));
    const QByteArray good = RecordBytes::write(&item);
    // type 4, id 16, z 8: the opacity starts at 28.
    QTest::newRow("cut in the path") << good.left(good.size() - 6);
    QTest::newRow("cut before the effect flag") << good.left(good.size() - 1);
    QByteArray nan = good;
    // A quiet NaN as a big-endian 8-byte double, the same width as the opacity it replaces, so
    // later fields keep their places.
    const QByteArray nanBytes = QByteArray::fromHex("7ff8000000000000");
    nan.replace(28, 8, nanBytes);
    QTest::newRow("opacity not a number") << nan;
    QByteArray longPath = good;
    // The path's byte count says more than the record holds.
    const int pathAt = 4 + 16 + 8 + 8 + 16 + 72;
    // Overwrites the 4-byte length that QDataStream puts before a string. The count is about 2 GB
    // but even, as UTF-16 needs, so reading fails for want of data and not because of an odd
    // length.
    longPath.replace(pathAt, 4, QByteArray::fromHex("7ffffff0"));
    QTest::newRow("path longer than the record") << longPath;
}

void TestSwfItem::badRecordsFailCleanly()
{
    QFETCH(QByteArray, bytes);
    QGraphicsRectItem root;
    // Starts as Ok, the opposite of the round trip test, so the error must come from the read
    // itself.
    QDataStream::Status status = QDataStream::Ok;
    QVERIFY(!RecordBytes::read(bytes, &root, &status));
    QVERIFY(status != QDataStream::Ok);
    // A failed read must not leave a half-built item under the parent.
    QVERIFY(root.childItems().isEmpty());
}

void TestSwfItem::copyHasItsOwnPlayer()
{
    ShownItem shown;
    CustomSwfItem &item = *shown.item;
    // Values unlike a new item's defaults, so a field the copy forgets is noticed.
    item.setZValue(3);
    item.setOpacity(0.8);
    item.setTransform(QTransform::fromScale(2, 2));
    item.setLink(QStringLiteral("page 2"), LinkTypePage);
    item.lock(true);
    // The copy has no parent item, so the caller owns it.
    std::unique_ptr<CustomAbstractItem> copied(copyCustomItem(&item));
    auto *copy = qobject_cast<CustomSwfItem *>(copied.get());
    QVERIFY(copy);
    QVERIFY(copy->id() != item.id());
    QVERIFY(!copy->parentItem());
    QCOMPARE(copy->swfFile(), shown.file);
    QVERIFY(copy->swfPlayer() != item.swfPlayer());
    QCOMPARE(copy->swfPlayer()->movieFile(), shown.file);
    checkEmbedded(*copy, QPointF(0, 0), QSize(320, 240));
    QVERIFY(copy->locked());
    QCOMPARE(copy->link(), QStringLiteral("page 2"));
    QCOMPARE(copy->linkType(), LinkTypePage);
    QCOMPARE(copy->pos(), item.pos());
    QCOMPARE(copy->zValue(), 3.0);
    QCOMPARE(copy->opacity(), 0.8);
    QCOMPARE(copy->transform(), item.transform());
    QCOMPARE(copy->flags(), item.flags());
}

void TestSwfItem::creationRecordHasNoFields()
{
    CustomSwfItem item(QStringLiteral("/lessons/d.swf"));
    item.setId(ItemId);
    item.setPos(5, 6);
    item.setZValue(2);
    QByteArray expected;
    {
        // Operation, type, id, position, z and a closing flag, with no path, opacity or transform.
        // A player built from this record must get the path elsewhere, from the live item.
        auto s = makeCoreStream(&expected, QIODevice::WriteOnly);
        *s << qint32(RecordOpCreateItem) << qint32(CustomItemTypeSwf) << ItemId << QPointF(5, 6) << 2.0 << false;
    }
    QCOMPARE(RecordBytes::creation(&item).toHex(), expected.toHex());
}

void TestSwfItem::builderCopiesTheLiveItem()
{
    PageFixture source;
    auto *live = new CustomSwfItem(QStringLiteral("/lessons/e.swf"), source.page->parentItem());
    // The creation record carries no path, so the build has to find the live item by its id on the
    // source page and copy the file from there.
    LiveCopyBuild run(CustomItemTypeSwf, source.page, live->id());
    QVERIFY(run.row() && run.row()->buildReplay);
    // Matches the z value written in the creation record.
    QVERIFY(run.row()->storesZ);
    auto *built = qobject_cast<CustomSwfItem *>(run.build());
    QVERIFY(built);
    QCOMPARE(built->parentItem(), run.player.page->parentItem());
    QCOMPARE(built->swfFile(), QStringLiteral("/lessons/e.swf"));
    QCOMPARE(built->swfPlayer()->movieFile(), QStringLiteral("/lessons/e.swf"));
    // Each item needs a player of its own, as one widget cannot sit in two proxies.
    QVERIFY(built->swfPlayer() != live->swfPlayer());
    QVERIFY(run.markerFollows());
    // No live item of that id, or the source page gone: nothing is made.
    QVERIFY(!run.build(QUuid::createUuid(), source.page));
    QVERIFY(!run.build(live->id(), nullptr));
}

void TestSwfItem::replayCopiesTheLiveItem()
{
    ReplayRig rig;
    auto *item = new CustomSwfItem(QStringLiteral("/lessons/f.swf"), rig.page->parentItem());
    // Set before the creation is recorded, so replay starts at (100, 120) and the recorded move
    // must carry it on to (180, 160).
    item->setPos(100, 120);
    item->setZValue(3);
    rig.recorder()->createItem(item);
    rig.move(item, QPointF(180, 160));
    // At least 64000 of the item's 76800 pixels must be drawn; otherwise the comparison below
    // could match two empty pages.
    QVERIFY(ReplayRig::inkPixels(ReplayRig::render(rig.page)) > 320 * 200);

    QCOMPARE(rig.replayAndCompare(), 0);
    auto *replayed = qobject_cast<CustomSwfItem *>(rig.replayed(item->id()));
    QVERIFY(replayed);
    // Found under the same id, yet it must be a separate object on the replayed page.
    QVERIFY(replayed != item);
    QCOMPARE(replayed->swfFile(), QStringLiteral("/lessons/f.swf"));
    QCOMPARE(replayed->pos(), QPointF(180, 160));
    QCOMPARE(replayed->zValue(), 3.0);
    QVERIFY(replayed->isEmbedded());
}

// Supplies main() with the QApplication that widgets and views need. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestSwfItem)
#include "tst_swfitem.moc"
