// Over 800 lines: every case records on a live page and replays it through the same player rig.
#include "canvas/recording/pageplayer.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "records/itemkinds.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "content/charts/customhistogramitem.h"
#include "content/charts/custompiechartelement.h"
#include "content/charts/custompiechartitem.h"
#include "shapes/customchemistrycontaineritem.h"
#include "shapes/customchemistryequipmentitem.h"
#include "shapes/customsolidfigureitem.h"
#include "platform/coreplatform.h"
#include "records/variant.h"
#include "pngbytes.h"
#include "recordbytes.h"
#include "replayrig.h"

#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QGraphicsRectItem>
#include <QPainterPath>
#include <QScrollBar>
#include <QtTest>
#include <cmath>
#include <functional>
#include <limits>

using Script = std::function<void(ReplayRig &)>;
// QTest carries table data in QVariant, so the alias must be a registered metatype before
// addColumn<Script> and QFETCH can handle it. A row can then hold the code that makes its
// recording.
Q_DECLARE_METATYPE(Script)
using ItemScript = std::function<void(PageRecorder &, const QUuid &)>;
// Same need as Script. These scripts get the bare recorder and one item id, which lets a row write
// values that the live page itself never takes on.
Q_DECLARE_METATYPE(ItemScript)

namespace {
// An id that no item of these tests has. It is fixed rather than created, so the recorded bytes
// that hold it are the same on each run.
const QUuid Unknown(QStringLiteral("{0badf00d-0000-0000-0000-000000000001}"));
const double NaN = std::numeric_limits<double>::quiet_NaN();

// Gives n evenly spaced points with both ends included: line({10, 10}, {100, 10}, 5) has x at 10,
// 32.5, 55, 77.5 and 100. n must be at least 2, since the spacing divides by n - 1.
QList<QPointF> line(QPointF from, QPointF to, int n)
{
    QList<QPointF> points;
    for (int i = 0; i < n; ++i)
        points << from + (to - from) * (double(i) / (n - 1));
    return points;
}

// Round caps and joins make a stroke reach half its width beyond its points. The pixel checks
// below sample well inside a stroke or well away from it.
QPen ink(const QColor &color, double width = 4)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Runs one player tick by name through the meta-object system, without waiting for the timer.
// Player and test live in the same thread, so the call is direct and its effects are there on
// return. A name that does not resolve makes invokeMethod return false and fails the test.
void tick(PagePlayer &player)
{
    QVERIFY(QMetaObject::invokeMethod(&player, "parseFile"));
}

// Plays the rig's recording with the ticks driven by hand; the steps the
// player counted before the tick that ended it, or -1 when it never ended.
int stepsToEnd(ReplayRig &rig)
{
    // Play followed by playPause leaves the replay open but paused, so the steps counted below
    // come from the explicit parseFile calls and not from the timer.
    rig.player.play(rig.page);
    rig.player.playPause();
    int last = 0;
    // The bound of 1000 ticks turns a replay that never stops into a result of -1 instead of a
    // hanging test.
    for (int i = 0; i < 1000 && rig.player.state() != PagePlayer::PlayerStateStopped; ++i) {
        // Read before the tick, because the tick that ends the replay also sets the step back to
        // 0; reading it afterwards would lose the count.
        last = rig.player.currentStep();
        QMetaObject::invokeMethod(&rig.player, "parseFile");
    }
    return rig.player.state() == PagePlayer::PlayerStateStopped ? last : -1;
}

// Appends raw bytes to the page's record file after what was recorded.
void appendRaw(ReplayRig &rig, const std::function<void(QDataStream &)> &write)
{
    // What the recorder still holds in memory has to reach the file first, or it would land behind
    // the raw bytes and change the order of the records.
    rig.recorder()->flushBuffer();
    QFile f(rig.recorder()->recorderFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
    // Declared after the file, so the stream is destroyed first and the file then closes with the
    // bytes written out, before the caller starts the replay.
    auto s = makeCoreStream(&f);
    write(*s);
}

// QB_WRITE_PLAYER_CORPUS=<folder> keeps a test's recording as a fuzz seed
// of the record-file reader.
void keepAsSeed(ReplayRig &rig, const QString &name)
{
    // Without the variable the helper does nothing, so a normal test run leaves the corpus alone.
    const QString corpus = qEnvironmentVariable("QB_WRITE_PLAYER_CORPUS");
    if (corpus.isEmpty())
        return;
    rig.recorder()->flushBuffer();
    // QFile::copy refuses to overwrite, so an older seed of the same name has to go first. The
    // result of the removal is not checked, since there may be none.
    QFile::remove(corpus + QLatin1Char('/') + name);
    QVERIFY(QFile::copy(rig.recorder()->recorderFilePath(), corpus + QLatin1Char('/') + name));
    // A copy takes over the permissions of its source; this sets them to owner read and write, and
    // read for the others, whatever the record file had.
    QFile::setPermissions(corpus + QLatin1Char('/') + name,
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
}

// The time signals carry a QTime in a spy's QVariant. Text with milliseconds makes the comparison
// exact and a failure readable: one step of 32 ms is 00:00:00.032.
QString timeText(const QVariant &v)
{
    return v.toTime().toString(QStringLiteral("hh:mm:ss.zzz"));
}
} // namespace

// Qt Test runs each private slot as a case of its own, and a slot ending in _data fills the table
// for its namesake. The class has no fields: a case builds its own rig or player on the stack, so
// no replay state passes from one case to the next.
class TestPagePlayer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void overlayCoversTheView();
    void replayShowsThroughTheOverlay();
    void replayStartsWithTheBackground_data();
    void replayStartsWithTheBackground();
    void oneRecord();
    void endedReplayStaysShown_data();
    void endedReplayStaysShown();
    void stepMerging_data();
    void stepMerging();
    void speedTable();
    void resetAtFastSpeed();
    void playPauseAndStoppedControls();
    void playIgnoredWhileOpen();
    void playWithoutRecording();
    void destructorReleasesThePage();
    void recordsThatCannotStartEndTheReplay_data();
    void recordsThatCannotStartEndTheReplay();
    void nonFiniteChangesAreSkipped_data();
    void nonFiniteChangesAreSkipped();
    void unknownIdsAreConsumed_data();
    void unknownIdsAreConsumed();
    void unknownItemTypeIsConsumed();
    void unusableCreationFields();
    void itemsAreRebuilt();
    void groupsAndCopies();
    void recordsBeforePageCreationAreIgnored();
    void sessionRendersAsRecorded_data();
    void sessionRendersAsRecorded();
    void mixedSessionReplays();
    void corpusFilesReplay();
};

void TestPagePlayer::initTestCase()
{
    // Turns off debug output alone. Warnings must stay on, since several cases use ignoreMessage
    // to require one, and a required warning that does not arrive fails the case.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
}

void TestPagePlayer::overlayCoversTheView()
{
    PagePlayer player;
    player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&player));
    // Resized after it is shown, so the case covers the overlay following a change of size and not
    // just its first layout.
    player.resize(300, 200);
    // QTRY_COMPARE keeps processing events while it waits, as the new geometry may reach the
    // children only after the resize call has returned.
    QTRY_COMPARE(player.mask()->geometry(), QRect(0, 0, 300, 200));
    QCOMPARE(player.view()->geometry(), QRect(0, 0, 300, 200));
    // Input reaches the overlay, not the replayed page.
    QCOMPARE(player.childAt(150, 100), player.mask());
}

