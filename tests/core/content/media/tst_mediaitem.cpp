// Over 800 lines: every case drives one media item, sharing this program's page and playback helpers.
// The media item: audio or video by suffix, the first-frame snapshot, the
// play icon's mouse and touch rules, audio toggling and its animation, the
// embedded video window following the item, the page's media calls, and its
// record, copy, creation record and replay.
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "records/itemkinds.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "content/media/custommediaitem.h"
#include "content/media/custompixmapitem.h"
#include "content/media/ui_mediatool.h"
#include "content/customproxywidget.h"
#include "content/media/mediatool.h"
#include "content/media/videoplayer.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "platform/corerandom.h"
#include "platform/snapshotrunner.h"
#include "records/itemrecord.h"
#include "mediafiles.h"
#include "livecopybuild.h"
#include "pagefixture.h"
#include "recordbytes.h"
#include "replayrig.h"
#include "scenepointer.h"

#include <QSignalSpy>
#include <QToolButton>
#include <QUndoStack>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <phonon/MediaObject>

namespace {

// How long a medium may take to change its state on a loaded machine; every
// wait ends as soon as the state is there.
constexpr int MediaWaitMs = 30000;

// A fixed id, so that the expected record bytes can be written down; a generated id would differ
// in each run.
const QUuid ItemId(QStringLiteral("{6b2c3d4e-5f60-7182-93a4-b5c6d7e8f901}"));

// The resource names count from 1 and the index from 0: index 0 loads audio1.png and index 6 loads
// audio7.png. A name that does not exist gives a null image.
QImage audioFrame(int i)
{
    return QImage(QStringLiteral(":/audio%1.png").arg(i + 1));
}

// The format is fixed because two QImages of different formats compare unequal even when they show
// the same colours.
QImage filled(const QSize &size, const QColor &colour)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

// A page shown in a view, with one media item at (100, 80).
struct ShownItem
{
    // Declared before the view, so the view is destroyed first and never outlives the page it
    // shows.
    PageFixture fixture;
    View view;
    // Not owned here: the item is a child of the page's parent item, which deletes it.
    CustomMediaItem *item = nullptr;

    explicit ShownItem(const QString &file)
    {
        view.setFrameShape(QFrame::NoFrame);
        view.resize(800, 600);
        view.setWorkspace(fixture.page);
        item = new CustomMediaItem(fixture.page->parentItem());
        // With false the file is set without starting the snapshot program. Tests that want a
        // frame call setMediaFile again with true.
        item->setMediaFile(file, false);
        item->setPos(100, 80);
        item->setPosBeforeMoved(item->pos());
    }
    // Takes the page out of the view while both still exist, before the members are destroyed.
    ~ShownItem() { view.setWorkspace(nullptr); }

    QPointF scene(const QPointF &itemPos) const { return item->mapToScene(itemPos); }
    QPointF icon() const { return scene(item->playRect().center()); }
    // Presses and releases at one point with no move in between, so the item can take it for a tap
    // rather than a drag.
    void click(const QPointF &scenePos, bool touch = false)
    {
        ScenePointer pointer(item, touch);
        pointer.press(scenePos);
        pointer.release(scenePos);
    }
};

// False also before the first play, when the item has no media object yet, and while the medium is
// still loading.
bool playing(const CustomMediaItem &item)
{
    return item.mediaObject() && item.mediaObject()->state() == Phonon::PlayingState;
}

// Whether the states a spy on a medium's stateChanged recorded went to
// playing and ended stopped. A stop from playing passes through paused.
bool playedThenStopped(const QSignalSpy &states)
{
    // Remembers whether playing was seen anywhere in the list, since the last entry alone cannot
    // tell. Playing, paused, stopped gives true; a lone stopped gives false.
    bool played = false;
    for (const QList<QVariant> &change : states)
        played = played || change.at(0).value<Phonon::State>() == Phonon::PlayingState;
    // last() is reached only when played is true, so the list then has at least one entry.
    return played && states.last().at(0).value<Phonon::State>() == Phonon::StoppedState;
}

} // namespace

// The tests share the media files that initTestCase writes once, and the application-wide snapshot
// runner and random generator. Where a clip could not be made, tests that need real frames are
// skipped; those that only need a player window use a path like /m/film.avi, because the window is
// created before the medium is known to work.
class TestMediaItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void newItemIsEmpty();
    void audioOrVideoBySuffix_data();
    void audioOrVideoBySuffix();
    void snapshotFitsTheBox_data();
    void snapshotFitsTheBox();
    void firstFrameArrivesForTheLatestRequester();
    void paintsTheSnapshotAndTheIcon();
    void iconPressPlaysAtTheRelease_data();
    void iconPressPlaysAtTheRelease();
    void dragOffTheIconMovesAndDoesNotPlay_data();
    void dragOffTheIconMovesAndDoesNotPlay();
    void lockedItemIsOnlySelected_data();
    void lockedItemIsOnlySelected();
    void audioTapTogglesOnceAndTheNextClickToggles();
    void audioFramesComeFromTheRandomGenerator();
    void audioPlaysToTheEndAndRewinds();
    void undecodableMediaKeepThePlaceholder_data();
    void undecodableMediaKeepThePlaceholder();
    void videoWindowFollowsRotationAndScale();
    void videoWindowFollowsItsGroup();
    void cameraButtonInsertsTheShownFrame();
    void hidingStops();
    void hidingWhileStartingStops_data();
    void hidingWhileStartingStops();
    void pageStopsVideosAndAnnotationHidesControllers();
    void playVideoSignalReachesThePage();
    void erasersLeaveItAlone();
    void recordBytes();
    void recordRoundTripStartsNoSnapshot_data();
    void recordRoundTripStartsNoSnapshot();
    void badRecordsFailCleanly_data();
    void badRecordsFailCleanly();
    void fuzzCorpusHoldsRealRecords_data();
    void fuzzCorpusHoldsRealRecords();
    void copyKeepsFileAndPicture();
    void creationRecordHasNoFields();
    void builderCopiesTheLivePicture();
    void replayCopiesTheLiveItem();

private:
    // Deletes the directory and the generated media when the test object goes.
    QTemporaryDir m_dir;
    QString m_wav;
    // Short enough to reach its end by itself during a test.
    QString m_shortWav;
    // Empty when the clip could not be made, so tests must check it before they rely on decoded
    // video.
    QString m_clip;
};

