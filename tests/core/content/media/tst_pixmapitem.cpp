/*
 * Checks a picture item from loading to replay: items are built from files, pixmaps, images and
 * other items, then stepped, saved, read back and painted. Animation is tested by calling the
 * loadNextFrame slot by name, so the frame order does not hang on real time except in one event
 * loop check. Record tests turn an item into bytes, walk or cut those bytes by hand, and read them
 * back under a root item. The test object has no fields, so each slot sets up its own items,
 * folders and streams and does not depend on an earlier slot.
 */
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "records/itemkinds.h"
#include "content/media/custompixmapitem.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "records/graphicseffect.h"
#include "records/itemrecord.h"
#include "pagefixture.h"
#include "recordbytes.h"
#include "replayrig.h"
#include "testfixtures.h"

#include <QDir>
#include <QFile>
#include <QGraphicsEffect>
#include <QGraphicsRectItem>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

// The picture item: still and animated pictures, the private PNG copy, the
// record and creation record, and bad files.
class TestPixmapItem : public QObject
{
    Q_OBJECT
private slots:
    void stillFileHasOneFrameAndNoTimer();
    void animationStepsWithItsOwnDelays();
    void playWhileRunningResetsTheIndexOnly();
    void sceneStartsAndStopsTheAnimation();
    // Qt Test does not run a slot ending in _data as a test. It calls it to fill the table, then
    // runs the slot of the same name without the suffix once for each row.
    void delaysBelowTheMinimumAreReplaced_data();
    void delaysBelowTheMinimumAreReplaced();
    void badFilesEndCleanly_data();
    void badFilesEndCleanly();
    void emptiedFrameListStopsTheTimer();
    void setImageWritesThePrivateCopy();
    void recordFieldWalk_data();
    void recordFieldWalk();
    void recordWithAPathReloadsTheFile();
    void recordPathMustBeARegularSmallPicture();
    void truncatedRecordFailsCleanly();
    void offsetIsNotSavedButCopied();
    void setOffsetKeepsTheRectangleInStep();
    void copyOfAnAnimationStartsAtFrameZero();
    void paintDrawsThePictureAtTheOffset();
    void creationRecordAndBuilder();
    void replay_data();
    void replay();
};

namespace {

// QB_FIXTURES_DIR has to be a string literal set by the build, because it is joined to the next
// literal at compile time.
QString fixture(const char *name)
{
    return QStringLiteral(QB_FIXTURES_DIR "/content/") + QLatin1String(name);
}

QImage filled(int w, int h, QColor c)
{
    // A new QImage of a given size holds uninitialised pixels, so the fill is what makes the
    // colour checks repeatable.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(c);
    return image;
}

// The format comes from the suffix of the name, and saving under a name already in use replaces
// that file. The folder is deleted with the QTemporaryDir, so the caller must keep it alive while
// the path is still to be read.
QString writePng(const QTemporaryDir &dir, const QString &name, const QImage &image)
{
    const QString path = dir.filePath(name);
    image.save(path);
    return path;
}

// The stream keeps a pointer to the array instead of a copy. Taking a non-const reference stops
// callers from passing a temporary that would die before the stream does.
std::unique_ptr<QDataStream> reader(QByteArray &bytes)
{
    return makeCoreStream(&bytes, QIODevice::ReadOnly);
}

} // namespace

void TestPixmapItem::stillFileHasOneFrameAndNoTimer()
{
    QTemporaryDir dir;
    const QString path = writePng(dir, QStringLiteral("still.png"), filled(30, 20, Qt::red));
    CustomPixmapItem item(path);
    QCOMPARE(item.frameInfo().size(), 1);
    // One frame is not enough to play, so the item stays still although the constructor starts
    // files with several frames by itself.
    QVERIFY(!item.canPlay());
    QVERIFY(!item.isPlaying());
    QCOMPARE(item.filePath(), path);
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 30, 20));
    QCOMPARE(item.flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                               | QGraphicsItem::ItemSendsGeometryChanges
                               | QGraphicsItem::ItemSendsScenePositionChanges);
}