// The overlay takes the input but lets the replay show: the player's
// picture is the replayed page's, within the one step of white it adds.
void TestPagePlayer::replayShowsThroughTheOverlay()
{
    ReplayRig rig;
    const QColor background(30, 90, 200);
    // A colour with three different channels, so that a swapped or lost channel would show in the
    // comparison below.
    rig.page->setBackgroundColor(background);
    // The stroke is 12 wide around y = 300, so it covers about 294 to 306. The point (400, 300) is
    // inside it and (400, 150) is plain background; both are sampled below.
    rig.writePen(line({100, 300}, {700, 300}, 20), ink(Qt::black, 12));
    rig.player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.player));
    QVERIFY(rig.replay());
    QCOMPARE(rig.player.childAt(400, 150), rig.player.mask());
    // With this attribute set, mouse events would pass through the overlay to the page view
    // beneath it.
    QVERIFY(!rig.player.mask()->testAttribute(Qt::WA_TransparentForMouseEvents));

    // This grab takes the player with its overlay, the later one the view alone. Both are brought
    // to one pixel format, so that what differs between them is what the overlay adds.
    const QImage shown = rig.player.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shown.size(), QSize(ReplayRig::Width, ReplayRig::Height));
    const QImage page = rig.player.view()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(page.size(), shown.size());
    // The page's colour and its stroke come through.
    const QColor blank = shown.pixelColor(400, 150);
    // Each channel may be off by one: red 30 passes as 29 to 31. A more opaque overlay would push
    // the values beyond that.
    QVERIFY2(qAbs(blank.red() - background.red()) <= 1 && qAbs(blank.green() - background.green()) <= 1
                 && qAbs(blank.blue() - background.blue()) <= 1,
             qPrintable(blank.name()));
    QVERIFY2(qGray(shown.pixel(400, 300)) < 10, qPrintable(shown.pixelColor(400, 300).name()));
    QCOMPARE(ReplayRig::differingPixels(shown, page, 1), 0);
}

void TestPagePlayer::replayStartsWithTheBackground_data()
{
    // The first three rows set one kind of background each, so a kind that is lost on its own is
    // named by its row. The last row adds their combination.
    QTest::addColumn<bool>("colour");
    QTest::addColumn<bool>("texture");
    QTest::addColumn<bool>("picture");
    QTest::newRow("colour") << true << false << false;
    QTest::newRow("texture") << false << true << false;
    QTest::newRow("picture") << false << false << true;
    QTest::newRow("colour, texture and picture") << true << true << true;
}

// A background set before the recording started is the replay's too.
void TestPagePlayer::replayStartsWithTheBackground()
{
    QFETCH(bool, colour);
    QFETCH(bool, texture);
    QFETCH(bool, picture);
    ReplayRig rig;
    // The rig's page records from its construction; this one starts anew
    // once its background is set.
    QVERIFY(rig.page->enableRecord(false));
    // The dark diagonal makes the tile uneven, so a texture replayed with an offset or at another
    // size would change pixels; a plain tile could hide that.
    QImage tile(16, 16, QImage::Format_ARGB32);
    tile.fill(QColor(220, 240, 200));
    for (int i = 0; i < 16; ++i)
        tile.setPixelColor(i, i, QColor(20, 120, 40));
    QImage photo(80, 60, QImage::Format_ARGB32);
    photo.fill(QColor(30, 90, 200));
    const QColor paper(250, 240, 200);
    if (colour)
        rig.page->setBackgroundColor(paper);
    if (texture)
        rig.page->setBackgroundTexture(tile);
    if (picture)
        rig.page->setBackgroundImage(photo, 0);
    // Recording starts here, after the background calls, so the replay can know the background
    // only from what the start of a recording writes. The stroke that follows is an ordinary
    // record.
    QVERIFY(rig.page->enableRecord(true));
    rig.writePen(line({100, 300}, {700, 300}, 20), ink(Qt::black, 8));

    // Rendered before the replay, so it shows the live page as the recording left it.
    const QImage original = ReplayRig::render(rig.page);
    // Shown, as in a replay window: the View sizes the page it rebuilds.
    rig.player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.player));
    QVERIFY(rig.replay());
    WorkSpace *replayed = rig.player.playerPage();
    // Each of the three lines checks both directions: a background that was set has to arrive, and
    // one that was not set must not appear.
    QCOMPARE(replayed->backgroundBrush().style() != Qt::NoBrush, colour);
    QCOMPARE(replayed->backgroundTexture().isNull(), !texture);
    QCOMPARE(replayed->backgroundImage().isNull(), !picture);
    const QImage shown = ReplayRig::render(replayed);
    // With the colour alone, the point (400, 100) is clear of the stroke at y = 300 and must be
    // exactly the paper colour. A texture or picture could cover it, so the other rows skip the
    // check.
    if (colour && !texture && !picture)
        QCOMPARE(shown.pixelColor(400, 100), paper);
    // Guards the comparison after it: two empty renderings would be equal too. More than half of
    // the pixels have to differ from a rendering without a page.
    QVERIFY(ReplayRig::differingPixels(shown, ReplayRig::render(nullptr)) > ReplayRig::Width * ReplayRig::Height / 2);
    QCOMPARE(ReplayRig::differingPixels(shown, original), 0);
}

void TestPagePlayer::oneRecord()
{
    // A fresh rig's recording holds a single record, the creation of the page. That makes it the
    // shortest replay: one tick to do the record and one to find the end.
    ReplayRig rig;
    QSignalSpy total(&rig.player, &PagePlayer::totalTime);
    QSignalSpy current(&rig.player, &PagePlayer::currentTime);
    // The name state is both a getter and a signal, so the signal has to be picked by its int
    // argument.
    QSignalSpy states(&rig.player, QOverload<int>::of(&PagePlayer::state));
    QSignalSpy finished(&rig.player, &PagePlayer::finished);

    rig.player.play(rig.page);
    QCOMPARE(total.count(), 1);
    // The total is the number of steps times the normal interval: 1 x 32 ms.
    QCOMPARE(timeText(total.at(0).at(0)), QStringLiteral("00:00:00.032"));
    QCOMPARE(states.count(), 1);
    QCOMPARE(states.at(0).at(0).toInt(), int(PagePlayer::PlayerStatePlaying));
    // play() opens the recording and reports the total but builds nothing. The page appears with
    // the tick that reads its creation record.
    QVERIFY(!rig.player.playerPage());

    tick(rig.player);
    QVERIFY(rig.player.playerPage());
    QCOMPARE(rig.player.view()->workspace(), rig.player.playerPage());
    QCOMPARE(current.count(), 1);
    QCOMPARE(timeText(current.at(0).at(0)), QStringLiteral("00:00:00.032"));
    QCOMPARE(finished.count(), 0);

    // Nothing is left to read, so this tick ends the replay: the second state signal says stopped
    // and finished comes once.
    tick(rig.player);
    QCOMPARE(states.count(), 2);
    QCOMPARE(states.at(1).at(0).toInt(), int(PagePlayer::PlayerStateStopped));
    QCOMPARE(finished.count(), 1);
    // The rebuilt page stays shown after the end.
    QVERIFY(rig.player.playerPage());
    QCOMPARE(rig.player.view()->workspace(), rig.player.playerPage());
    // The step count is back at 0 although the page stays. stepsToEnd relies on this order and
    // reads the count before each tick.
    QCOMPARE(rig.player.currentStep(), 0);
}

void TestPagePlayer::endedReplayStaysShown_data()
{
    QTest::addColumn<bool>("stopEarly");
    QTest::newRow("to its last record") << false;
    QTest::newRow("stopped after the first stroke") << true;
}