void TestMediaItem::initTestCase()
{
    // Tests play sound on machines without any: gstreamer's fake sink.
    qputenv("PHONON_GST_AUDIOSINK", "fake");
    // QSignalSpy can store the arguments of stateChanged only if their type is registered.
    qRegisterMetaType<Phonon::State>();
    QVERIFY(m_dir.isValid());
    // The media the tests stop themselves outlast the longest wait, so none
    // ends on its own while a loaded machine starts the others.
    m_wav = m_dir.filePath(QStringLiteral("tone 60s.wav"));
    // 60 seconds, twice MediaWaitMs.
    QVERIFY(MediaFiles::writeWav(m_wav, 60000));
    // The capital suffix also sends a real file through the check of suffixes that ignores case.
    m_shortWav = m_dir.filePath(QStringLiteral("tone.WAV"));
    QVERIFY(MediaFiles::writeWav(m_shortWav, 300));
    // The name starts with a dash and contains a space, so a program given the bare name would
    // take it for an option, and an unquoted command line would split it.
    const QString clip = m_dir.filePath(QStringLiteral("-class clip.avi"));
    // A failure here is no test failure; it only leaves m_clip empty.
    if (MediaFiles::makeClip(clip, 60, 5))
        m_clip = clip;
}

// QtTest runs this before each test function and again for each data row. It puts the shared
// generator back, because several tests seed it.
void TestMediaItem::init()
{
    CoreRandom::reset();
    // No snapshot run of an earlier test goes on into this one.
    QTRY_VERIFY_WITH_TIMEOUT(!SnapshotRunner::instance()->isRunning(), 30000);
}

void TestMediaItem::newItemIsEmpty()
{
    // Stands on no page and in no scene, so construction must not depend on either.
    CustomMediaItem item;
    QCOMPARE(item.type(), int(CustomItemTypeMedia));
    // The number is written out because it is stored in records. The byte tests use the enum name
    // on both sides and would not notice if its value changed. It is QGraphicsItem::UserType,
    // 0x10000, plus 26.
    QCOMPARE(int(item.type()), 0x1001A);
    // The two "sends" flags matter to the embedded window: without them Qt does not report the
    // item's own changes of position and transform, or changes of scene position caused by a
    // parent.
    QCOMPARE(item.flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                               | QGraphicsItem::ItemSendsGeometryChanges
                               | QGraphicsItem::ItemSendsScenePositionChanges);
    QCOMPARE(item.cacheMode(), QGraphicsItem::NoCache);
    QVERIFY(item.showsPlayIcon());
    QVERIFY(!item.isAudio());
    QVERIFY(item.snapshot().isNull());
    QCOMPARE(item.boundingRect(), QRectF());
    // The player parts are made at the first play, so code that uses these getters has to expect
    // null until then.
    QVERIFY(!item.mediaObject());
    QVERIFY(!item.audioOutput());
    QVERIFY(!item.videoPlayer());
    QVERIFY(!item.proxy());
}

void TestMediaItem::audioOrVideoBySuffix_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("audio");
    QTest::newRow("MP3 in capitals") << QStringLiteral("/m/song.MP3") << true;
    QTest::newRow("wav") << QStringLiteral("/m/a b.wav") << true;
    QTest::newRow("Wma mixed case") << QStringLiteral("/m/c.Wma") << true;
    QTest::newRow("avi") << QStringLiteral("/m/film.avi") << false;
    QTest::newRow("MP4 in capitals") << QStringLiteral("/m/film.MP4") << false;
    // Whatever is not recognised as audio counts as video, even a name without a suffix.
    QTest::newRow("no suffix") << QStringLiteral("/m/film") << false;
}

void TestMediaItem::audioOrVideoBySuffix()
{
    QFETCH(QString, file);
    QFETCH(bool, audio);
    CustomMediaItem item;
    item.setMediaFile(file, false);
    QCOMPARE(item.mediaFile(), file);
    QCOMPARE(item.isAudio(), audio);
    if (audio) {
        // Audio shows its first animation frame as its picture, and the bounding rectangle takes
        // that picture's size.
        QCOMPARE(item.snapshot(), audioFrame(0));
        QCOMPARE(item.boundingRect(), QRectF(QPointF(0, 0), QSizeF(audioFrame(0).size())));
    } else {
        // The black placeholder until a frame arrives.
        QCOMPARE(item.snapshot(), filled(QSize(320, 240), QColor(0, 0, 0)));
        QCOMPARE(item.boundingRect(), QRectF(0, 0, 320, 240));
    }
    // Without the snapshot flag no program runs.
    QVERIFY(!SnapshotRunner::instance()->isRunning());
}

// The frame is scaled by the smaller of 400 / width and 300 / height, which keeps its proportions.
// For 800 x 450 the factors are 0.5 and 0.67, so 0.5 gives 400 x 225. For 300 x 600 the height
// decides: 0.5 gives 150 x 300.
void TestMediaItem::snapshotFitsTheBox_data()
{
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QSize>("shown");
    QTest::newRow("wide") << QSize(800, 450) << QSize(400, 225);
    // Here the factors are 2 and 3. The smaller is still above 1, so the frame grows to 400 x 200.
    QTest::newRow("small, scaled up") << QSize(200, 100) << QSize(400, 200);
    QTest::newRow("4:3") << QSize(320, 240) << QSize(400, 300);
    QTest::newRow("tall") << QSize(300, 600) << QSize(150, 300);
}

void TestMediaItem::snapshotFitsTheBox()
{
    QFETCH(QSize, frame);
    QFETCH(QSize, shown);
    QCOMPARE(CustomMediaItem::fittedSnapshotSize(frame), shown);
}

void TestMediaItem::firstFrameArrivesForTheLatestRequester()
{
    if (m_clip.isEmpty())
        QSKIP("ffmpeg cannot make the test clip");
    if (SnapshotRunner::instance()->findProgram().isEmpty())
        QSKIP("no snapshot program");
    const QString cwd = QDir::currentPath();
    ShownItem first(m_clip);
    // The run has started by the time this returns, which the next check needs, but the frame
    // arrives only through the event loop. Until then the item keeps its placeholder.
    first.item->setMediaFile(m_clip, true);
    QVERIFY(SnapshotRunner::instance()->isRunning());
    QCOMPARE(first.item->snapshot().size(), QSize(320, 240));

    // A second video while the program runs keeps its black picture.
    auto *second = new CustomMediaItem(first.fixture.page->parentItem());
    // Debug output of the category has to be on, because ignoreMessage fails the test when the
    // expected message does not come.
    QLoggingCategory::setFilterRules(QStringLiteral("core.debug=true"));
    QTest::ignoreMessage(QtDebugMsg, "Mplayer is running for snapshots already");
    second->setMediaFile(m_clip, true);
    // Clears the filter again, so later tests do not print the category's debug messages.
    QLoggingCategory::setFilterRules(QString());

    // The wait runs the event loop, in which the program's result is delivered. A 4:3 frame fills
    // the 400 x 300 box exactly.
    QTRY_COMPARE_WITH_TIMEOUT(first.item->snapshot().size(), QSize(400, 300), 30000);
    QCOMPARE(first.item->boundingRect(), QRectF(0, 0, 400, 300));
    // The test pattern's first frame is not black.
    QVERIFY(first.item->snapshot() != filled(QSize(400, 300), QColor(0, 0, 0)));
    // Checked after the first run has ended: the second request was dropped, not queued.
    QCOMPARE(second->snapshot(), filled(QSize(320, 240), QColor(0, 0, 0)));
    // The run must leave the working directory of the whole process as it found it.
    QCOMPARE(QDir::currentPath(), cwd);
}