void TestPixmapItem::animationStepsWithItsOwnDelays()
{
    CustomPixmapItem item(fixture("anim3.gif"));
    QCOMPARE(item.frameInfo().size(), 3);
    QCOMPARE(item.frameInfo().at(0).delay(), 100);
    QCOMPARE(item.frameInfo().at(1).delay(), 200);
    QCOMPARE(item.frameInfo().at(2).delay(), 300);
    // No scene and no call to play() is needed here: building the item from a file with several
    // frames already starts it.
    QVERIFY(item.isPlaying());
    QCOMPARE(item.frameInterval(), 100);
    QCOMPARE(item.image().pixelColor(0, 0), QColor(255, 0, 0));
    // Both lists begin with what the first tick shows, which is frame 1, since frame 0 is up
    // already. The third entry is the wrap: for i = 2 the index is (2 + 1) % 3 = 0, so red and 100
    // ms come back.
    const QList<QColor> colours{QColor(0, 170, 0), QColor(0, 0, 255), QColor(255, 0, 0), QColor(0, 170, 0)};
    const QList<int> intervals{200, 300, 100, 200};
    for (int i = 0; i < colours.size(); ++i) {
        // The timer is single-shot; stepping by hand shows what each tick does.
        QMetaObject::invokeMethod(&item, "loadNextFrame");
        QCOMPARE(item.currentFrame(), (i + 1) % 3);
        QCOMPARE(item.image().pixelColor(0, 0), colours.at(i));
        QCOMPARE(item.frameInterval(), intervals.at(i));
        QVERIFY(item.isPlaying());
    }
}

void TestPixmapItem::playWhileRunningResetsTheIndexOnly()
{
    CustomPixmapItem item(fixture("anim3.gif"));
    QMetaObject::invokeMethod(&item, "loadNextFrame");
    QCOMPARE(item.currentFrame(), 1);
    item.play();
    QCOMPARE(item.currentFrame(), 0);
    // The picture stays, and the next tick shows frame 1 once.
    QCOMPARE(item.image().pixelColor(0, 0), QColor(0, 170, 0));
    // Still the delay of frame 1, which the hand-made tick set. A start from the stopped state
    // would give the 100 ms of frame 0.
    QCOMPARE(item.frameInterval(), 200);
    QMetaObject::invokeMethod(&item, "loadNextFrame");
    QCOMPARE(item.currentFrame(), 1);
}

void TestPixmapItem::sceneStartsAndStopsTheAnimation()
{
    PageFixture page;
    auto *item = new CustomPixmapItem(fixture("anim3.gif"), page.page->parentItem());
    QVERIFY(item->isPlaying());
    // QGraphicsScene::removeItem passes ownership to the caller. The item belongs to the tree
    // again only once setParentItem below puts it back.
    page.page->removeItem(item);
    QVERIFY(!item->isPlaying());
    // Moves the index to 1 while the item is outside the scene, so the later check can tell a
    // restart from a resume. A tick leaves the animation running, hence the stop() after it, which
    // keeps the index.
    QMetaObject::invokeMethod(item, "loadNextFrame");
    item->stop();
    QCOMPARE(item->currentFrame(), 1);
    item->setParentItem(page.page->parentItem());
    QVERIFY(item->isPlaying());
    // Coming back into a scene is a full start: the index goes from 1 to 0 and the interval is
    // that of frame 0.
    QCOMPARE(item->currentFrame(), 0);
    QCOMPARE(item->frameInterval(), 100);
    // Hiding is how a page removes an item: the animation goes on.
    item->setVisible(false);
    QVERIFY(item->isPlaying());

    // A real tick under the event loop.
    QTRY_COMPARE_WITH_TIMEOUT(item->currentFrame(), 1, 2000);
}

// The limit lies between the 19 ms and 20 ms rows: 19 is replaced by 100, while 20 is kept as it
// is. Negative and zero delays fall under the same rule.
void TestPixmapItem::delaysBelowTheMinimumAreReplaced_data()
{
    QTest::addColumn<int>("readerDelay");
    QTest::addColumn<int>("shown");
    QTest::newRow("unknown") << -1 << 100;
    QTest::newRow("zero") << 0 << 100;
    QTest::newRow("19 ms") << 19 << 100;
    QTest::newRow("20 ms") << 20 << 20;
    QTest::newRow("300 ms") << 300 << 300;
}