// However a replay ends, the player goes on showing the page it rebuilt,
// until the next replay starts on a page of its own.
void TestPagePlayer::endedReplayStaysShown()
{
    QFETCH(bool, stopEarly);
    ReplayRig rig;
    rig.page->setBackgroundColor(QColor(250, 240, 200));
    rig.writePen(line({100, 150}, {700, 150}, 20), ink(Qt::red, 10));
    // Kept for its id: as soon as the replay has an item with that id, the first stroke is
    // complete and the second has no points yet.
    CustomWritingItem *second = rig.writePen(line({100, 450}, {700, 450}, 20), ink(Qt::blue, 10));
    rig.player.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.player));
    QSignalSpy finished(&rig.player, &PagePlayer::finished);

    rig.player.play(rig.page);
    // Paused, so the loop below decides between a tick and a stop at each step without the timer
    // getting in between.
    rig.player.playPause();
    for (int i = 0; i < 1000 && rig.player.state() != PagePlayer::PlayerStateStopped; ++i) {
        // The first stroke ends in the step that creates the second.
        if (stopEarly && rig.replayed(second->id()))
            rig.player.stop();
        else
            tick(rig.player);
    }
    QCOMPARE(rig.player.state(), PagePlayer::PlayerStateStopped);
    // finished reports a replay that reached its end. A call of stop() ends it without that
    // signal.
    QCOMPARE(finished.count(), stopEarly ? 0 : 1);
    // A QPointer turns null when its object is deleted, which is how the checks at the end can
    // tell that the old page is really gone and not just replaced.
    QPointer<WorkSpace> left = rig.player.playerPage();
    QVERIFY(left);
    QCOMPARE(rig.player.view()->workspace(), left.data());

    // What the window shows, the floating scroll bars aside.
    const QRect page(0, 0, ReplayRig::Width - rig.player.view()->pVScrollBar()->width(),
                     ReplayRig::Height - rig.player.view()->pHScrollBar()->height());
    const QImage shown = rig.player.grab().toImage().convertToFormat(QImage::Format_ARGB32).copy(page);
    const QImage recorded = ReplayRig::render(rig.page).copy(page);
    if (stopEarly) {
        // Stopped early, the red stroke at y = 150 is drawn in full, while the place of the blue
        // one at y = 450 still shows plain paper.
        QVERIFY2(qRed(shown.pixel(400, 150)) > 200 && qBlue(shown.pixel(400, 150)) < 60,
                 qPrintable(shown.pixelColor(400, 150).name()));
        QCOMPARE(shown.pixelColor(400, 450).rgb(), QColor(250, 240, 200).rgb());
    } else {
        // The window was grabbed with the overlay on top, so a difference of one step is allowed
        // against the page rendered directly.
        QCOMPARE(ReplayRig::differingPixels(shown, recorded, 1), 0);
    }

    // A second stop changes nothing; the next replay starts afresh.
    rig.player.stop();
    QCOMPARE(rig.player.playerPage(), left.data());
    // play() itself drops the old replay: the page is deleted, the item map is empty and the view
    // has no page until the first tick of the new replay builds one.
    rig.player.play(rig.page);
    QVERIFY(!left);
    QVERIFY(!rig.player.playerPage());
    QVERIFY(rig.player.items().isEmpty());
    QVERIFY(!rig.player.view()->workspace());
}

void TestPagePlayer::stepMerging_data()
{
    QTest::addColumn<Script>("script");
    // The expected numbers are written as sums in the order of the script: page creation, then the
    // stroke as its creation plus its points, then what follows.
    QTest::addColumn<int>("steps");

    // The page creation is always the first step.
    QTest::newRow("stroke of k points: 1 + k, the end joins the next record") << Script([](ReplayRig &rig) {
        // Eight steps: the page, the stroke's creation, its five points and the roam. The end of
        // the stroke is a ninth record but is done in the roam's step.
        rig.writePen(line({10, 10}, {100, 10}, 5), ink(Qt::black));
        rig.page->roam(QPointF(3, 4));
    }) << 1 + (1 + 5) + 1;
    QTest::newRow("stroke end at the end of the file is a step alone") << Script([](ReplayRig &rig) {
        // Six steps: the page, the creation, three points and the end. With no record after it to
        // join, the end of the stroke counts for itself.
        rig.writeBrush(line({10, 10}, {100, 10}, 3), ink(Qt::red));
    }) << 1 + (1 + 3) + 1;
    QTest::newRow("touch bracket with a selection and a move group is one step") << Script([](ReplayRig &rig) {
        // Six steps: the page, three for the two-point stroke, one for the whole touch bracket and
        // one for the roam. The selection and the nested move group add none of their own, and the
        // stroke's end joins the bracket.
        CustomWritingItem *s = rig.writePen(line({10, 10}, {50, 50}, 2), ink(Qt::black));
        rig.recorder()->beginSelectWithTouch();
        QTouchEvent::TouchPoint p(1);
        p.setState(Qt::TouchPointStationary);
        p.setScenePos(QPointF(20, 20));
        p.setLastScenePos(QPointF(20, 20));
        rig.recorder()->selectItemWithTouch(s->id(), {p});
        rig.recorder()->beginMoveItem();
        rig.recorder()->moveItem(s->id(), QPointF(5, 5));
        rig.recorder()->endMoveItem();
        rig.recorder()->endSelectWithTouch();
        rig.page->roam(QPointF(1, 1));
    }) << 1 + 3 + 1 + 1;
    QTest::newRow("groups are consumed whole by their first record") << Script([](ReplayRig &rig) {
        // Seven steps: the page, three for the stroke, one for the move group, and one each for
        // the groups that remove the item and add it again.
        CustomWritingItem *s = rig.writePen(line({10, 10}, {50, 50}, 2), ink(Qt::black));
        rig.move(s, QPointF(5, 6));
        rig.page->removeCustomItem(s);
        rig.page->addCustomItem(s);
    }) << 1 + 3 + 1 + 2;
    QTest::newRow("records the recorder does not count are steps of the player") << Script([](ReplayRig &rig) {
        // Six steps: the page, three for the stroke, then one for the erase and one for the fill.
        CustomWritingItem *s = rig.writePen(line({10, 10}, {50, 50}, 2), ink(Qt::black));
        rig.recorder()->erasePixel(6, {QPointF(20, 20)}, {s->id()});
        rig.recorder()->fillColor(s->id(), QBrush(Qt::red));
    }) << 1 + 3 + 2;
}

void TestPagePlayer::stepMerging()
{
    QFETCH(Script, script);
    QFETCH(int, steps);
    ReplayRig rig;
    script(rig);
    // A replay that never ends gives -1, which equals none of the expected counts and so fails
    // here as well.
    QCOMPARE(stepsToEnd(rig), steps);
}

void TestPagePlayer::speedTable()
{
    ReplayRig rig;
    QSignalSpy rates(&rig.player, &PagePlayer::speedRate);
    // Stopped: nothing.
    rig.player.speedUp();
    rig.player.speedDown();
    QCOMPARE(rates.count(), 0);
    QCOMPARE(rig.player.interval(), 32);

    rig.player.play(rig.page);
    // Each speedUp halves the interval down to 2 ms, and the rate is 32 divided by the interval:
    // 16 ms gives 2, 2 ms gives 16. The repeated last entry presses once more at the limit, where
    // the interval holds and the same rate is still reported.
    const QList<int> upIntervals{16, 8, 4, 2, 2};
    const QList<double> upRates{2, 4, 8, 16, 16};
    for (int i = 0; i < upIntervals.size(); ++i) {
        rig.player.speedUp();
        QCOMPARE(rig.player.interval(), upIntervals.at(i));
        QCOMPARE(rates.last().at(0).toDouble(), upRates.at(i));
    }
    // Back to 32 ms, so the first speedDown below arrives at 64. From the 2 ms reached above,
    // doubling would not give the numbers of the next table.
    rig.player.reset();
    // The mirror of the first table: the interval doubles up to 256 ms, a rate of 32 / 256 =
    // 0.125, and one more press stays there.
    const QList<int> downIntervals{64, 128, 256, 256};
    const QList<double> downRates{0.5, 0.25, 0.125, 0.125};
    for (int i = 0; i < downIntervals.size(); ++i) {
        rig.player.speedDown();
        QCOMPARE(rig.player.interval(), downIntervals.at(i));
        QCOMPARE(rates.last().at(0).toDouble(), downRates.at(i));
    }
    // Paused: nothing, and the speed survives stop and a new play.
    rig.player.playPause();
    // Compared with the count after both calls, because the spy has already gathered the signals
    // from the two loops.
    const int before = rates.count();
    rig.player.speedUp();
    rig.player.speedDown();
    QCOMPARE(rates.count(), before);
    rig.player.stop();
    rig.player.play(rig.page);
    // The slowest speed set before the pause is still in force, so play() does not go back to 32
    // ms.
    QCOMPARE(rig.player.interval(), 256);
}