void TestMediaItem::paintsTheSnapshotAndTheIcon()
{
    ShownItem shown(QStringLiteral("/m/film.avi"));
    shown.item->setSnapshot(filled(QSize(200, 160), QColor(200, 0, 0)));
    // The 64 x 64 icon is centred on the picture: (200 - 64) / 2 = 68 and (160 - 64) / 2 = 48.
    QCOMPARE(shown.item->playRect(), QRectF(68, 48, 64, 64));
    const QImage icon = QImage(QStringLiteral(":/mediaplay.png")).convertToFormat(QImage::Format_ARGB32);
    // An opaque pixel of the icon that is not the snapshot's red.
    QPoint probe(-1, -1);
    // The break leaves only the inner loop; the test on probe.x() ends the outer one. Full opacity
    // is required because a translucent pixel would blend with the red and match neither colour.
    for (int y = 0; y < icon.height() && probe.x() < 0; ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) == 255 && icon.pixelColor(x, y) != QColor(200, 0, 0)) {
                probe = QPoint(x, y);
                break;
            }
    QVERIFY(probe.x() >= 0);
    const QPointF onIcon = shown.scene(QPointF(68, 48) + probe);

    QImage page = renderPage(*shown.fixture.page);
    QCOMPARE(page.pixelColor(shown.scene(QPointF(5, 5)).toPoint()), QColor(200, 0, 0));
    QCOMPARE(page.pixelColor(shown.scene(QPointF(195, 155)).toPoint()), QColor(200, 0, 0));
    QCOMPARE(page.pixelColor(onIcon.toPoint()), icon.pixelColor(probe));
    // x = 205 lies 5 pixels beyond the picture's right edge, so nothing may be painted there.
    QCOMPARE(page.pixelColor(shown.scene(QPointF(205, 80)).toPoint()), QColor(Qt::transparent));

    shown.item->hidePlayIcon();
    page = renderPage(*shown.fixture.page);
    QCOMPARE(page.pixelColor(onIcon.toPoint()), QColor(200, 0, 0));

    // Audio draws no icon.
    ShownItem audio(QStringLiteral("/m/song.mp3"));
    // The same size as the video's picture above, so that the probe falls on the place where an
    // icon would be.
    audio.item->setSnapshot(filled(QSize(200, 160), QColor(200, 0, 0)));
    page = renderPage(*audio.fixture.page);
    QCOMPARE(page.pixelColor(audio.scene(QPointF(68, 48) + probe).toPoint()), QColor(200, 0, 0));
}

void TestMediaItem::iconPressPlaysAtTheRelease_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<QPointF>("moved");
    // The mouse press on the icon starts no drag; a touch press does.
    QTest::newRow("mouse") << false << QPointF(0, 0);
    QTest::newRow("touch") << true << QPointF(60, 40);
}

// A press on the icon is remembered and acted on at the release, even if the pointer moved in
// between. The mouse leaves the item where it was, while a touch also drags it by (60, 40), to
// (160, 120).
void TestMediaItem::iconPressPlaysAtTheRelease()
{
    QFETCH(bool, touch);
    QFETCH(QPointF, moved);
    ShownItem shown(m_clip.isEmpty() ? QStringLiteral("/m/film.avi") : m_clip);
    CustomMediaItem &item = *shown.item;
    // Taken before the drag, because a touch moves the item and its icon with it.
    const QPointF from = shown.icon();
    ScenePointer pointer(&item, touch);
    pointer.drag(from, from + QPointF(60, 40));
    QCOMPARE(item.pos(), QPointF(100, 80) + moved);
    // Demands only that the mouse press does not select; for touch the condition is true either
    // way.
    QVERIFY(!item.isSelected() || touch);

    // The release played the video in its embedded window.
    QVERIFY(item.mediaObject());
    QVERIFY(item.audioOutput());
    QVERIFY(item.videoPlayer());
    QVERIFY(item.proxy());
    QVERIFY(item.proxy()->isVisible());
    // The player is reached through the proxy, a child of the item. As the proxy ignores
    // transformations, the item has to pass its own scale and rotation on by hand, which
    // videoWindowFollowsRotationAndScale checks.
    QCOMPARE(item.proxy()->widget(), item.videoPlayer());
    QCOMPARE(item.proxy()->parentItem(), &item);
    QCOMPARE(item.proxy()->flags()
                 & (QGraphicsItem::ItemIgnoresTransformations | QGraphicsItem::ItemStacksBehindParent),
             QGraphicsItem::ItemIgnoresTransformations | QGraphicsItem::ItemStacksBehindParent);
    QCOMPARE(item.proxy()->pos(), QPointF(0, 0));
    QCOMPARE(item.videoPlayer()->size(), QSize(320, 240));
    QVERIFY(!item.videoPlayer()->parentWidget() || item.videoPlayer()->parentWidget()->isWindow());
    QVERIFY(item.videoPlayer()->mediaTool()->isVisible());
    QCOMPARE(item.videoPlayer()->mediaTool()->mediaObject(), item.mediaObject());
    // The controller sits centred 24 px below the item on the screen.
    const QRect inView = shown.view.mapFromScene(item.sceneBoundingRect()).boundingRect();
    const QPoint topLeft = shown.view.viewport()->mapToGlobal(inView.topLeft());
    const QPoint bottomRight = shown.view.viewport()->mapToGlobal(inView.bottomRight());
    // 457 is the width of the controller. QRect corners are inclusive, hence the + 1 when the
    // width is worked out from them. An item narrower than 457 gives a negative offset, and the
    // controller then reaches out on both sides.
    QCOMPARE(item.videoPlayer()->mediaTool()->pos(),
             QPoint(topLeft.x() + (bottomRight.x() - topLeft.x() + 1 - 457) / 2, bottomRight.y() + 24));
    // The icon is not hit while the window covers the item.
    ScenePointer again(&item, touch);
    // A second press in the same place must neither restart nor close the running video.
    again.press(shown.icon());
    again.release(shown.icon());
    QVERIFY(item.proxy()->isVisible());

    // The window may go later than the call returns, so its disappearance is waited for.
    item.stop();
    QTRY_VERIFY_WITH_TIMEOUT(!item.proxy()->isVisible(), MediaWaitMs);
}

void TestMediaItem::dragOffTheIconMovesAndDoesNotPlay_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse") << false;
    QTest::newRow("touch") << true;
}

void TestMediaItem::dragOffTheIconMovesAndDoesNotPlay()
{
    QFETCH(bool, touch);
    ShownItem shown(QStringLiteral("/m/film.avi"));
    CustomMediaItem &item = *shown.item;
    // On a 320 x 240 picture the icon covers 128 to 192 across and 88 to 152 down, so (20, 20) is
    // well outside it.
    const QPointF from = shown.scene(QPointF(20, 20));
    ScenePointer pointer(&item, touch);
    pointer.drag(from, from + QPointF(50, 30));
    QCOMPARE(item.pos(), QPointF(150, 110));
    QVERIFY(!item.videoPlayer());
    QVERIFY(!item.mediaObject());
}