void TestPixmapItem::delaysBelowTheMinimumAreReplaced()
{
    QFETCH(int, readerDelay);
    QFETCH(int, shown);
    // The rule is checked twice, first in the static function alone and then as the interval that
    // play() really sets.
    QCOMPARE(CustomPixmapItem::frameDelay(readerDelay), shown);
    CustomPixmapItem item(QPixmap::fromImage(filled(4, 4, Qt::red)));
    // Two frames are given because an item with a single frame cannot play. Both have the same
    // delay, so the interval does not depend on which one is current.
    item.setFrameInfo(
        {QFrameInfo(filled(4, 4, Qt::red), readerDelay), QFrameInfo(filled(4, 4, Qt::blue), readerDelay)});
    item.play();
    QCOMPARE(item.frameInterval(), shown);
}

void TestPixmapItem::badFilesEndCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("minFrames");
    QTest::addColumn<int>("maxFrames");
    QFile whole(fixture("anim3.gif"));
    // A failed check in a data function returns early, so a missing fixture is reported here and
    // no rows are built from empty bytes.
    QVERIFY(whole.open(QIODevice::ReadOnly));
    const QByteArray gif = whole.readAll();
    QFile cut(fixture("anim3_truncated.gif"));
    QVERIFY(cut.open(QIODevice::ReadOnly));
    // Qt shows a frame whose data was cut as far as it got.
    QTest::newRow("truncated in the last frame") << cut.readAll() << 2 << 3;
    QByteArray corrupt = gif;
    // Overwrites every seventh byte from offset 60 on, so the start of the file, with its
    // signature and size, is still readable and the decoder gets into the damaged part.
    for (int i = 60; i < corrupt.size(); i += 7)
        corrupt[i] = char(0xff);
    // How many frames a decoder saves from damaged data is not fixed, so the row asks only that
    // loading ends and gives no more than the three frames of the whole file.
    QTest::newRow("corrupt") << corrupt << 0 << 3;
    // The first 13 bytes of a GIF are the 6-byte signature and the 7-byte screen descriptor, so
    // the type is recognised but no frame follows.
    QTest::newRow("header only") << gif.left(13) << 0 << 0;
    QTest::newRow("not a picture") << QByteArray("hello, this is text") << 0 << 0;
    QTest::newRow("empty") << QByteArray() << 0 << 0;
}

void TestPixmapItem::badFilesEndCleanly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, minFrames);
    QFETCH(int, maxFrames);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.gif"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // Closing flushes the bytes to disk; the item opens the file by its path and would otherwise
    // find it short.
    f.close();
    CustomPixmapItem item(path);
    QVERIFY(item.frameInfo().size() >= minFrames);
    QVERIFY(item.frameInfo().size() <= maxFrames);
    // The path is kept even when no frame could be loaded.
    QCOMPARE(item.filePath(), path);
    // Ties playing to the frame count actually loaded, so it holds for every row: none or one
    // means still, two or more means running.
    QCOMPARE(item.isPlaying(), item.frameInfo().size() > 1);

    QVector<QFrameInfo> zero;
    loadImageFrames(fixture("anim_zero_delay.gif"), zero);
    // The loader must deliver both frames, because with fewer the item would not start and the
    // interval below would prove nothing about a zero delay.
    QCOMPARE(zero.size(), 2);
    CustomPixmapItem spinning(fixture("anim_zero_delay.gif"));
    QCOMPARE(spinning.frameInterval(), CustomPixmapItem::FallbackFrameDelay);
}

void TestPixmapItem::emptiedFrameListStopsTheTimer()
{
    CustomPixmapItem item(fixture("anim3.gif"));
    QVERIFY(item.isPlaying());
    item.setFrameInfo({});
    // A tick that finds no frames must end the animation without indexing into the list. The
    // picture stays the red frame 0 that was up before.
    QMetaObject::invokeMethod(&item, "loadNextFrame");
    QVERIFY(!item.isPlaying());
    QCOMPARE(item.image().pixelColor(0, 0), QColor(255, 0, 0));
}