void TestPagePlayer::resetAtFastSpeed()
{
    // With the page creation the 40 roams make 41 steps, enough that the fast tick below does not
    // run into the end of the recording.
    ReplayRig rig;
    for (int i = 0; i < 40; ++i)
        rig.page->roam(QPointF(1, 0));
    rig.player.play(rig.page);
    for (int i = 0; i < 4; ++i)
        rig.player.speedUp();
    QCOMPARE(rig.player.interval(), 2);
    tick(rig.player);
    // At the fastest speed a single tick does 16 steps, the same number as the speed rate, so a
    // tick is not always one step.
    QCOMPARE(rig.player.currentStep(), 16);

    QSignalSpy rates(&rig.player, &PagePlayer::speedRate);
    rig.player.reset();
    QCOMPARE(rates.count(), 1);
    QCOMPARE(rates.at(0).at(0).toDouble(), 1.0);
    QCOMPARE(rig.player.interval(), 32);
    // The timer is asked as well as the player, since a reset that changed just the player's own
    // value would leave the replay ticking at another pace.
    QCOMPARE(rig.player.findChild<QTimer *>()->interval(), 32);
    // One tick is one step again: 16 + 1 = 17. A reset that kept the 16 steps per tick would reach
    // 32 here.
    tick(rig.player);
    QCOMPARE(rig.player.currentStep(), 17);
}

void TestPagePlayer::playPauseAndStoppedControls()
{
    ReplayRig rig;
    QSignalSpy states(&rig.player, QOverload<int>::of(&PagePlayer::state));
    // With nothing open there is nothing to pause or resume, so no state is announced.
    rig.player.playPause();
    QCOMPARE(states.count(), 0);

    rig.player.play(rig.page);
    // The slower speed is set so that the check after the resume means something: the timer must
    // come back at 64 ms, not at the default 32.
    rig.player.speedDown();
    rig.player.playPause();
    rig.player.playPause();
    // One signal each for play, pause and resume.
    QCOMPARE(states.count(), 3);
    QCOMPARE(states.at(1).at(0).toInt(), int(PagePlayer::PlayerStatePaused));
    QCOMPARE(states.at(2).at(0).toInt(), int(PagePlayer::PlayerStatePlaying));
    auto *timer = rig.player.findChild<QTimer *>();
    QVERIFY(timer->isActive());
    QCOMPARE(timer->interval(), 64);

    // stop() says so even when it was stopped already.
    rig.player.stop();
    rig.player.stop();
    // Two more than before, one for each stop(). A listener therefore cannot take a stopped signal
    // as proof that a replay was running.
    QCOMPARE(states.count(), 5);
    QCOMPARE(states.last().at(0).toInt(), int(PagePlayer::PlayerStateStopped));
}

void TestPagePlayer::playIgnoredWhileOpen()
{
    ReplayRig a;
    // The second recording differs in length, six records against one, so the player's total and
    // the moment it ends tell which file it is reading.
    ReplayRig b;
    for (int i = 0; i < 5; ++i)
        b.page->roam(QPointF(1, 0));
    a.player.play(a.page);
    // Does the page creation, the only record of a. The replay is still open, as the end is
    // noticed by the next tick.
    tick(a.player);
    // The spies are attached after play(), so any signal they catch comes from the call that has
    // to be ignored.
    QSignalSpy states(&a.player, QOverload<int>::of(&PagePlayer::state));
    QSignalSpy total(&a.player, &PagePlayer::totalTime);

    // Has to stand before the call that warns. It also makes the warning part of the test: if none
    // matches, the case fails.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("play\\(\\) ignored")));
    a.player.play(b.page);
    QCOMPARE(a.player.totalSteps(), 1);
    QCOMPARE(states.count(), 0);
    QCOMPARE(total.count(), 0);
    // The running replay goes on with its own file: it ends after page a's
    // single record, not after b's six.
    tick(a.player);
    QCOMPARE(a.player.state(), PagePlayer::PlayerStateStopped);

    // Paused is open too.
    a.player.play(a.page);
    a.player.playPause();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("play\\(\\) ignored")));
    a.player.play(b.page);
    QCOMPARE(a.player.state(), PagePlayer::PlayerStatePaused);
}

void TestPagePlayer::playWithoutRecording()
{
    PagePlayer player;
    // Built directly and without enableRecord, so it has no recording to open. play() leaves the
    // player stopped and sends nothing, as it does for a null page.
    WorkSpace page(0, 0, 800, 600);
    QSignalSpy states(&player, QOverload<int>::of(&PagePlayer::state));
    QSignalSpy total(&player, &PagePlayer::totalTime);
    player.play(&page);
    player.play(nullptr);
    QCOMPARE(states.count(), 0);
    QCOMPARE(total.count(), 0);
    QCOMPARE(player.state(), PagePlayer::PlayerStateStopped);
}

void TestPagePlayer::destructorReleasesThePage()
{
    ReplayRig rig;
    rig.writePen(line({10, 10}, {100, 100}, 4), ink(Qt::blue));
    // A player of its own on the heap, since the rig's is destroyed with the rig and cannot be
    // deleted by the test.
    auto *player = new PagePlayer;
    int signalsAfter = 0;
    QObject watcher;
    player->play(rig.page);
    // Three ticks do the page, the creation of the stroke and its first point, so the player is
    // deleted in the middle of a replay with a page and one item alive.
    for (int i = 0; i < 3; ++i)
        tick(*player);
    QPointer<WorkSpace> replayed = player->playerPage();
    QVERIFY(replayed);
    QCOMPARE(player->items().size(), 1);
    // Connected just before the delete, so the state signal of play() is not counted. The watcher
    // is declared after the counter and so is destroyed before it.
    connect(player, QOverload<int>::of(&PagePlayer::state), &watcher, [&] { ++signalsAfter; });
    connect(player, &PagePlayer::finished, &watcher, [&] { ++signalsAfter; });
    delete player;
    // The replayed page goes with its player, so a caller must not keep a plain pointer from
    // playerPage() beyond the player's life.
    QVERIFY(!replayed);
    QCOMPARE(signalsAfter, 0);
}