void TestMediaItem::lockedItemIsOnlySelected_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("touch");
    QTest::newRow("video, mouse") << QStringLiteral("/m/film.avi") << false;
    QTest::newRow("video, touch") << QStringLiteral("/m/film.avi") << true;
    QTest::newRow("audio, mouse") << QStringLiteral("/m/song.mp3") << false;
    QTest::newRow("audio, touch") << QStringLiteral("/m/song.mp3") << true;
}

void TestMediaItem::lockedItemIsOnlySelected()
{
    QFETCH(QString, file);
    QFETCH(bool, touch);
    ShownItem shown(file);
    // Locking must hold back playing and moving but still let the click select.
    shown.item->lock(true);
    // Audio reacts to a tap anywhere on its picture and video only on the icon, so each case is
    // clicked where an unlocked item would start.
    const QPointF on = shown.item->isAudio() ? shown.scene(QPointF(10, 10)) : shown.icon();
    shown.click(on, touch);
    QVERIFY(shown.item->isSelected());
    QVERIFY(!shown.item->mediaObject());
    QVERIFY(!shown.item->isAnimating());
    QCOMPARE(shown.item->pos(), QPointF(100, 80));
}

void TestMediaItem::audioTapTogglesOnceAndTheNextClickToggles()
{
    ShownItem shown(m_wav);
    CustomMediaItem &item = *shown.item;
    QVERIFY(item.isAudio());
    const QPointF on = shown.scene(QPointF(10, 10));

    // A touch tap plays; no mouse release follows it in Qt 5.
    shown.click(on, true);
    // The animation starts with the click itself, while the medium reaches its playing state later
    // and has to be waited for.
    QVERIFY(item.isAnimating());
    QTRY_VERIFY_WITH_TIMEOUT(playing(item), MediaWaitMs);
    // The next real click still toggles: it pauses.
    shown.click(on);
    QVERIFY(!item.isAnimating());
    QTRY_COMPARE_WITH_TIMEOUT(item.mediaObject()->state(), Phonon::PausedState, MediaWaitMs);
    // And a click plays again.
    shown.click(on);
    QVERIFY(item.isAnimating());
    QTRY_VERIFY_WITH_TIMEOUT(playing(item), MediaWaitMs);
    // A drag is no tap.
    ScenePointer pointer(&item);
    pointer.drag(on, on + QPointF(40, 0));
    // The release after a drag must not toggle, so the sound and its animation go on while the
    // item moves from x = 100 to 140.
    QVERIFY(item.isAnimating());
    QCOMPARE(item.pos(), QPointF(140, 80));
    item.stop();
    QVERIFY(!item.isAnimating());
}

void TestMediaItem::audioFramesComeFromTheRandomGenerator()
{
    CustomMediaItem item;
    item.setMediaFile(QStringLiteral("/m/song.mp3"), false);
    for (quint32 seed : {1u, 7u, 99u, 12345u}) {
        // Seeded twice with the same value: the first draw tells the test what to expect, and the
        // second seeding makes the item take that same draw.
        CoreRandom::seed(seed);
        const int expected = CoreRandom::next() % 7;
        CoreRandom::seed(seed);
        // Called by name through the meta-object, so it must remain a slot or invokable method.
        // After a rename this still compiles, but invokeMethod returns false.
        QVERIFY(QMetaObject::invokeMethod(&item, "playAudioMotion"));
        QCOMPARE(item.snapshot(), audioFrame(expected));
    }
    // Every frame index is in range, whatever the draws.
    CoreRandom::reset();
    for (int i = 0; i < 50; ++i) {
        QVERIFY(QMetaObject::invokeMethod(&item, "playAudioMotion"));
        // An index outside 0 to 6 would name a resource that is not there and leave a null
        // picture.
        QVERIFY(!item.snapshot().isNull());
    }
}

void TestMediaItem::audioPlaysToTheEndAndRewinds()
{
    ShownItem shown(m_shortWav);
    CustomMediaItem &item = *shown.item;
    QVERIFY(item.isAudio());
    // Played twice: the second time from the start again.
    for (int round = 0; round < 2; ++round) {
        shown.click(shown.scene(QPointF(10, 10)));
        QVERIFY(item.isAnimating());
        // In the first round the media object does not exist before the click, so the spy can only
        // be attached afterwards. It therefore needs the change to playing to arrive later, from
        // the event loop.
        QSignalSpy states(item.mediaObject(), &Phonon::MediaObject::stateChanged);
        // The end is the back end's finished() or, when the animation looks
        // first, the position standing at the length; either way the item
        // stops by itself after it played: the animation stops and the
        // medium is stopped at its start. The back end sends no finished()
        // once the item has stopped the medium, so the test waits for what
        // the item shows rather than for that signal.
        QTRY_VERIFY_WITH_TIMEOUT(playedThenStopped(states) && !item.isAnimating(), MediaWaitMs);
        QCOMPARE(item.mediaObject()->state(), Phonon::StoppedState);
        // Without the rewind the second round would begin at the end of the file and play nothing.
        QCOMPARE(item.mediaObject()->currentTime(), qint64(0));
    }
}

void TestMediaItem::undecodableMediaKeepThePlaceholder_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("audio") << QStringLiteral("broken.mp3");
    QTest::newRow("video") << QStringLiteral("broken.avi");
}

void TestMediaItem::undecodableMediaKeepThePlaceholder()
{
    QFETCH(QString, name);
    const QString file = m_dir.filePath(name);
    {
        // The inner block closes the file, so the bytes are on disk before the item and the
        // snapshot program open it.
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Filled by a fixed formula, so the content is the same in each run: 7, 138, 13 and so on.
        QByteArray junk(4096, '\0');
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 131 + 7) & 0xff);
        f.write(junk);
    }
    ShownItem shown(file);
    CustomMediaItem &item = *shown.item;
    item.setMediaFile(file, true);
    // Taken after the file is set, because setMediaFile replaces the picture.
    const QImage placeholder = item.snapshot();
    // The snapshot program finds no frame: nothing changes.
    QTRY_VERIFY_WITH_TIMEOUT(!SnapshotRunner::instance()->isRunning(), 30000);
    QCOMPARE(item.snapshot(), placeholder);

    const QPointF on = item.isAudio() ? shown.scene(QPointF(10, 10)) : shown.icon();
    // The back end reports no error for it: the medium just never starts.
    QTest::ignoreMessage(QtCriticalMsg,
                         QRegularExpression(item.isAudio() ? QStringLiteral("^Play audio error occured: \\d+$")
                                                           : QStringLiteral("^Play video error occured: \\d+$")));
    shown.click(on);
    // The click does not wait for the medium: it returns playing, and the
    // failure comes later.
    QVERIFY(item.mediaObject());
    QVERIFY(item.isAudio() ? item.isAnimating() : item.proxy()->isVisible());
    // An audio item never gets a proxy, hence the test for null before its visibility is asked.
    QTRY_VERIFY_WITH_TIMEOUT(!item.isAnimating() && (!item.proxy() || !item.proxy()->isVisible()), MediaWaitMs);
    QVERIFY(item.mediaObject()->state() == Phonon::StoppedState || item.mediaObject()->state() == Phonon::ErrorState);
    if (item.isAudio()) {
        // The animation may have left any of its frames showing, so for audio only the size can be
        // compared.
        QCOMPARE(item.snapshot().size(), placeholder.size());
    } else {
        QCOMPARE(item.snapshot(), placeholder);
        // The window gives way to the placeholder and its icon.
        const QImage page = renderPage(*shown.fixture.page);
        QCOMPARE(page.pixelColor(shown.scene(QPointF(5, 5)).toPoint()), QColor(0, 0, 0));
    }
}