void TestPixmapItem::setImageWritesThePrivateCopy()
{
    CustomPixmapItem item;
    item.setImage(filled(12, 8, Qt::blue));
    // The file is named after the item id. QUuid::toString() puts braces around the id, which is
    // why the name is checked for one further down.
    const QString expected = CoreTempDir::filePath(item.id().toString() + QStringLiteral(".png"));
    QCOMPARE(item.filePath(), expected);
    QVERIFY(expected.contains(QLatin1Char('{')));
    QVERIFY(QFileInfo(expected).isFile());
    QVERIFY(CustomPixmapItem::isPrivateCopy(item.filePath()));
    QCOMPARE(QImage(expected).pixelColor(3, 3), QColor(Qt::blue));
    QCOMPARE(item.boundingRect(), QRectF(0, 0, 12, 8));

    // The pixmap form does the same; the pixmap constructor writes nothing.
    CustomPixmapItem fromPixmap(QPixmap::fromImage(filled(5, 5, Qt::green)));
    QVERIFY(fromPixmap.filePath().isEmpty());
    fromPixmap.setPixmap(QPixmap::fromImage(filled(6, 6, Qt::green)));
    QVERIFY(CustomPixmapItem::isPrivateCopy(fromPixmap.filePath()));

    // A picture the folder cannot take (no format writes a null image).
    CustomPixmapItem nothing;
    nothing.setImage(QImage());
    // The path is set only when the copy was written, so an empty path means that there is no file
    // to refer to.
    QVERIFY(nothing.filePath().isEmpty());
}

void TestPixmapItem::recordFieldWalk_data()
{
    QTest::addColumn<int>("source");
    // True when the record must carry the pixels itself. A private copy counts as having no path,
    // so only a picture from the user's own file is saved by path.
    QTest::addColumn<bool>("imageWritten");
    QTest::newRow("pixmap constructor, no path") << 0 << true;
    QTest::newRow("private copy") << 1 << true;
    QTest::newRow("image file") << 2 << false;
}

void TestPixmapItem::recordFieldWalk()
{
    QFETCH(int, source);
    QFETCH(bool, imageWritten);
    QTemporaryDir dir;
    const QString file = writePng(dir, QStringLiteral("pic.png"), filled(9, 7, Qt::red));
    std::unique_ptr<CustomPixmapItem> item;
    if (source == 0) {
        item.reset(new CustomPixmapItem(QPixmap::fromImage(filled(9, 7, Qt::red))));
    } else if (source == 1) {
        item.reset(new CustomPixmapItem);
        item->setImage(filled(9, 7, Qt::red));
    } else {
        item.reset(new CustomPixmapItem(file));
    }
    item->setZValue(2.5);
    item->setPos(11, 12);
    item->setTransform(QTransform().rotate(90));
    item->setOffset(QPointF(-3, -4));
    auto *effect = new QGraphicsOpacityEffect;
    effect->setOpacity(0.25);
    // The item takes ownership of the effect, so it is not deleted here.
    item->setGraphicsEffect(effect);

    // Kept in a named variable because the stream reads from it until the end of the walk.
    QByteArray bytes = RecordBytes::write(item.get());
    auto s = reader(bytes);
    qint32 type = 0;
    QUuid id;
    QString path;
    double z = 0;
    QPointF pos;
    QTransform transform;
    *s >> type >> id >> path >> z >> pos >> transform;
    QCOMPARE(type, qint32(CustomItemTypePixmap));
    QCOMPARE(id, item->id());
    QCOMPARE(path, imageWritten ? QString() : file);
    QCOMPARE(z, 2.5);
    QCOMPARE(pos, QPointF(11, 12));
    QCOMPARE(transform, QTransform().rotate(90));
    // The image field exists only when the path is empty. Reading it in the other case would eat
    // the bytes of the effect that comes next.
    if (imageWritten) {
        QImage image;
        *s >> image;
        QCOMPARE(image.size(), QSize(9, 7));
        QCOMPARE(image.pixelColor(4, 4), QColor(Qt::red));
    }
    // The read effect is not attached to an item, so the test deletes it itself.
    QGraphicsEffect *read = nullptr;
    readGraphicsEffectField(*s, read);
    QVERIFY(read);
    delete read;
    QCOMPARE(s->status(), QDataStream::Ok);
    // With the status still good, being at the end shows that the walk covered every field; a
    // field added to the record makes this fail.
    QVERIFY(s->atEnd());

    QGraphicsRectItem root;
    QDataStream::Status status;
    auto *back = static_cast<CustomPixmapItem *>(RecordBytes::read(RecordBytes::write(item.get()), &root, &status));
    QVERIFY(back);
    QCOMPARE(back->id(), item->id());
    QCOMPARE(back->image().size(), QSize(9, 7));
    QCOMPARE(back->zValue(), 2.5);
    QCOMPARE(back->transform(), QTransform().rotate(90));
    QVERIFY(back->graphicsEffect());
    // The offset is not part of the record.
    QCOMPARE(back->offset(), QPointF());
    // The picture sits at the origin again, although the saved item had its offset at (-3, -4).
    QCOMPARE(back->boundingRect(), QRectF(0, 0, 9, 7));
}