void TestPagePlayer::recordsThatCannotStartEndTheReplay_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Writes one 32-bit number, high byte first: op(2) is 00 00 00 02. The rows use it for opcodes
    // and also for the count that follows one.
    auto op = [](qint32 v) {
        QByteArray b;
        QDataStream s(&b, QIODevice::WriteOnly);
        s << v;
        return b;
    };
    // Values that no record may start with. The last, 0x10004, has 4 in its lower 16 bits, so a
    // reader that cut the opcode down to 16 bits would take it for opcode 4.
    for (qint32 v : {0, 19, 20, 22, 23, 25, 26, 27, 35, 40, 42, -1, 0x10004})
        QTest::newRow(qPrintable(QStringLiteral("opcode %1").arg(v))) << op(v);
    QTest::newRow("colour cut short") << op(2) + QByteArray(3, '\1');
    QTest::newRow("opcode cut short") << QByteArray(2, '\0');
    // The count promises 1000 entries while 32 bytes follow. The reader has to end at the missing
    // data instead of going on with made-up entries.
    QTest::newRow("stroke count beyond the bytes") << op(9) + op(1000) + QByteArray(32, '\0');
    // Inside a group other opcodes are expected than at the top level: opcode 2 starts a record
    // elsewhere in these rows, but within this group it ends the replay.
    QTest::newRow("a foreign record inside a move group") << op(18) + op(2) + QByteArray(11, '\0');
    QTest::newRow("a foreign record inside an add/remove group") << op(24) + op(7) + QByteArray(16, '\0');
    // A lambda called on the spot, because this row needs several steps: write a small valid
    // image, then change the size its header claims.
    QTest::newRow("an oversized background picture") << [&]() -> QByteArray {
        QByteArray b = op(3);
        QImage big(4, 4, QImage::Format_ARGB32);
        big.fill(Qt::red);
        QByteArray png;
        QDataStream s(&png, QIODevice::WriteOnly);
        // The format version decides how QDataStream lays out an image, so it is fixed here
        // instead of following the Qt version of the build.
        s.setVersion(QDataStream::Qt_4_8);
        s << big;
        // Width and height of the PNG header claim 20000 x 20000, with the
        // chunk's CRC made to match.
        const int ihdr = png.indexOf("IHDR");
        QDataStream patch(&png, QIODevice::ReadWrite);
        // Skips the four letters of the chunk type. Width and height follow as two big-endian
        // 32-bit numbers, which is how this stream writes them.
        patch.device()->seek(ihdr + 4);
        patch << qint32(20000) << qint32(20000);
        // The chunk type takes 4 bytes and its data 13, so the checksum starts 17 bytes after the
        // type. It covers those same 17 bytes and has to be computed after the new size is in
        // place; with a wrong checksum the picture would be refused for damage and its size never
        // tested.
        patch.device()->seek(ihdr + 17);
        patch << pngCrc(png.mid(ihdr, 17));
        b += png;
        return b;
    }();
}

void TestPagePlayer::recordsThatCannotStartEndTheReplay()
{
    QFETCH(QByteArray, bytes);
    ReplayRig rig;
    // Raw, because streaming the QByteArray itself would put its length in front and the reader
    // would meet that number instead of the opcode.
    appendRaw(rig, [&](QDataStream &s) { s.writeRawData(bytes.constData(), bytes.size()); });
    QSignalSpy finished(&rig.player, &PagePlayer::finished);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ends early")));
    // The page creation is the one step done. The bad record ends the replay without being
    // counted, and finished is still sent as for a normal end.
    QCOMPARE(stepsToEnd(rig), 1);
    QCOMPARE(finished.count(), 1);
}

void TestPagePlayer::nonFiniteChangesAreSkipped_data()
{
    QTest::addColumn<ItemScript>("script");

    // Two ways to be unusable: the first offset is not a number, the second is a finite double but
    // far beyond any real position.
    QTest::newRow("move") << ItemScript([](PageRecorder &r, const QUuid &id) {
        r.beginMoveItem();
        r.moveItem(id, QPointF(NaN, 1));
        r.moveItem(id, QPointF(1, 1e300));
        r.endMoveItem();
    });
    // clang-format off
    QTest::newRow("roam beyond any page") << ItemScript([](PageRecorder &r, const QUuid &) {
        r.roam(QPointF(1e69, 0));
    });
    QTest::newRow("transform") << ItemScript([](PageRecorder &r, const QUuid &id) {
        r.transformChanged(id, QTransform(NaN, 0, 0, 1, 0, 0));
    });
    // clang-format on
    QTest::newRow("scale and rotation") << ItemScript([](PageRecorder &r, const QUuid &id) {
        // One bad value in each call, with usable ones beside it: an infinite scale, an origin
        // that is not a number, a rotation that is not a number. Nothing of such a record may be
        // applied, so scale and rotation must stay at 1 and 0.
        r.scaleOrRotationChanged(id, QPointF(0, 0), HUGE_VAL, 10);
        r.scaleOrRotationChanged(id, QPointF(NaN, 0), 2, 10);
        r.scaleOrRotationChanged(id, QPointF(0, 0), 2, NaN);
    });
    QTest::newRow("stroke points and erase points") << ItemScript([](PageRecorder &r, const QUuid &id) {
        r.writingWithHardPen({id}, {QPointF(NaN, 3)});
        r.writingWithHardPen({id}, {QPointF(1e300, 3)});
        // The first erase point is good and the second is not, which covers a list that is only
        // partly usable.
        r.erasePixel(5, {QPointF(20, 20), QPointF(NaN, 1)}, {id});
    });
}

void TestPagePlayer::nonFiniteChangesAreSkipped()
{
    QFETCH(ItemScript, script);
    ReplayRig rig;
    CustomWritingItem *s = rig.writePen(line({10, 10}, {60, 60}, 3), ink(Qt::black));
    // Gives the item a position other than the default, so the check below can tell a skipped
    // change from one that put the item back at the origin.
    rig.move(s, QPointF(7, 8));
    script(*rig.recorder(), s->id());
    // The change after the bad one still replays.
    rig.page->setBackgroundColor(QColor(10, 20, 30));
    QVERIFY(rig.replay());
    CustomAbstractItem *r = rig.replayed(s->id());
    QVERIFY(r);
    QCOMPARE(r->pos(), QPointF(7, 8));
    QCOMPARE(r->transform(), QTransform());
    QCOMPARE(r->scale(), 1.0);
    QCOMPARE(r->rotation(), 0.0);
    // Allows for either form of nothing erased: no region stored, or an empty one on top. The
    // order matters, as top() needs at least one entry.
    QVERIFY(r->eraseRegion().isEmpty() || r->eraseRegion().top().isEmpty());
    // The stroke still has its three recorded points; neither of the two bad ones was added.
    QCOMPARE(qobject_cast<CustomWritingItem *>(r)->points().size(), 3);
    QCOMPARE(rig.player.playerPage()->backgroundBrush().color(), QColor(10, 20, 30));
    // The roam moves the layer that holds the items, so a skipped roam leaves that layer at the
    // origin.
    QCOMPARE(rig.player.playerPage()->parentItem()->pos(), QPointF());
}

void TestPagePlayer::unknownIdsAreConsumed_data()
{
    QTest::addColumn<Script>("script");
    QTest::newRow("selection with triples") << Script([](ReplayRig &rig) {
        QList<QTouchEvent::TouchPoint> points;
        // Three touch points make the record longer than the id alone. They have to be read past
        // even though there is no item to give them to.
        for (int i = 0; i < 3; ++i) {
            QTouchEvent::TouchPoint p(i);
            p.setState(Qt::TouchPointMoved);
            p.setScenePos(QPointF(i, i));
            p.setLastScenePos(QPointF(i, i));
            points << p;
        }
        rig.recorder()->selectItemWithTouch(Unknown, points);
    });
    QTest::newRow("group dissolve") << Script([](ReplayRig &rig) { rig.recorder()->removeFromGroup(Unknown); });
    QTest::newRow("shape change") << Script([](ReplayRig &rig) {
        rig.recorder()->beginChangeShape();
        rig.recorder()->changeShape(Unknown, Variant(VariantKindRect, QRectF(0, 0, 5, 5)));
        rig.recorder()->endChangeShape();
    });
    QTest::newRow("move, remove, fill, erase, transform") << Script([](ReplayRig &rig) {
        // One record of each kind in a row, so a single one that leaves bytes unread would upset
        // those after it and the colour at the end.
        rig.recorder()->beginMoveItem();
        rig.recorder()->moveItem(Unknown, QPointF(1, 2));
        rig.recorder()->endMoveItem();
        rig.recorder()->beginAddRemoveItem();
        rig.recorder()->removeItem(Unknown);
        rig.recorder()->endAddRemoveItem();
        rig.recorder()->fillColor(Unknown, QBrush(Qt::red));
        rig.recorder()->erasePixel(3, {QPointF(1, 1)}, {Unknown});
        rig.recorder()->transformChanged(Unknown, QTransform::fromScale(2, 2));
        rig.recorder()->endWritingWithHardPen(Unknown);
    });
}