void TestMediaItem::videoWindowFollowsRotationAndScale()
{
    ShownItem shown(m_clip.isEmpty() ? QStringLiteral("/m/film.avi") : m_clip);
    CustomMediaItem &item = *shown.item;
    shown.click(shown.icon());
    QVERIFY(item.proxy() && item.proxy()->isVisible());
    QCOMPARE(item.videoPlayer()->size(), QSize(320, 240));

    // Turning alone must not resize the player; the angle goes to the proxy instead.
    item.setTransform(QTransform().rotate(30));
    QCOMPARE(item.videoPlayer()->size(), QSize(320, 240));
    // Adding 720 and taking the remainder treats equal angles alike: -330 becomes 390 and then 30.
    QVERIFY(qAbs(std::fmod(item.proxy()->rotation() + 720, 360) - 30) < 1e-6);
    // The proxy turns about its top left corner, so that this corner stays on the item's own.
    QCOMPARE(item.proxy()->transformOriginPoint(), item.proxy()->boundingRect().topLeft());

    item.setTransform(QTransform::fromScale(2, 2));
    // 320 x 240 doubled. setTransform replaces the earlier rotation instead of adding to it, which
    // is why the angle returns to 0.
    QCOMPARE(item.videoPlayer()->size(), QSize(640, 480));
    QVERIFY(qAbs(std::fmod(item.proxy()->rotation() + 720, 360)) < 1e-6);

    // The window keeps screen pixels: its scene corner is the item's.
    QCOMPARE(item.proxy()->scenePos(), item.scenePos());
    item.stop();
}

void TestMediaItem::videoWindowFollowsItsGroup()
{
    ShownItem shown(m_clip.isEmpty() ? QStringLiteral("/m/film.avi") : m_clip);
    CustomMediaItem &item = *shown.item;
    auto *group = new CustomGroupItem(shown.fixture.page->parentItem());
    group->addToGroup(&item);
    shown.click(shown.icon());
    QVERIFY(item.proxy() && item.proxy()->isVisible());
    // The item's own transform stays as it was, so the player can only get its new size, 320 x 1.5
    // = 480 by 240 x 1.5 = 360, by following the parent.
    group->setTransform(QTransform::fromScale(1.5, 1.5));
    QCOMPARE(item.videoPlayer()->size(), QSize(480, 360));
    // Out of the group it follows the group no more.
    group->removeFromGroup(&item);
    // Read after the removal, so the check does not depend on what leaving the group does to the
    // item's own scale.
    const QSize before = item.videoPlayer()->size();
    group->setTransform(QTransform::fromScale(3, 3));
    QCOMPARE(item.videoPlayer()->size(), before);
    item.stop();
}

void TestMediaItem::cameraButtonInsertsTheShownFrame()
{
    ShownItem shown(m_clip.isEmpty() ? QStringLiteral("/m/film.avi") : m_clip);
    CustomMediaItem &item = *shown.item;
    // Off a page, or before any play, there is nothing to take.
    CustomMediaItem loose;
    QVERIFY(loose.framePicture().isNull());
    shown.click(shown.icon());
    QVERIFY(item.proxy() && item.proxy()->isVisible());
    QCOMPARE(item.framePicture().size(), QSize(320, 240));

    // The item draws two numbers, first for x and then for y, each from 0 to 199. The generator is
    // seeded again after the test's own draws so that the click repeats them.
    CoreRandom::seed(42);
    const int dx = CoreRandom::next() % 200;
    const int dy = CoreRandom::next() % 200;
    CoreRandom::seed(42);
    const int undoBefore = shown.fixture.stack.count();
    // The new picture is found as the pixmap child that was not yet here, so this list must be
    // taken before the click.
    const QList<QGraphicsItem *> before = shown.fixture.page->parentItem()->childItems();
    item.videoPlayer()->mediaTool()->form()->cameraBtn->click();
    CustomPixmapItem *picture = nullptr;
    for (QGraphicsItem *child : shown.fixture.page->parentItem()->childItems())
        if (!before.contains(child) && child->type() == CustomItemTypePixmap)
            picture = static_cast<CustomPixmapItem *>(child);
    QVERIFY(picture);
    QCOMPARE(picture->pixmap().size(), QSize(320, 240));
    // Centred on the item's corner moved by the two draws.
    QCOMPARE(picture->scenePos(), item.scenePos() + QPointF(dx, dy) - QPointF(160, 120));
    // The insertion has to be a single undo step.
    QCOMPARE(shown.fixture.stack.count(), undoBefore + 1);
    item.stop();
}

void TestMediaItem::hidingStops()
{
    ShownItem shown(m_wav);
    CustomMediaItem &item = *shown.item;
    shown.click(shown.scene(QPointF(10, 10)));
    QTRY_VERIFY_WITH_TIMEOUT(playing(item), MediaWaitMs);
    item.hide();
    QVERIFY(!item.isAnimating());
    // Hiding pauses playing audio, whereas a video is stopped and its window and controller are
    // closed, as the second half shows.
    QTRY_COMPARE_WITH_TIMEOUT(item.mediaObject()->state(), Phonon::PausedState, MediaWaitMs);

    // The audio half has already been checked, so the test ends as passed instead of being marked
    // as skipped.
    if (m_clip.isEmpty())
        return;
    ShownItem video(m_clip);
    video.click(video.icon());
    QTRY_VERIFY_WITH_TIMEOUT(playing(*video.item), MediaWaitMs);
    video.item->hide();
    QTRY_COMPARE_WITH_TIMEOUT(video.item->mediaObject()->state(), Phonon::StoppedState, MediaWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!video.item->proxy()->isVisible(), MediaWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!video.item->videoPlayer()->mediaTool()->isVisible(), MediaWaitMs);
}

void TestMediaItem::hidingWhileStartingStops_data()
{
    QTest::addColumn<bool>("audio");
    QTest::newRow("audio") << true;
    QTest::newRow("video") << false;
}