void TestPixmapItem::recordWithAPathReloadsTheFile()
{
    QTemporaryDir dir;
    const QString file = writePng(dir, QStringLiteral("changing.png"), filled(5, 5, Qt::red));
    CustomPixmapItem item(file);
    // Holds the path but no pixels, as the item came from a file. The picture is therefore read
    // from disk when the record is loaded.
    const QByteArray bytes = RecordBytes::write(&item);
    // The file changes after the save: the record brings the new content.
    writePng(dir, QStringLiteral("changing.png"), filled(6, 6, Qt::blue));
    QGraphicsRectItem root;
    QDataStream::Status status;
    auto *back = static_cast<CustomPixmapItem *>(RecordBytes::read(bytes, &root, &status));
    QVERIFY(back);
    QCOMPARE(back->filePath(), file);
    QCOMPARE(back->image().pixelColor(1, 1), QColor(Qt::blue));
}

void TestPixmapItem::recordPathMustBeARegularSmallPicture()
{
    QTemporaryDir dir;
    const QString file = writePng(dir, QStringLiteral("pic.png"), filled(5, 5, Qt::red));
    // A picture whose header claims more pixels than the cap.
    QImage huge(10, 10, QImage::Format_Mono);
    huge.fill(0);
    QByteArray png;
    {
        QBuffer b(&png);
        b.open(QIODevice::WriteOnly);
        huge.save(&b, "PNG");
    }
    // IHDR width and height sit at bytes 16 and 20.
    png.replace(16, 4, QByteArray::fromHex("00010000"));
    png.replace(20, 4, QByteArray::fromHex("00010000"));
    const QString large = dir.filePath(QStringLiteral("large.png"));
    QFile f(large);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(png);
    f.close();

    // A folder, a file with the oversized header, and a path with nothing behind it.
    const QStringList paths{dir.path(), large, dir.filePath(QStringLiteral("missing.png"))};
    for (const QString &path : paths) {
        QByteArray bytes;
        {
            auto s = makeCoreStream(&bytes, QIODevice::WriteOnly);
            *s << qint32(CustomItemTypePixmap) << QUuid::createUuid() << path << 0.0 << QPointF(1, 2) << QTransform()
               << false;
        }
        QGraphicsRectItem root;
        QDataStream::Status status;
        auto *back = static_cast<CustomPixmapItem *>(RecordBytes::read(bytes, &root, &status));
        // A path that cannot be used does not fail the record. The item is still built with its
        // position, only without picture and frames, so the rest of a document can load.
        QVERIFY2(back, qPrintable(path));
        QVERIFY(back->image().isNull());
        QVERIFY(back->frameInfo().isEmpty());
        QCOMPARE(back->pos(), QPointF(1, 2));
    }
    // Shows that an ordinary file from the same folder does load, so the empty pictures above come
    // from the paths themselves.
    QVERIFY(!CustomPixmapItem(file).image().isNull());

    // A picture inside the record with a too large header is corrupt.
    QByteArray bytes;
    {
        // The empty path makes the reader expect an image field. QDataStream stores a QImage as a
        // qint32 that is 1 for a non-null image, followed by plain PNG data, hence the raw write
        // without a length in front.
        auto s = makeCoreStream(&bytes, QIODevice::WriteOnly);
        *s << qint32(CustomItemTypePixmap) << QUuid::createUuid() << QString() << 0.0 << QPointF() << QTransform()
           << qint32(1);
        s->writeRawData(png.constData(), png.size());
        *s << false;
    }
    QGraphicsRectItem root;
    QDataStream::Status status;
    // Unlike a bad path, a bad picture inside the record fails the whole read, since the fields
    // after it can no longer be found.
    QVERIFY(!RecordBytes::read(bytes, &root, &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
}

void TestPixmapItem::truncatedRecordFailsCleanly()
{
    CustomPixmapItem item(QPixmap::fromImage(filled(9, 7, Qt::red)));
    const QByteArray whole = RecordBytes::write(&item);
    QGraphicsRectItem root;
    // The first 4 bytes are the item type, so each cut from there on has a complete type and
    // breaks off in the fields of the picture item.
    for (int size = 4; size < whole.size(); ++size) {
        QDataStream::Status status;
        QVERIFY2(!RecordBytes::read(whole.left(size), &root, &status), qPrintable(QString::number(size)));
        QVERIFY(status != QDataStream::Ok);
    }
    // None of the failed reads may leave a half-built item under the root.
    QCOMPARE(root.childItems().size(), 0);
}

void TestPixmapItem::offsetIsNotSavedButCopied()
{
    CustomPixmapItem item(QPixmap::fromImage(filled(10, 10, Qt::red)));
    item.setOffset(QPointF(-10, -10));
    item.lock(true);
    item.setLink(QStringLiteral("https://example.org"));
    CustomPixmapItem copy(item);
    QCOMPARE(copy.offset(), QPointF(-10, -10));
    // The copied offset moves the 10 by 10 picture so that it ends at the origin, from -10 to 0 on
    // both axes.
    QCOMPARE(copy.boundingRect(), QRectF(-10, -10, 10, 10));
    QVERIFY(copy.locked());
    QCOMPARE(copy.link(), QStringLiteral("https://example.org"));
    // Ids must differ because items are looked up by them and the private PNG is named after them.
    QVERIFY(copy.id() != item.id());
    QCOMPARE(copy.flags(), item.flags());
}

void TestPixmapItem::setOffsetKeepsTheRectangleInStep()
{
    CustomPixmapItem item(QPixmap::fromImage(filled(10, 6, Qt::red)));
    item.setOffset(QPointF(-4, 2));
    QCOMPARE(item.boundingRect(), QRectF(-4, 2, 10, 6));
    // A shift of 1e-13 is within the tolerance of QPointF's fuzzy comparison, so it counts as the
    // same offset.
    item.setOffset(QPointF(-4 + 1e-13, 2));
    QCOMPARE(item.offset(), QPointF(-4, 2));
}

void TestPixmapItem::copyOfAnAnimationStartsAtFrameZero()
{
    CustomPixmapItem item(fixture("anim3.gif"));
    QMetaObject::invokeMethod(&item, "loadNextFrame");
    QMetaObject::invokeMethod(&item, "loadNextFrame");
    CustomPixmapItem copy(item);
    QVERIFY(copy.isPlaying());
    QCOMPARE(copy.currentFrame(), 0);
    // It first shows what the original showed.
    QCOMPARE(copy.image().pixelColor(0, 0), QColor(0, 0, 255));
    QMetaObject::invokeMethod(&copy, "loadNextFrame");
    // The index was 0, so the first tick goes to frame 1, green. The copy goes from blue straight
    // to green, and red appears only after the cycle wraps.
    QCOMPARE(copy.image().pixelColor(0, 0), QColor(0, 170, 0));
}

void TestPixmapItem::paintDrawsThePictureAtTheOffset()
{
    PageFixture page;
    auto *item = new CustomPixmapItem(QPixmap::fromImage(filled(20, 10, Qt::red)), page.page->parentItem());
    item->setPos(100, 100);
    item->setOffset(QPointF(-20, -10));
    QImage image(200, 200, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        // Source and target are the same size, so a pixel of the image has the same coordinates as
        // the point on the page.
        page.page->render(&painter, QRectF(0, 0, 200, 200), QRectF(0, 0, 200, 200));
    }
    // Position (100, 100) plus offset (-20, -10) puts the 20 by 10 picture at x 80 to 100 and y 90
    // to 100. The point (85, 95) is inside, (105, 105) would be red only if the offset were
    // ignored, and (75, 95) lies just left of it.
    QCOMPARE(image.pixelColor(85, 95), QColor(Qt::red));
    QCOMPARE(image.pixelColor(105, 105), QColor(Qt::white));
    QCOMPARE(image.pixelColor(75, 95), QColor(Qt::white));
}

void TestPixmapItem::creationRecordAndBuilder()
{
    CustomPixmapItem item;
    item.setImage(filled(3, 2, Qt::green));
    item.setPos(4, 5);
    item.setZValue(1);
    // Written out by hand so that a change in field order or type shows up. The order differs from
    // the saved record: position comes before z, and there is no transform.
    QByteArray expected;
    {
        auto s = makeCoreStream(&expected, QIODevice::WriteOnly);
        // The private copy is no path a record can keep.
        *s << qint32(RecordOpCreateItem) << qint32(CustomItemTypePixmap) << item.id() << QPointF(4, 5) << 1.0
           << QString() << item.image() << false;
    }
    // Compared as hex so that a failure prints readable text instead of raw bytes.
    QCOMPARE(RecordBytes::creation(&item).toHex(), expected.toHex());

    const ItemKind *row = ItemKinds::find(CustomItemTypePixmap);
    QVERIFY(row && row->buildReplay && row->storesZ);
    QTemporaryDir dir;
    const QString file = writePng(dir, QStringLiteral("p.png"), filled(7, 3, Qt::blue));
    for (const QString &path : {QString(), file}) {
        QByteArray fields;
        {
            // The builder gets only the path and the image; type and id reach it through the
            // context. The 77 is a marker behind them that shows where reading stopped.
            auto s = makeCoreStream(&fields, QIODevice::WriteOnly);
            *s << path << filled(3, 2, Qt::green) << qint32(77);
        }
        QGraphicsRectItem root;
        QMap<QUuid, CustomAbstractItem *> items;
        PlayerBuildContext context;
        context.parent = &root;
        context.type = CustomItemTypePixmap;
        context.id = QUuid::createUuid();
        context.items = &items;
        auto s = reader(fields);
        auto *built = static_cast<CustomPixmapItem *>(row->buildReplay(*s, context));
        QVERIFY(built);
        QCOMPARE(built->parentItem(), &root);
        // With a usable path the 7 by 3 file wins over the 3 by 2 image in the stream.
        QCOMPARE(built->image().size(), path.isEmpty() ? QSize(3, 2) : QSize(7, 3));
        qint32 next = 0;
        *s >> next;
        // The image must be read from the stream even when the file is used. If it were skipped,
        // the marker would not come next and later fields would be read from the wrong place.
        QCOMPARE(next, 77);
    }
}

void TestPixmapItem::replay_data()
{
    QTest::addColumn<bool>("fromFile");
    QTest::newRow("image, private copy") << false;
    QTest::newRow("image file") << true;
}

void TestPixmapItem::replay()
{
    QFETCH(bool, fromFile);
    QTemporaryDir dir;
    QImage picture(60, 40, QImage::Format_ARGB32);
    picture.fill(QColor(200, 30, 30));
    // Draws a blue diagonal so that a shifted or mirrored picture differs from the original, which
    // plain red would hide. At x = 59 the row is 59 * 40 / 60 = 39, the last one, so no pixel
    // falls outside.
    for (int x = 0; x < 60; ++x)
        picture.setPixelColor(x, x * 40 / 60, QColor(0, 0, 200));
    ReplayRig rig;
    CustomPixmapItem *item = nullptr;
    if (fromFile) {
        item = new CustomPixmapItem(writePng(dir, QStringLiteral("r.png"), picture), rig.page->parentItem());
    } else {
        item = new CustomPixmapItem(rig.page->parentItem());
        item->setImage(picture);
    }
    // Placed before the creation is recorded, so the creation holds (150, 100) and the end
    // position has to come from the recorded move.
    item->setPos(150, 100);
    rig.recorder()->createItem(item);
    rig.move(item, QPointF(220, 140));
    QCOMPARE(rig.replayAndCompare(), 0);
    // Found by the id of the original, so the id has to survive recording and replay.
    auto *replayed = static_cast<CustomPixmapItem *>(rig.replayed(item->id()));
    QVERIFY(replayed);
    QCOMPARE(replayed->type(), int(CustomItemTypePixmap));
    QCOMPARE(replayed->image().size(), QSize(60, 40));
    QCOMPARE(replayed->pos(), QPointF(220, 140));
}

// Supplies main() with the application object that QPixmap needs. The moc include after it is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(TestPixmapItem)
#include "tst_pixmapitem.moc"