void TestPagePlayer::unknownIdsAreConsumed()
{
    QFETCH(Script, script);
    ReplayRig rig;
    script(rig);
    // Serves as a marker behind the script. Records have no separators the reader could search for
    // in these tests, so the colour arrives only if the bytes before it were consumed exactly.
    rig.page->setBackgroundColor(QColor(1, 2, 3));
    QVERIFY(rig.replay());
    QCOMPARE(rig.player.playerPage()->backgroundBrush().color(), QColor(1, 2, 3));
    QVERIFY(rig.player.items().isEmpty());
}

void TestPagePlayer::unknownItemTypeIsConsumed()
{
    ReplayRig rig;
    // A group has no creation row: the record is the type alone.
    CustomGroupItem group(rig.page->parentItem());
    // The background change after it shows that reading goes on at the right byte; the empty item
    // map below shows that nothing was built for the type.
    rig.recorder()->createItem(&group);
    rig.page->setBackgroundColor(QColor(4, 5, 6));
    QVERIFY(rig.replay());
    QVERIFY(rig.player.items().isEmpty());
    QCOMPARE(rig.player.playerPage()->backgroundBrush().color(), QColor(4, 5, 6));
}

void TestPagePlayer::unusableCreationFields()
{
    // A path of an unknown style is read whole and built as nothing; the
    // replay goes on.
    {
        ReplayRig rig;
        QPainterPath path(QPointF(1, 1));
        path.lineTo(40, 40);
        CustomPathItem smooth(path, CustomPathItem::PathStylePen);
        smooth.setPen(QPen(Qt::red, 2));
        QByteArray bytes = RecordBytes::creation(&smooth);
        // The size of a streamed pen is measured rather than written down, as the style field
        // comes right behind it.
        QByteArray pen;
        *makeCoreStream(&pen, QIODevice::WriteOnly) << smooth.pen();
        // Opcode, type, id, position and z come before the pen.
        const int style = 4 + 4 + 16 + 16 + 8 + pen.size();
        // Proves the computed offset before it is used: 48 bytes of fixed fields plus the pen,
        // where the style of this item is stored as 0. If the layout of the record changes, the
        // case fails here and not by patching some other field.
        QCOMPARE(bytes.mid(style, 4), QByteArray::fromHex("00000000"));
        // The number is stored high byte first, so its fourth byte is the lowest and the style
        // becomes 7.
        bytes[style + 3] = 7;
        appendRaw(rig, [&](QDataStream &s) { s.writeRawData(bytes.constData(), bytes.size()); });
        rig.page->setBackgroundColor(QColor(7, 8, 9));
        QVERIFY(rig.replay());
        QVERIFY(!rig.replayed(smooth.id()));
        QCOMPARE(rig.player.playerPage()->backgroundBrush().color(), QColor(7, 8, 9));
    }
    // A chart rectangle that is not finite leaves the stream unusable: the
    // replay ends.
    {
        ReplayRig rig;
        CustomHistogramItem chart;
        // Just the width is infinite. Unlike the unknown style above, which costs one item, this
        // ends the replay after the page creation.
        chart.setRect(QRectF(0, 0, qInf(), 10));
        chart.setChartData({{QStringLiteral("a"), 1, 0xff000000}});
        const QByteArray bytes = RecordBytes::creation(&chart);
        appendRaw(rig, [&](QDataStream &s) { s.writeRawData(bytes.constData(), bytes.size()); });
        QSignalSpy finished(&rig.player, &PagePlayer::finished);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("ends early")));
        QCOMPARE(stepsToEnd(rig), 1);
        QCOMPARE(finished.count(), 1);
    }
}

void TestPagePlayer::itemsAreRebuilt()
{
    ReplayRig rig;
    // The alpha of 128 is what leads to the opacity effect checked below; an opaque pen would not
    // cover that record.
    CustomWritingItem *pen = rig.writePen(line({10, 10}, {200, 40}, 6), ink(QColor(0, 0, 255, 128), 5));
    pen->setZValue(3);
    CustomChineseBrushLineItem *calligraphy = rig.writeCalligraphy(line({10, 100}, {200, 140}, 5), ink(Qt::black, 12));
    CustomBrushLineItem *brush = rig.writeBrush(line({10, 200}, {200, 240}, 5), ink(Qt::darkGreen, 10));
    QPainterPath path(QPointF(300, 300));
    path.cubicTo(QPointF(350, 250), QPointF(400, 350), QPointF(450, 300));
    auto *smooth = new CustomPathItem(path, CustomPathItem::PathStyleBrush, rig.page->parentItem());
    smooth->setPen(ink(Qt::red, 3));
    smooth->setPos(5, 6);
    smooth->setZValue(7);
    // Recorded after pen, position and z are set, because the creation record carries them as they
    // are at this moment.
    rig.recorder()->createItem(smooth);
    QVERIFY(rig.replay());

    auto *rPen = qobject_cast<CustomWritingItem *>(rig.replayed(pen->id()));
    QVERIFY(rPen);
    // Rebuilt items hang below the page's item layer, as on the live page, so that moving the
    // layer moves them too.
    QCOMPARE(rPen->parentItem(), rig.player.playerPage()->parentItem());
    QCOMPARE(rPen->points(), pen->points());
    QCOMPARE(rPen->pen(), pen->pen());
    // The translucent pen became an opacity effect, and the effect record
    // brought it back.
    auto *opacity = qobject_cast<QGraphicsOpacityEffect *>(rPen->graphicsEffect());
    QVERIFY(opacity);
    QCOMPARE(opacity->opacity(), qobject_cast<QGraphicsOpacityEffect *>(pen->graphicsEffect())->opacity());
    auto *rCalligraphy = qobject_cast<CustomChineseBrushLineItem *>(rig.replayed(calligraphy->id()));
    QVERIFY(rCalligraphy);
    QCOMPARE(rCalligraphy->points().size(), calligraphy->points().size());
    auto *rBrush = qobject_cast<CustomBrushLineItem *>(rig.replayed(brush->id()));
    QVERIFY(rBrush);
    QCOMPARE(rBrush->pen(), brush->pen());
    auto *rPath = qobject_cast<CustomPathItem *>(rig.replayed(smooth->id()));
    QVERIFY(rPath);
    QCOMPARE(rPath->style(), CustomPathItem::PathStyleBrush);
    QCOMPARE(rPath->path(), path);
    QCOMPARE(rPath->pos(), QPointF(5, 6));
    QCOMPARE(rPath->zValue(), 7.0);
    // Three strokes and the path, and nothing besides: the effect and point records changed
    // existing items and added none to the map.
    QCOMPARE(rig.player.items().size(), 4);
}