void TestMediaItem::hidingWhileStartingStops()
{
    QFETCH(bool, audio);
    if (!audio && m_clip.isEmpty())
        QSKIP("ffmpeg cannot make the test clip");
    ShownItem shown(audio ? m_wav : m_clip);
    CustomMediaItem &item = *shown.item;
    shown.click(audio ? shown.scene(QPointF(10, 10)) : shown.icon());
    QVERIFY(item.mediaObject());
    // Hidden straight after the click, before the event loop has run. The request to play is still
    // under way and must not take effect later.
    item.hide();
    // The window and its controller go at once, without waiting for the
    // back end.
    QVERIFY(!item.isAnimating());
    if (!audio) {
        QVERIFY(!item.proxy()->isVisible());
        QVERIFY(!item.videoPlayer()->mediaTool()->isVisible());
    }
    // Nothing plays afterwards: the medium settles stopped.
    QTRY_VERIFY_WITH_TIMEOUT(item.mediaObject()->state() == Phonon::StoppedState
                                 || item.mediaObject()->state() == Phonon::LoadingState,
                             MediaWaitMs);
    // Loading is accepted above as well as stopped, since the medium may not have got further when
    // it was hidden. Playing is the one outcome that must not occur.
    QVERIFY(!playing(item));
}

void TestMediaItem::pageStopsVideosAndAnnotationHidesControllers()
{
    if (m_clip.isEmpty())
        QSKIP("ffmpeg cannot make the test clip");
    ShownItem shown(m_clip);
    WorkSpace *page = shown.fixture.page;
    auto *audio = new CustomMediaItem(page->parentItem());
    audio->setMediaFile(m_wav, false);
    audio->setPos(500, 400);
    // A video inside a group.
    auto *grouped = new CustomMediaItem(page->parentItem());
    // Has its own medium and player, so the two videos can play the same file at once.
    grouped->setMediaFile(m_clip, false);
    auto *group = new CustomGroupItem(page->parentItem());
    group->addToGroup(grouped);

    shown.click(shown.icon());
    {
        // Each item is clicked through its own pointer, because shown.click works only on the
        // shown item.
        ScenePointer pointer(grouped);
        pointer.press(grouped->mapToScene(grouped->playRect().center()));
        pointer.release(grouped->mapToScene(grouped->playRect().center()));
    }
    {
        ScenePointer pointer(audio);
        pointer.press(audio->mapToScene(QPointF(10, 10)));
        pointer.release(audio->mapToScene(QPointF(10, 10)));
    }
    // The three must be playing together, or the later check that only the videos stop would prove
    // nothing.
    QTRY_VERIFY_WITH_TIMEOUT(playing(*shown.item) && playing(*grouped) && playing(*audio), MediaWaitMs);

    // Annotation hides the controllers that show and brings them back.
    // The page reaches the video inside the group too.
    QVERIFY(grouped->videoPlayer()->mediaTool()->isVisible());
    page->enterScreenPostil();
    QVERIFY(!shown.item->videoPlayer()->mediaTool()->isVisible());
    QVERIFY(!grouped->videoPlayer()->mediaTool()->isVisible());
    page->exitScreenPostil();
    QVERIFY(grouped->videoPlayer()->mediaTool()->isVisible());
    // Only the controllers that showed come back.
    grouped->videoPlayer()->mediaTool()->close();
    QVERIFY(shown.item->videoPlayer()->mediaTool()->isVisible());
    page->enterScreenPostil();
    QVERIFY(!shown.item->videoPlayer()->mediaTool()->isVisible());
    QVERIFY(!grouped->videoPlayer()->mediaTool()->isVisible());
    page->exitScreenPostil();
    // Leaving annotation shows only what entering it had hidden. The controller closed by hand in
    // between stays closed, although its video still plays.
    QVERIFY(shown.item->videoPlayer()->mediaTool()->isVisible());
    QVERIFY(!grouped->videoPlayer()->mediaTool()->isVisible());

    // Returns before the media have stopped, so states and windows are waited for.
    page->stopMediaItem();
    QTRY_COMPARE_WITH_TIMEOUT(shown.item->mediaObject()->state(), Phonon::StoppedState, MediaWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(grouped->mediaObject()->state(), Phonon::StoppedState, MediaWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!shown.item->proxy()->isVisible(), MediaWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!grouped->proxy()->isVisible(), MediaWaitMs);
    // Audio goes on.
    QVERIFY(playing(*audio));
    QVERIFY(audio->isAnimating());
    // Ends the 60 second tone, which would otherwise play on while the rest of the test runs.
    audio->stop();

    // Items without a player are left alone.
    auto *idle = new CustomMediaItem(page->parentItem());
    idle->setMediaFile(m_clip, false);
    // Called on an item that was never played. The calls must accept a missing player and must not
    // create one, as the last check shows.
    idle->mediaEnterOfficePostil();
    idle->mediaExitOfficePostil();
    page->stopMediaItem();
    QVERIFY(!idle->videoPlayer());
}

void TestMediaItem::playVideoSignalReachesThePage()
{
    PageFixture first;
    PageFixture second;
    QSignalSpy onFirst(first.page, &WorkSpace::playVideo);
    QSignalSpy onSecond(second.page, &WorkSpace::playVideo);
    auto *item = new CustomMediaItem(first.page->parentItem());
    emit item->playVideo(QStringLiteral("/m/a.avi"));
    QCOMPARE(onFirst.count(), 1);
    QCOMPARE(onFirst.first().first().toString(), QStringLiteral("/m/a.avi"));

    // Moved to another page it speaks to that page only, once.
    first.page->removeItem(item);
    // The connection to a page follows the item's place in the scene. If the old connection
    // stayed, the first page would count 2 below.
    item->setParentItem(second.page->parentItem());
    emit item->playVideo(QStringLiteral("/m/b.avi"));
    QCOMPARE(onFirst.count(), 1);
    QCOMPARE(onSecond.count(), 1);

    // Off every page it reaches none.
    second.page->removeItem(item);
    emit item->playVideo(QStringLiteral("/m/c.avi"));
    QCOMPARE(onFirst.count(), 1);
    QCOMPARE(onSecond.count(), 1);
    // After the removal no page owns the item, so the test deletes it.
    delete item;
}

void TestMediaItem::erasersLeaveItAlone()
{
    ShownItem shown(QStringLiteral("/m/film.avi"));
    CustomMediaItem &item = *shown.item;
    item.erase(QList<QPointF>{shown.scene(QPointF(10, 10)), shown.scene(QPointF(300, 200))}, 40);
    item.restorErase(QList<QPointF>{shown.scene(QPointF(10, 10))}, 40);
    // Both points of the first call lie on the 320 x 240 picture, so the empty region comes from
    // the item refusing to be erased, not from a miss.
    QVERIFY(item.eraseRegion().isEmpty());
    QCOMPARE(renderPage(*shown.fixture.page).pixelColor(shown.scene(QPointF(20, 20)).toPoint()), QColor(0, 0, 0));
}

void TestMediaItem::recordBytes()
{
    CustomMediaItem item;
    item.setMediaFile(QStringLiteral("/lessons/a.avi"), false);
    const QImage picture = filled(QSize(4, 3), QColor(10, 20, 30));
    // Set after the file, since setMediaFile would replace it with the placeholder. The fields get
    // different values, so two swapped fields of one type show up in the bytes.
    item.setSnapshot(picture);
    item.setId(ItemId);
    item.setZValue(2.5);
    item.setOpacity(0.75);
    item.setPos(12, -3);
    item.setTransform(QTransform(1, 0.5, 0, 0, 2, 0, 7, 8, 1));
    QByteArray expected;
    {
        // The order is fixed by the file format: type, id, z, opacity, position, transform,
        // picture, audio flag, path, and a last flag for an effect. The block ends the stream's
        // life before the bytes are compared.
        auto s = makeCoreStream(&expected, QIODevice::WriteOnly);
        *s << qint32(CustomItemTypeMedia) << ItemId << 2.5 << 0.75 << QPointF(12, -3)
           << QTransform(1, 0.5, 0, 0, 2, 0, 7, 8, 1) << picture << false << QStringLiteral("/lessons/a.avi") << false;
    }
    const QByteArray written = RecordBytes::write(&item);
    // Compared as hexadecimal text so that a failure prints readable bytes.
    QCOMPARE(written.toHex(), expected.toHex());
    // The picture goes as a marker 1 and PNG bytes.
    QCOMPARE(written.mid(4 + 16 + 8 + 8 + 16 + 72, 4).toHex(), QByteArray("00000001"));
    // The fixed part is 4 bytes of type, 16 of id, 8 each for z and opacity, 16 for the position
    // and 72 for the nine numbers of the transform, 124 in all. The marker stands at 124 and the
    // PNG signature at 128.
    QCOMPARE(written.mid(4 + 16 + 8 + 8 + 16 + 72 + 4, 4), QByteArray("\x89PNG"));
}

void TestMediaItem::recordRoundTripStartsNoSnapshot_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("audio");
    QTest::newRow("video") << QStringLiteral("/lessons/b.avi") << false;
    QTest::newRow("audio") << QStringLiteral("/lessons/b.mp3") << true;
    // The stored flag holds over the suffix.
    QTest::newRow("stored flag") << QStringLiteral("/lessons/odd.avi") << true;
}

void TestMediaItem::recordRoundTripStartsNoSnapshot()
{
    QFETCH(QString, file);
    QFETCH(bool, audio);
    CustomMediaItem item;
    item.setMediaFile(file, false);
    // Must follow setMediaFile, which sets the flag from the suffix. The third case needs the two
    // to disagree.
    item.setAudioFlag(audio);
    const QImage picture = filled(QSize(400, 225), QColor(0, 90, 200));
    item.setSnapshot(picture);
    RecordBytes::setSampleFrame(&item);

    QGraphicsRectItem root;
    // Starts out as a failure, so the check for Ok passes only if the read really sets it.
    QDataStream::Status status = QDataStream::ReadPastEnd;
    // Declared after root and so destroyed before it; the item leaves its parent as it goes, and
    // root does not delete it again.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(RecordBytes::write(&item), &root, &status));
    QCOMPARE(status, QDataStream::Ok);
    auto *media = qobject_cast<CustomMediaItem *>(read.get());
    QVERIFY(media);
    QCOMPARE(RecordBytes::frameMismatch(media, &item), QString());
    QCOMPARE(media->mediaFile(), file);
    QCOMPARE(media->isAudio(), audio);
    // The decoded PNG may come back in another pixel format, so it is converted before the
    // comparison.
    QCOMPARE(media->snapshot().convertToFormat(QImage::Format_ARGB32), picture);
    QCOMPARE(media->boundingRect(), QRectF(0, 0, 400, 225));
    QVERIFY(!SnapshotRunner::instance()->isRunning());
    QVERIFY(!media->mediaObject());
}

// The cases start from one valid record and damage a single place in each, so a failure points at
// the check concerned.
void TestMediaItem::badRecordsFailCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    CustomMediaItem item;
    item.setMediaFile(QStringLiteral("/lessons/c.avi"), false);
    item.setSnapshot(filled(QSize(4, 3), QColor(1, 2, 3)));
    const QByteArray good = RecordBytes::write(&item);
    // The last byte is the effect flag, so the cut falls 5 bytes into the end of the path, in the
    // middle of a UTF-16 unit.
    QTest::newRow("cut in the path") << good.left(good.size() - 6);
    QTest::newRow("cut before the effect flag") << good.left(good.size() - 1);
    QByteArray nan = good;
    // type 4, id 16, z 8: the opacity starts at 28.
    nan.replace(28, 8, QByteArray::fromHex("7ff8000000000000"));
    // The bytes are a big-endian NaN, the byte order QDataStream uses by default. A NaN passes
    // simple range tests, because comparisons such as < and > with it are false.
    QTest::newRow("opacity not a number") << nan;
    const int imageAt = 4 + 16 + 8 + 8 + 16 + 72;
    QByteArray badImage = good;
    // Keeps the marker, so the reader still expects a picture and meets the failure in the
    // decoder.
    badImage.replace(imageAt + 4, 4, QByteArray("JUNK"));
    QTest::newRow("picture that does not decode") << badImage;
    QTest::newRow("cut in the picture") << good.left(imageAt + 20);
    QByteArray longPath = good;
    // The path's byte count (after the picture and the flag) says more than
    // the record holds.
    const int pathAt = good.size() - 1 - 4 - 2 * QStringLiteral("/lessons/c.avi").size();
    // Counted from the end: 1 byte of flag, 4 of length and 2 for each of the 14 characters put
    // the length field 33 bytes before the end. The new count, 0x7ffffff0, is about 2 GB and still
    // positive as a signed int, so it cannot be refused merely for its sign.
    longPath.replace(pathAt, 4, QByteArray::fromHex("7ffffff0"));
    QTest::newRow("path longer than the record") << longPath;
}

void TestMediaItem::badRecordsFailCleanly()
{
    QFETCH(QByteArray, bytes);
    QGraphicsRectItem root;
    // Starts as Ok, so the reader itself must report the failure.
    QDataStream::Status status = QDataStream::Ok;
    QVERIFY(!RecordBytes::read(bytes, &root, &status));
    QVERIFY(status != QDataStream::Ok);
    // The reader puts the new item under the parent it is given, so a failed read must take the
    // half-filled item away again.
    QVERIFY(root.childItems().isEmpty());
}

void TestMediaItem::fuzzCorpusHoldsRealRecords_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("audio");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("picture");
    QTest::newRow("video") << QStringLiteral("media_video") << false << QStringLiteral("/lessons/film.avi")
                           << QSize(8, 6);
    QTest::newRow("audio") << QStringLiteral("media_audio") << true << QStringLiteral("/lessons/song.mp3")
                           << QSize(4, 4);
}