void TestPagePlayer::groupsAndCopies()
{
    ReplayRig rig;
    CustomWritingItem *a = rig.writePen(line({10, 10}, {100, 10}, 3), ink(Qt::black));
    CustomWritingItem *b = rig.writePen(line({10, 50}, {100, 50}, 3), ink(Qt::black));
    const QUuid groupId = QUuid::createUuid();
    // The unknown id is skipped and the two strokes are still grouped, which the count of two
    // child items confirms below.
    rig.recorder()->addToGroup({a->id(), b->id(), Unknown}, groupId);
    // A group id that names a stroke ends the record without grouping.
    rig.recorder()->addToGroup({b->id()}, a->id());
    // A group cannot take itself, nor a part of another item.
    rig.recorder()->addToGroup({groupId}, groupId);
    CustomPieChartItem pie(rig.page->parentItem());
    // The chart needs a size and data before it is recorded: the two values give it the two
    // sectors, and the first is used as the part that must not be pulled out of its chart.
    pie.setRect(QRectF(0, 0, 100, 100));
    pie.setChartData({{QStringLiteral("a"), 50, 0xff00ff00}, {QStringLiteral("b"), 50, 0xff0000ff}});
    rig.recorder()->createItem(&pie);
    rig.recorder()->addToGroup({pie.elementList().at(0)->id()}, groupId);
    rig.recorder()->beginMoveItem();
    // Moves the group by its id, which shows that the replay registered the group under the
    // recorded id and that the refused records did not damage it.
    rig.recorder()->moveItem(groupId, QPointF(30, 40));
    rig.recorder()->endMoveItem();
    auto *copy = new CustomWritingItem(*a);
    copy->setParentItem(rig.page->parentItem());
    // The second argument decides whether the copy is shown after the replay: false leaves it
    // hidden, as checked below, while mixedSessionReplays passes true and expects it visible.
    rig.recorder()->copyItems({copy}, false);
    QVERIFY(rig.replay());

    auto *group = qobject_cast<CustomGroupItem *>(rig.replayed(groupId));
    QVERIFY(group);
    QCOMPARE(group->childItems().size(), 2);
    QCOMPARE(group->pos(), QPointF(30, 40));
    QCOMPARE(rig.replayed(a->id())->parentItem(), group);
    // The sector still belongs to its chart, so the attempt to group it had no effect.
    QCOMPARE(rig.replayed(pie.elementList().at(0)->id())->parentItem(), rig.replayed(pie.id()));
    CustomAbstractItem *rCopy = rig.replayed(copy->id());
    QVERIFY(rCopy);
    QVERIFY(!rCopy->isVisible());

    // The dissolve gives the members back.
    ReplayRig again;
    CustomWritingItem *c = again.writePen(line({10, 10}, {100, 10}, 3), ink(Qt::black));
    // A separate recording, so the same group id can be used again without meeting the group of
    // the first one.
    again.recorder()->addToGroup({c->id()}, groupId);
    again.recorder()->removeFromGroup(groupId);
    QVERIFY(again.replay());
    QCOMPARE(again.replayed(c->id())->parentItem(), again.player.playerPage()->parentItem());
}

void TestPagePlayer::recordsBeforePageCreationAreIgnored()
{
    ReplayRig rig;
    // Brings the page creation to the file. Nothing else has been recorded yet, so the bytes read
    // next are that record alone.
    rig.recorder()->flushBuffer();
    // Put a stroke and a background change in front of the page creation.
    QFile f(rig.recorder()->recorderFilePath());
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray creation = f.readAll();
    f.close();
    // The file is emptied and the creation kept in memory, so that the records made next come to
    // stand in front of it.
    QVERIFY(f.resize(0));
    rig.page->setBackgroundColor(Qt::red);
    CustomWritingItem *early = rig.writePen(line({0, 0}, {9, 9}, 2), ink(Qt::black));
    CustomPieChartItem earlyPie(rig.page->parentItem());
    earlyPie.setRect(QRectF(0, 0, 100, 100));
    earlyPie.setChartData({{QStringLiteral("a"), 50, 0xff00ff00}, {QStringLiteral("b"), 50, 0xff0000ff}});
    rig.recorder()->createItem(&earlyPie);
    // Has to happen before the creation is appended, or the early records would be written behind
    // it and the case would test nothing.
    rig.recorder()->flushBuffer();
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
    f.write(creation);
    f.close();
    // Recorded behind the creation, so it must be replayed. It shows that the dropped records were
    // consumed whole.
    CustomWritingItem *late = rig.writePen(line({0, 0}, {9, 9}, 2), ink(Qt::black));
    QVERIFY(rig.replay());
    QVERIFY(!rig.replayed(early->id()));
    // Nothing of a dropped chart stays in the map, its sectors included.
    QCOMPARE(rig.player.items().size(), 1);
    QVERIFY(rig.replayed(late->id()));
    // The red background came before the page existed, so it is dropped and not kept for the page
    // created later.
    QVERIFY(rig.player.playerPage()->backgroundBrush().color() != QColor(Qt::red));
}

void TestPagePlayer::sessionRendersAsRecorded_data()
{
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("corpusName");

    QTest::newRow("pens") << Script([](ReplayRig &rig) {
        rig.writePen(line({50, 50}, {700, 80}, 30), ink(Qt::black, 3));
        // Translucent, so the comparison also covers the opacity that the recording stores apart
        // from the stroke.
        rig.writePen(line({60, 150}, {400, 500}, 20), ink(QColor(200, 30, 30, 160), 8));
        rig.writeBrush(line({500, 200}, {700, 500}, 15), ink(Qt::darkBlue, 14));
    }) << QStringLiteral("pens");
    QTest::newRow("moves and transforms") << Script([](ReplayRig &rig) {
        CustomWritingItem *s = rig.writePen(line({100, 100}, {300, 120}, 12), ink(Qt::black, 4));
        rig.move(s, QPointF(40, 200));
        QTransform t;
        t.rotate(20);
        // The live item is changed and the change is recorded by a separate call. The two must
        // carry the same transform, or the pages would rightly differ.
        s->setTransform(t);
        rig.recorder()->transformChanged(s->id(), t);
        rig.page->roam(QPointF(-20, 10));
    }) << QStringLiteral("moves");
    QTest::newRow("group") << Script([](ReplayRig &rig) {
        CustomWritingItem *a = rig.writePen(line({100, 100}, {300, 100}, 10), ink(Qt::black, 4));
        CustomWritingItem *b = rig.writePen(line({100, 200}, {300, 260}, 10), ink(Qt::red, 4));
        auto *group = new CustomGroupItem(rig.page->parentItem());
        // The live group is built by hand and then recorded under its own id, so the later move
        // and dissolve name the same group in the replay.
        group->addToGroup(a);
        group->addToGroup(b);
        rig.recorder()->addToGroup({a->id(), b->id()}, group->id());
        rig.move(group, QPointF(150, 120));
        group->removeAllFromGroup();
        rig.recorder()->removeFromGroup(group->id());
        // The target is taken from the live item after the group is gone, so it includes whatever
        // the group's move did to the stroke.
        rig.move(a, a->pos() + QPointF(0, 200));
    }) << QStringLiteral("group");
    QTest::newRow("erase and undo") << Script([](ReplayRig &rig) {
        CustomWritingItem *a = rig.writePen(line({100, 300}, {700, 300}, 25), ink(Qt::black, 10));
        CustomWritingItem *b = rig.writePen(line({100, 400}, {700, 400}, 25), ink(Qt::blue, 10));
        // Runs straight down at x = 300 from y = 250 to 450, so it crosses both strokes, at 300
        // and at 400.
        const QList<QPointF> cut = line({300, 250}, {300, 450}, 8);
        a->erase(cut, 20);
        b->erase(cut, 20);
        rig.recorder()->erasePixel(20, cut, {a->id(), b->id()});
        // Undo of the erase on b, then undo of a's stroke.
        b->restorErase(cut, 20);
        rig.recorder()->restorErasePixel(20, cut, {b->id()});
        // Taking a out and putting it back must keep its erased gap. Then b goes for good, so the
        // final picture has just a with its cut on the new background.
        rig.page->removeCustomItem(a);
        rig.page->addCustomItem(a);
        rig.page->removeCustomItem(b);
        rig.page->setBackgroundColor(QColor(240, 240, 200));
    }) << QStringLiteral("erase-undo");
}