void TestMediaItem::fuzzCorpusHoldsRealRecords()
{
    QFETCH(QString, name);
    QFETCH(bool, audio);
    QFETCH(QString, file);
    QFETCH(QSize, picture);
    // The name is appended to a path relative to the fixtures directory, which the build passes in
    // as a string literal.
    QFile f(QStringLiteral(QB_FIXTURES_DIR "/../fuzz/corpus/core_itemrecord/") + name);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    QGraphicsRectItem root;
    QDataStream::Status status = QDataStream::ReadPastEnd;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, &root, &status));
    QCOMPARE(status, QDataStream::Ok);
    auto *media = qobject_cast<CustomMediaItem *>(read.get());
    QVERIFY(media);
    QCOMPARE(media->isAudio(), audio);
    QCOMPARE(media->mediaFile(), file);
    QCOMPARE(media->snapshot().size(), picture);
    // Both corpus records were made with the item at this position.
    QCOMPARE(media->pos(), QPointF(40, 30));
    // It writes back to the same bytes but for the picture's encoding.
    QCOMPARE(RecordBytes::write(media).left(4 + 16 + 8 + 8 + 16 + 72), bytes.left(4 + 16 + 8 + 8 + 16 + 72));
}

// The copy takes over what is shown and set, including the hidden icon and the lock, but gets an
// id of its own and no player. It comes back without a parent, so the unique_ptr owns it.
void TestMediaItem::copyKeepsFileAndPicture()
{
    ShownItem shown(QStringLiteral("/m/film.avi"));
    CustomMediaItem &item = *shown.item;
    // Differs in size from the placeholder, so a copy that only set the file again would fail on
    // the picture and the bounds.
    item.setSnapshot(filled(QSize(200, 150), QColor(0, 128, 0)));
    item.hidePlayIcon();
    item.setZValue(3);
    item.setOpacity(0.8);
    item.setTransform(QTransform::fromScale(2, 2));
    item.setLink(QStringLiteral("page 2"), LinkTypePage);
    item.lock(true);
    std::unique_ptr<CustomAbstractItem> copied(copyCustomItem(&item));
    auto *copy = qobject_cast<CustomMediaItem *>(copied.get());
    QVERIFY(copy);
    QVERIFY(copy->id() != item.id());
    QVERIFY(!copy->parentItem());
    QCOMPARE(copy->mediaFile(), QStringLiteral("/m/film.avi"));
    QCOMPARE(copy->isAudio(), false);
    QCOMPARE(copy->snapshot(), item.snapshot());
    QCOMPARE(copy->boundingRect(), QRectF(0, 0, 200, 150));
    QVERIFY(!copy->showsPlayIcon());
    QVERIFY(copy->locked());
    QCOMPARE(copy->link(), QStringLiteral("page 2"));
    QCOMPARE(copy->linkType(), LinkTypePage);
    QCOMPARE(copy->pos(), item.pos());
    QCOMPARE(copy->zValue(), 3.0);
    QCOMPARE(copy->opacity(), 0.8);
    QCOMPARE(copy->transform(), item.transform());
    QCOMPARE(copy->flags(), item.flags());
    QCOMPARE(copy->cacheMode(), QGraphicsItem::NoCache);
    QVERIFY(!copy->mediaObject());
    QVERIFY(!copy->videoPlayer());
}

// The record has the operation, type, id, position and z, then a flag, and neither path nor
// picture. A replay must therefore fetch these from the live item, as the next two tests show.
void TestMediaItem::creationRecordHasNoFields()
{
    CustomMediaItem item;
    item.setMediaFile(QStringLiteral("/lessons/d.avi"), false);
    item.setId(ItemId);
    item.setPos(5, 6);
    item.setZValue(2);
    QByteArray expected;
    {
        auto s = makeCoreStream(&expected, QIODevice::WriteOnly);
        *s << qint32(RecordOpCreateItem) << qint32(CustomItemTypeMedia) << ItemId << QPointF(5, 6) << 2.0 << false;
    }
    QCOMPARE(RecordBytes::creation(&item).toHex(), expected.toHex());
}

void TestMediaItem::builderCopiesTheLivePicture()
{
    PageFixture source;
    auto *live = new CustomMediaItem(source.page->parentItem());
    live->setMediaFile(QStringLiteral("/lessons/e.avi"), false);
    live->setSnapshot(filled(QSize(120, 90), QColor(50, 60, 70)));
    // Takes the source page and the id separately, because the builder looks the live item up on
    // that page by its id.
    LiveCopyBuild run(CustomItemTypeMedia, source.page, live->id());
    QVERIFY(run.row() && run.row()->buildReplay);
    QVERIFY(run.row()->storesZ);
    auto *built = qobject_cast<CustomMediaItem *>(run.build());
    QVERIFY(built);
    // The copy belongs on the player's page, not on the page of the item it was taken from.
    QCOMPARE(built->parentItem(), run.player.page->parentItem());
    QCOMPARE(built->snapshot(), live->snapshot());
    QCOMPARE(built->boundingRect(), QRectF(0, 0, 120, 90));
    // The live item still shows its icon, so it is the builder that hides it: a replayed medium is
    // a picture, not something to start.
    QVERIFY(!built->showsPlayIcon());
    QVERIFY(run.markerFollows());
    // No live item of that id, or the source page gone: nothing is made.
    QVERIFY(!run.build(QUuid::createUuid(), source.page));
    // A missing source page must be caught before the id is looked up on it.
    QVERIFY(!run.build(live->id(), nullptr));
}

void TestMediaItem::replayCopiesTheLiveItem()
{
    ReplayRig rig;
    auto *item = new CustomMediaItem(rig.page->parentItem());
    item->setMediaFile(QStringLiteral("/lessons/f.mp3"), false);
    item->setPos(100, 120);
    item->setZValue(3);
    // Recorded after position and z are set, since the creation record stores their values at this
    // moment. The move that follows is recorded separately.
    rig.recorder()->createItem(item);
    rig.move(item, QPointF(180, 160));
    // Two blank pages would also compare as equal, so the test first makes sure that something is
    // drawn.
    QVERIFY(ReplayRig::inkPixels(ReplayRig::render(rig.page)) > 100);

    QCOMPARE(rig.replayAndCompare(), 0);
    auto *replayed = qobject_cast<CustomMediaItem *>(rig.replayed(item->id()));
    QVERIFY(replayed);
    QVERIFY(replayed != item);
    QCOMPARE(replayed->snapshot(), item->snapshot());
    // The end of the recorded move, not the (100, 120) of the creation record, so both steps were
    // replayed.
    QCOMPARE(replayed->pos(), QPointF(180, 160));
    QCOMPARE(replayed->zValue(), 3.0);
    QVERIFY(!replayed->showsPlayIcon());
}

// Views, proxies and controllers are widgets, so a full QApplication is needed.
QTEST_MAIN(TestMediaItem)
#include "tst_mediaitem.moc"