void TestPagePlayer::sessionRendersAsRecorded()
{
    QFETCH(Script, script);
    QFETCH(QString, corpusName);
    ReplayRig rig;
    script(rig);
    const QImage original = ReplayRig::render(rig.page);
    // Two blank pictures would also be equal, so the script must have left some ink before the
    // comparison counts.
    QVERIFY2(ReplayRig::inkPixels(original) > 500, "the session drew too little to compare");
    QVERIFY(rig.replay());
    const QImage replayed = ReplayRig::render(rig.player.playerPage());
    // Both pages paint the same items through the same calls: no tolerance.
    const int differing = ReplayRig::differingPixels(original, replayed);
    // Saved before the comparison fails, as that leaves the function; the two pictures can then be
    // looked at side by side.
    if (differing) {
        original.save(QDir::temp().filePath(QStringLiteral("player-%1-original.png").arg(corpusName)));
        replayed.save(QDir::temp().filePath(QStringLiteral("player-%1-replayed.png").arg(corpusName)));
    }
    QCOMPARE(differing, 0);

    // Reached only when the replay matched, so a recording that does not replay properly is not
    // kept as a seed.
    keepAsSeed(rig, corpusName);
}

void TestPagePlayer::mixedSessionReplays()
{
    ReplayRig rig;
    QImage picture(40, 30, QImage::Format_ARGB32);
    picture.fill(QColor(200, 220, 255));
    rig.page->setBackgroundImage(picture, 0);
    rig.page->setBackgroundTexture(picture);
    CustomChineseBrushLineItem *calligraphy = rig.writeCalligraphy(line({100, 100}, {300, 150}, 8), ink(Qt::black, 20));
    QPainterPath path(QPointF(400, 100));
    path.quadTo(QPointF(450, 50), QPointF(500, 100));
    auto *smooth = new CustomPathItem(path, CustomPathItem::PathStylePen, rig.page->parentItem());
    smooth->setPen(ink(Qt::red, 3));
    rig.recorder()->createItem(smooth);
    // A touch drag of the stroke: the bracket holds the selection and a move.
    rig.recorder()->beginSelectWithTouch();
    QTouchEvent::TouchPoint p(0);
    p.setState(Qt::TouchPointStationary);
    p.setScenePos(QPointF(150, 120));
    p.setLastScenePos(QPointF(150, 120));
    rig.recorder()->selectItemWithTouch(calligraphy->id(), {p});
    rig.move(calligraphy, QPointF(10, 20));
    rig.recorder()->endSelectWithTouch();
    smooth->setTransformOriginPoint(450, 100);
    smooth->setScale(1.5);
    smooth->setRotation(30);
    // Recorded with the same origin, scale and angle that were just set on the live item. The
    // origin belongs to it, as scaling and rotating around another point would put the path
    // elsewhere.
    rig.recorder()->scaleOrRotationChanged(smooth->id(), smooth->transformOriginPoint(), 1.5, 30);
    rig.recorder()->fillColor(smooth->id(), QBrush(Qt::yellow));
    auto *copy = new CustomPathItem(*smooth);
    copy->setParentItem(rig.page->parentItem());
    // Placed before the copy is recorded, so the replayed copy can be checked at (50, 50).
    copy->setPos(50, 50);
    rig.recorder()->copyItems({copy}, true);
    rig.page->roam(QPointF(-30, 15));
    // One item of each apparatus and chart kind, so the seed reaches their
    // builders.
    auto *solid = new CustomSolidFigureItem(SolidFigureTypeCuboid, rig.page->parentItem());
    solid->setLastPos(QPointF(80, 60));
    rig.recorder()->createItem(solid);
    rig.recorder()->createItem(new CustomChemistryContainerItem(ChemistryContainerTypeFlask, rig.page->parentItem()));
    rig.recorder()->createItem(
        new CustomChemistryEquipmentItem(ChemistryEquipmentTypeBalances, rig.page->parentItem()));
    auto *pie = new CustomPieChartItem(rig.page->parentItem());
    pie->setRect(QRectF(0, 0, 200, 200));
    pie->setChartData({{QStringLiteral("a"), 40, 0xffff0000}, {QStringLiteral("b"), 60, 0xff0000ff}});
    rig.recorder()->createItem(pie);
    auto *bars = new CustomHistogramItem(rig.page->parentItem());
    bars->setRect(QRectF(0, 0, 200, 150));
    bars->setChartData({{QStringLiteral("a"), 2, 0xff00ff00}});
    rig.recorder()->createItem(bars);
    QVERIFY(rig.replay());
    // The cast gives the list a single element type, which it needs because the three items are of
    // different classes. Comparing type() shows that each id got its own kind of item back.
    for (CustomAbstractItem *item : {static_cast<CustomAbstractItem *>(solid), static_cast<CustomAbstractItem *>(pie),
                                     static_cast<CustomAbstractItem *>(bars)})
        QCOMPARE(rig.replayed(item->id())->type(), item->type());
    // A chart's sectors are registered along with it under their recorded ids, so later records
    // can name a sector directly.
    QVERIFY(rig.replayed(pie->elementList().at(1)->id()));

    WorkSpace *replayed = rig.player.playerPage();
    // Images of different formats do not compare equal even if they look the same, so the original
    // is first converted to the format the replayed page holds.
    QCOMPARE(replayed->backgroundImage(), picture.convertToFormat(replayed->backgroundImage().format()));
    QVERIFY(!replayed->backgroundTexture().isNull());
    auto *rCalligraphy = qobject_cast<CustomChineseBrushLineItem *>(rig.replayed(calligraphy->id()));
    QVERIFY(rCalligraphy);
    QCOMPARE(rCalligraphy->pos(), QPointF(10, 20));
    CustomAbstractItem *rSmooth = rig.replayed(smooth->id());
    QCOMPARE(rSmooth->scale(), 1.5);
    QCOMPARE(rSmooth->rotation(), 30.0);
    QCOMPARE(rSmooth->transformOriginPoint(), QPointF(450, 100));
    QCOMPARE(rSmooth->brush(), QBrush(Qt::yellow));
    CustomAbstractItem *rCopy = rig.replayed(copy->id());
    QVERIFY(rCopy && rCopy->isVisible());
    QCOMPARE(rCopy->pos(), QPointF(50, 50));
    // The roam moved the item layer of both pages alike.
    QCOMPARE(replayed->parentItem()->pos(), rig.page->parentItem()->pos());
    keepAsSeed(rig, QStringLiteral("mixed"));
}

void TestPagePlayer::corpusFilesReplay()
{
    // The fuzz seeds are real recordings, and each replays to its end with
    // items made.
    const QDir dir(QStringLiteral(QB_FIXTURES_DIR "/../fuzz/corpus/core_recordfile"));
    // The others are inputs the fuzzer found; they only have to end.
    const QStringList recorded{QStringLiteral("pens"), QStringLiteral("moves"), QStringLiteral("group"),
                               QStringLiteral("erase-undo"), QStringLiteral("mixed")};
    for (const QString &name : recorded) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ReplayRig rig;
        // keepAsSeed copies whole record files, so a seed brings its own page creation. It is
        // appended behind the one the rig has written, and the replay therefore meets two of them.
        appendRaw(rig, [&](QDataStream &s) { s.writeRawData(bytes.constData(), bytes.size()); });
        QVERIFY2(rig.replay(), qPrintable(name));
        // Reaching the end is not enough, since a recording read as nothing would do that too;
        // some items must have been built. The name tells which seed failed.
        QVERIFY2(!rig.player.items().isEmpty(), qPrintable(name));
    }
}

// Supplies main() with the application object the widgets need and runs the slots. The class is
// declared in a source file, so its moc output is included below it, where the class is already
// known.
QTEST_MAIN(TestPagePlayer)
#include "tst_pageplayer.moc"
