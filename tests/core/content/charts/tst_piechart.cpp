/*
 * Exercises the pie chart item from sector layout through dragging, undo, recording, copying and
 * painting to replay. Most tests build a chart with makeChart on the page of a PageFixture and
 * read the outcome from the sectors in elementList(). The drag tests send press, move and release
 * in that order, then look at the sector's position and the fixture's undo stack or recorder log.
 * The record tests turn a chart into bytes and read them back, partly against a stored hex record,
 * and feed damaged copies of that record to the reader.
 */
#include "content/charts/custompiechartelement.h"
#include "content/charts/custompiechartitem.h"
#include "items/customitemtype.h"
#include "chartrecordwalk.h"
#include "pagefixture.h"
#include "recordbytes.h"
#include "replayrig.h"
#include "recordingpaintengine.h"
#include "records/itemrecord.h"
#include "testfixtures.h"

#include <QBuffer>
#include <QGraphicsEffect>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QtTest>
#include <cmath>

// The class has no fields, so nothing carries over from one test to the next. A slot ending in
// _data supplies the rows for the test whose name it extends.
class TestPieChart : public QObject
{
    Q_OBJECT
private slots:
    void replay_data();
    void replay();
    void sectorsStartAtTwelveAndStack();
    void stackingFollowsTheStartAngle_data();
    void stackingFollowsTheStartAngle();
    void newDataReplacesTheSectors();
    void sectorGeometry();
    void dragIsClampedAtFiftyPixels_data();
    void dragIsClampedAtFiftyPixels();
    void releaseNearTheCentreSnapsBack_data();
    void releaseNearTheCentreSnapsBack();
    void oneCommandPerDragAndNoneForAClick();
    void dragIsRecorded();
    void lockedChartKeepsItsSectors_data();
    void lockedChartKeepsItsSectors();
    void touchDragsLikeTheMouse();
    void chartFiltersItsSectorsWhileInAScene();
    void recordFieldsInOrder();
    void sectorEntriesRewriteToIdenticalBytes();
    void goldenRecord();
    void badRecordsFailCleanly_data();
    void badRecordsFailCleanly();
    void copyRebuildsSectorsWithNewIds();
    void paintUsesCosmeticFramesAndQtAngles();
};

namespace {

// Builds chart rows named "row 0", "row 1" and so on. The four colours repeat, so a fifth value
// would get the first colour again.
QList<ChartData> rows(std::initializer_list<double> values)
{
    static const QRgb colours[] = {0xffff0000, 0xff00ff00, 0xff0000ff, 0x80808000};
    QList<ChartData> list;
    int i = 0;
    // Braced initialisers are evaluated left to right, so the name uses i before the colour index
    // increments it.
    for (double v : values)
        list.append({QStringLiteral("row %1").arg(i), v, colours[i++ % 4]});
    return list;
}

// A 360 x 360 chart at the page origin, as the page inserts one.
CustomPieChartItem *makeChart(PageFixture &fixture, const QList<ChartData> &data)
{
    // The parent owns the chart, so tests using this helper do not delete it. Passing it here also
    // puts the chart in the scene before setChartData makes the sectors.
    auto *chart = new CustomPieChartItem(fixture.page->parentItem());
    chart->setEnable3D(false);
    chart->setTitle(QStringLiteral("Shares"));
    chart->setRect(QRectF(0, 0, 360, 360));
    chart->setBackgroundColor(Qt::white);
    chart->setPos(0, 0);
    chart->setChartData(data);
    return chart;
}

// Sends the event to the item through its scene, so scene event filters run but no hit testing
// picks the receiver. The item must already be in a scene.
void sendMouse(QGraphicsItem *item, QEvent::Type type, const QPointF &scenePos, const QPointF &lastScenePos)
{
    QGraphicsSceneMouseEvent event(type);
    event.setButton(Qt::LeftButton);
    // buttons() describes the state after the event, so a release reports none held while button()
    // still names the left one.
    event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
    event.setScenePos(scenePos);
    event.setLastScenePos(lastScenePos);
    // The local position is mapped when the event is sent, so for a sector that has already moved
    // it reflects the new place.
    event.setPos(item->mapFromScene(scenePos));
    item->scene()->sendEvent(item, &event);
}

// Press at from, one move by delta, release there.
void drag(QGraphicsItem *item, const QPointF &from, const QPointF &delta)
{
    // Only the move has different current and last positions. The release repeats the end point,
    // so it adds no distance of its own.
    sendMouse(item, QEvent::GraphicsSceneMousePress, from, from);
    sendMouse(item, QEvent::GraphicsSceneMouseMove, from + delta, from);
    sendMouse(item, QEvent::GraphicsSceneMouseRelease, from + delta, from + delta);
}

// The id is fixed at 1, so successive events read as the same finger. An event with two of these
// points is told apart by the number of points, not by their ids.
QTouchEvent::TouchPoint touchPoint(Qt::TouchPointState state, const QPointF &scenePos, const QPointF &lastScenePos)
{
    QTouchEvent::TouchPoint point(1);
    point.setState(state);
    point.setScenePos(scenePos);
    point.setLastScenePos(lastScenePos);
    return point;
}

// mapToParent adds the sector's own position to its centre, so the result is 0 for a sector in
// place and the length of pos() for one pulled out.
double centreDistance(CustomPieChartElement *sector, CustomPieChartItem *chart)
{
    const QPointF d = sector->mapToParent(sector->centerPos()) - chart->boundingRect().center();
    return std::hypot(d.x(), d.y());
}

} // namespace

// The values are percentages and 1% spans 3.6 degrees, so 25, 25 and 50 give spans of 90, 90 and
// 180. Counting starts at 90, which is twelve o'clock for Qt, and runs counter-clockwise to 180
// and 270.
void TestPieChart::sectorsStartAtTwelveAndStack()
{
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({25, 25, 50}));
    const QList<CustomPieChartElement *> sectors = chart->elementList();
    QCOMPARE(sectors.size(), 3);
    QCOMPARE(sectors[0]->startAngle(), 90.0);
    QCOMPARE(sectors[1]->startAngle(), 180.0);
    QCOMPARE(sectors[2]->startAngle(), 270.0);
    QCOMPARE(sectors[2]->spanAngle(), 180.0);
    QCOMPARE(sectors[0]->label(), QStringLiteral("25%"));
    QCOMPARE(sectors[1]->label(), QStringLiteral("25%"));
    QCOMPARE(sectors[2]->label(), QStringLiteral("50%"));
    // The second goes above the first, the third below the second.
    QVERIFY(sectors[1]->zValue() > sectors[0]->zValue());
    QVERIFY(sectors[2]->zValue() < sectors[1]->zValue());
    for (CustomPieChartElement *sector : sectors) {
        QCOMPARE(sector->parentItem(), chart);
        QCOMPARE(sector->pos(), QPointF());
        // The pie's box is the 360 px chart less 60 px on each side: 360 - 2 * 60 = 240.
        QCOMPARE(sector->pieRect(), QRectF(60, 60, 240, 240));
        // ItemIsMovable is absent, so Qt's built-in item dragging does not apply to sectors and
        // the chart code has to move them itself.
        QCOMPARE(int(sector->flags()), int(QGraphicsItem::ItemIsSelectable));
    }
    QCOMPARE(sectors[0]->description(), QStringLiteral("row 0"));
    QCOMPARE(sectors[2]->color(), QColor(0, 0, 255));
    QCOMPARE(int(chart->flags()), 0x10803);
    QCOMPARE(chart->type(), int(CustomItemTypePieChart));
}

void TestPieChart::stackingFollowsTheStartAngle_data()
{
    QTest::addColumn<double>("firstValue");
    QTest::addColumn<bool>("secondAbove");
    // The second sector starts at 90 + 3.6 * first.
    QTest::newRow("starts at 126: upper left half") << 10.0 << true;
    // The exact start is 90 + 178.92 = 268.92, just short of the 270 degrees where the order
    // flips.
    QTest::newRow("starts at 269: still left") << 49.7 << true;
    QTest::newRow("starts at 270: right") << 50.0 << false;
    QTest::newRow("starts at 378: wraps to 18") << 80.0 << false;
    // The start is 90 - 144 = -54. That direction points into the right half, yet the sector is
    // expected above, so a negative start does not follow the rule for 270 and beyond.
    QTest::newRow("starts below zero") << -40.0 << true;
}

// Values are taken as percentages as they stand, not as shares of their sum: {10, 10} gives the
// first sector 36 degrees, not half the circle.
void TestPieChart::stackingFollowsTheStartAngle()
{
    QFETCH(double, firstValue);
    QFETCH(bool, secondAbove);
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({firstValue, 10}));
    const QList<CustomPieChartElement *> sectors = chart->elementList();
    QCOMPARE(sectors[1]->zValue() > sectors[0]->zValue(), secondAbove);
    // The angle decides only the direction of the step; the distance between neighbours is 2
    // either way.
    QCOMPARE(std::abs(sectors[1]->zValue() - sectors[0]->zValue()), 2.0);
}

void TestPieChart::newDataReplacesTheSectors()
{
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({25, 75}));
    // QPointer becomes null when its object is destroyed. No event loop runs in between, so the
    // check shows that setChartData deletes the old sectors at once.
    QPointer<CustomPieChartElement> old = chart->elementList().first();
    chart->setChartData(rows({10, 20, 30}));
    QVERIFY(old.isNull());
    QCOMPARE(chart->elementList().size(), 3);
    // The child count is checked as well, because a sector dropped from the list could still hang
    // under the chart and be painted.
    QCOMPARE(chart->childItems().size(), 3);
    // The flag has to reach sectors that already exist, not just those made later.
    chart->setEnable3D(true);
    for (CustomPieChartElement *sector : chart->elementList())
        QVERIFY(sector->is3D());
    chart->setChartData({});
    QVERIFY(chart->elementList().isEmpty());
    QVERIFY(chart->childItems().isEmpty());
    QVERIFY(chart->charDataList().isEmpty());
}

void TestPieChart::sectorGeometry()
{
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({25, 75}));
    CustomPieChartElement *sector = chart->elementList().first();
    // 90 to 180 degrees: the upper left quarter, and its copy 20 px lower.
    QCOMPARE(sector->boundingRect(), QRectF(60, 60, 120, 140));
    // (120, 120) is about 85 px from the centre at (180, 180), inside the radius of 120. (240,
    // 120) is just as far away but in the upper right quarter, which belongs to the other sector.
    QVERIFY(sector->shape().contains(QPointF(120, 120)));
    QVERIFY(!sector->shape().contains(QPointF(240, 120)));
    sector->setColor(QColor(100, 50, 200, 128));
    // Each colour channel drops by 80 and stops at zero: 100 to 20, 50 to 0, 200 to 120. The alpha
    // of 128 is kept.
    QCOMPARE(sector->darkColor(), QColor(20, 0, 120, 128));

    // In 3D the outline lies on the flattened ellipse: (60, 100, 240, 160).
    chart->setEnable3D(true);
    QVERIFY(sector->shape().contains(QPointF(100, 150)));
    // (100, 95) is about 117 px from the centre and would be inside the flat circle, but it lies
    // above the ellipse, whose top is at 100.
    QVERIFY(!sector->shape().contains(QPointF(100, 95)));
    QCOMPARE(sector->boundingRect(), QRectF(60, 60, 120, 140));
}

void TestPieChart::dragIsClampedAtFiftyPixels_data()
{
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QPointF>("end");
    QTest::newRow("200 px right") << QPointF(200, 0) << QPointF(50, 0);
    // The direction is kept and only the length is cut: (-120, 160) is 200 long, so it is scaled
    // by 50 / 200 to (-30, 40).
    QTest::newRow("200 px on a diagonal") << QPointF(-120, 160) << QPointF(-30, 40);
    // (30, -40) is exactly 50 long, so the limit itself is still allowed.
    QTest::newRow("inside the limit") << QPointF(30, -40) << QPointF(30, -40);
}

void TestPieChart::dragIsClampedAtFiftyPixels()
{
    QFETCH(QPointF, delta);
    QFETCH(QPointF, end);
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({25, 75}));
    CustomPieChartElement *sector = chart->elementList().first();
    drag(sector, QPointF(120, 120), delta);
    QCOMPARE(sector->pos(), end);
    QVERIFY(qAbs(centreDistance(sector, chart) - std::hypot(end.x(), end.y())) < 1e-9);
    // The sector has to consume the drag; if it reached the chart, the whole pie would move.
    QCOMPARE(chart->pos(), QPointF());
}

void TestPieChart::releaseNearTheCentreSnapsBack_data()
{
    QTest::addColumn<QPointF>("delta");
    QTest::addColumn<QPointF>("end");
    QTest::addColumn<int>("commands");
    QTest::newRow("10 px: back into the pie") << QPointF(10, 0) << QPointF(0, 0) << 0;
    QTest::newRow("14.9 px: back into the pie") << QPointF(0, 14.9) << QPointF(0, 0) << 0;
    // (9, 12) is exactly 15 long and stays, so only shorter distances snap back. A sector that
    // snaps back ends where it began and leaves nothing to undo.
    QTest::newRow("15 px: stays") << QPointF(9, 12) << QPointF(9, 12) << 1;
    QTest::newRow("20 px: stays") << QPointF(20, 0) << QPointF(20, 0) << 1;
}

void TestPieChart::releaseNearTheCentreSnapsBack()
{
    QFETCH(QPointF, delta);
    QFETCH(QPointF, end);
    QFETCH(int, commands);
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({25, 75}));
    // The 75% sector runs from 180 over 270 degrees, so it covers the lower right, where (250,
    // 250) lies.
    CustomPieChartElement *sector = chart->elementList().last();
    drag(sector, QPointF(250, 250), delta);
    QCOMPARE(sector->pos(), end);
    QCOMPARE(fixture.stack.count(), commands);
}

void TestPieChart::oneCommandPerDragAndNoneForAClick()
{
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({25, 75}));
    CustomPieChartElement *sector = chart->elementList().first();

    const QPointF at(120, 120);
    // A press and release without a move must leave the undo stack empty.
    sendMouse(sector, QEvent::GraphicsSceneMousePress, at, at);
    sendMouse(sector, QEvent::GraphicsSceneMouseRelease, at, at);
    QCOMPARE(fixture.stack.count(), 0);

    sendMouse(sector, QEvent::GraphicsSceneMousePress, at, at);
    QPointF last = at;
    // Five moves of 6 px each add up to 30 px, past the snap distance and below the limit. They
    // must end as one undo step, pushed for the drag and not per move.
    for (int i = 1; i <= 5; ++i) {
        const QPointF next = at + QPointF(6 * i, 0);
        sendMouse(sector, QEvent::GraphicsSceneMouseMove, next, last);
        last = next;
    }
    sendMouse(sector, QEvent::GraphicsSceneMouseRelease, last, last);
    QCOMPARE(sector->pos(), QPointF(30, 0));
    QCOMPARE(fixture.stack.count(), 1);
    // After the release the remembered position has caught up with the new one, so the next drag
    // is measured from there.
    QCOMPARE(sector->posBeforeMoved(), QPointF(30, 0));

    fixture.stack.undo();
    QCOMPARE(sector->pos(), QPointF(0, 0));
    fixture.stack.redo();
    QCOMPARE(sector->pos(), QPointF(30, 0));

    // A drag back to where it started is no step either.
    sendMouse(sector, QEvent::GraphicsSceneMousePress, at, at);
    // The sector goes from 30 to 50 px and back to 30. That is outside the snap distance, so it is
    // the unchanged end position that keeps the stack at one command.
    sendMouse(sector, QEvent::GraphicsSceneMouseMove, at + QPointF(20, 0), at);
    sendMouse(sector, QEvent::GraphicsSceneMouseMove, at, at + QPointF(20, 0));
    sendMouse(sector, QEvent::GraphicsSceneMouseRelease, at, at);
    QCOMPARE(fixture.stack.count(), 1);
}

void TestPieChart::dragIsRecorded()
{
    PageFixture fixture(true);
    CustomPieChartItem *chart = makeChart(fixture, rows({25, 75}));
    CustomPieChartElement *sector = chart->elementList().first();
    // Making the chart may already have logged entries; clearing them leaves just the drag to
    // compare.
    fixture.recorder->log.clear();
    drag(sector, QPointF(120, 120), QPointF(30, 0));
    const QString id = RecordingPageRecorder::name(sector->id());
    // One move stands between the begin and end entries, so the release must not log a second one.
    // The entry names the sector's id, not the chart's.
    QCOMPARE(fixture.recorded(),
             (QStringList{"beginMoveItem", QStringLiteral("moveItem %1 30,0").arg(id), "endMoveItem"}));
}

void TestPieChart::lockedChartKeepsItsSectors_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse") << false;
    QTest::newRow("touch") << true;
}

void TestPieChart::lockedChartKeepsItsSectors()
{
    QFETCH(bool, touch);
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({25, 75}));
    CustomPieChartElement *sector = chart->elementList().first();
    chart->lock(true);
    const QPointF from(120, 120);
    // A distance of 40 px is beyond the snap distance and within the limit, so a sector still at
    // zero shows that the lock held it, not the snap.
    const QPointF to(160, 120);
    if (touch) {
        sector->touchEvent({touchPoint(Qt::TouchPointPressed, from, from)});
        sector->touchEvent({touchPoint(Qt::TouchPointMoved, to, from)});
        sector->touchEvent({touchPoint(Qt::TouchPointReleased, to, to)});
    } else {
        drag(sector, from, to - from);
    }
    QCOMPARE(sector->pos(), QPointF());
    QCOMPARE(fixture.stack.count(), 0);
}

void TestPieChart::touchDragsLikeTheMouse()
{
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({25, 75}));
    CustomPieChartElement *sector = chart->elementList().first();
    const QPointF from(120, 120);
    sector->touchEvent({touchPoint(Qt::TouchPointPressed, from, from)});
    // 300 px to the right is cut to 50, as with the mouse.
    sector->touchEvent({touchPoint(Qt::TouchPointMoved, from + QPointF(300, 0), from)});
    // A second finger is not a sector drag.
    sector->touchEvent(
        {touchPoint(Qt::TouchPointMoved, from, from + QPointF(300, 0)), touchPoint(Qt::TouchPointMoved, from, from)});
    sector->touchEvent({touchPoint(Qt::TouchPointStationary, from, from)});
    // The stationary point and the release both report the start position, yet the sector stays at
    // 50 px: neither of them moves it.
    sector->touchEvent({touchPoint(Qt::TouchPointReleased, from, from)});
    QCOMPARE(sector->pos(), QPointF(50, 0));
    QCOMPARE(fixture.stack.count(), 1);
}

void TestPieChart::chartFiltersItsSectorsWhileInAScene()
{
    PageFixture fixture;
    // The chart starts without a parent, and so without a scene. Qt lets an item filter events
    // only for items in the same scene, so the sectors have no filter yet.
    auto *chart = new CustomPieChartItem;
    chart->setRect(QRectF(0, 0, 360, 360));
    chart->setChartData(rows({50, 50}));
    QCOMPARE(chart->elementList().first()->eventFilter(), nullptr);
    chart->setParentItem(fixture.page->parentItem());
    for (CustomPieChartElement *sector : chart->elementList())
        QCOMPARE(sector->eventFilter(), chart);
    // Leaving the scene must clear the filters again, although the sectors themselves live on with
    // the chart.
    fixture.page->removeItem(chart);
    for (CustomPieChartElement *sector : chart->elementList())
        QCOMPARE(sector->eventFilter(), nullptr);
    // New sectors made in a scene are filtered at once.
    fixture.page->addItem(chart);
    chart->setChartData(rows({10, 90}));
    QCOMPARE(chart->elementList().last()->eventFilter(), chart);
    delete chart;
}

void TestPieChart::recordFieldsInOrder()
{
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({25, 75}));
    chart->setPos(12, -7);
    chart->setEnable3D(true);
    // A rotation, an uneven position and a moved sector give the fields distinct values, so
    // swapped fields do not pass unnoticed.
    chart->setTransform(QTransform().rotate(30));
    chart->elementList().last()->setPos(20, 10);

    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // QDataStream encodes some types differently per version, so writer and reader must set
        // the same one.
        out.setVersion(QDataStream::Qt_4_8);
        writePieChartItem(out, chart);
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    walkChartRecordFields(in, chart);
    // A failed check inside the helper returns only from the helper, so the test has to ask for
    // the failure and stop before reading on from a wrong offset.
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(chart->boundingRect(), QRectF(0, 0, 360, 360));
    QCOMPARE(chart->pos(), QPointF(12, -7));
    // Sector entries follow the effect field with no count of their own.
    for (CustomPieChartElement *sector : chart->elementList()) {
        QUuid sectorId;
        QPointF sectorPos;
        in >> sectorId >> sectorPos;
        QCOMPARE(sectorId, sector->id());
        QCOMPARE(sectorPos, sector->pos());
    }
    QCOMPARE(in.status(), QDataStream::Ok);
    // Nothing may follow the last sector entry.
    QVERIFY(in.atEnd());
}

void TestPieChart::sectorEntriesRewriteToIdenticalBytes()
{
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({40, 60}));
    // (-25, 35) is about 43 long, between the snap distance and the limit, so the sector keeps
    // this position and the record has a non-zero one to carry.
    drag(chart->elementList().first(), QPointF(120, 120), QPointF(-25, 35));
    chart->setGraphicsEffect(new QGraphicsOpacityEffect);
    const QByteArray first = RecordBytes::write(chart);

    QDataStream::Status status;
    // The item is read without a parent, so the smart pointer is its sole owner.
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(first, nullptr, &status));
    QCOMPARE(status, QDataStream::Ok);
    auto *copy = qobject_cast<CustomPieChartItem *>(read.get());
    QVERIFY(copy);
    QCOMPARE(copy->elementList().size(), 2);
    for (int i = 0; i < 2; ++i) {
        QCOMPARE(copy->elementList()[i]->pos(), chart->elementList()[i]->pos());
        QCOMPARE(copy->elementList()[i]->id(), chart->elementList()[i]->id());
    }
    QCOMPARE(copy->id(), chart->id());
    QCOMPARE(RecordBytes::write(copy), first);
}

void TestPieChart::goldenRecord()
{
    const QByteArray golden = TestFixtures::hex(TestFixtures::read(QStringLiteral("records/piechart.hex")).constData());
    QVERIFY(!golden.isEmpty());

    PageFixture fixture;
    auto *chart = new CustomPieChartItem(fixture.page->parentItem());
    chart->setTitle(QStringLiteral("T"));
    chart->setRect(QRectF(0, 0, 360, 360));
    chart->setBackgroundColor(Qt::white);
    chart->setPos(10, 20);
    chart->setChartData({{QStringLiteral("a"), 25, 0xffff0000}, {QStringLiteral("b"), 75, 0xff0000ff}});
    // The ids are set by hand because they have to equal those in the stored record. The sector
    // ids come after setChartData, which creates the sectors.
    chart->setId(QUuid::fromRfc4122(QByteArray::fromHex("0102030405060708090a0b0c0d0e0f10")));
    chart->elementList()[0]->setId(QUuid::fromRfc4122(QByteArray::fromHex("a1a2a3a4b1b2c1c2d1d2d3d4d5d6d7d8")));
    chart->elementList()[1]->setId(QUuid::fromRfc4122(QByteArray::fromHex("e1e2e3e4f1f2a1a2b1b2b3b4b5b6b7b8")));
    chart->elementList()[1]->setPos(40, -30);
    QCOMPARE(RecordBytes::write(chart), golden);

    QDataStream::Status status;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(golden, nullptr, &status));
    auto *loaded = qobject_cast<CustomPieChartItem *>(read.get());
    QVERIFY(loaded);
    QCOMPARE(loaded->title(), QStringLiteral("T"));
    QCOMPARE(loaded->pos(), QPointF(10, 20));
    QCOMPARE(loaded->charDataList(), chart->charDataList());
    QCOMPARE(loaded->elementList()[1]->pos(), QPointF(40, -30));
    // A sector entry holds just an id and a position. The angle is worked out again from the rows:
    // 90 + 3.6 * 25 = 180.
    QCOMPARE(loaded->elementList()[1]->startAngle(), 180.0);
}

void TestPieChart::badRecordsFailCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray golden = TestFixtures::hex(TestFixtures::read(QStringLiteral("records/piechart.hex")).constData());
    // A sector entry takes 32 bytes, 16 for the id and 16 for the position, so cutting 8 removes
    // the last y value.
    QTest::newRow("truncated in the sector entries") << golden.left(golden.size() - 8);
    QTest::newRow("truncated in the rows") << golden.left(200);
    QByteArray huge = golden;
    // The row count (after type, id, pos, transform, rect, flag, colour, title).
    const int countAt = 4 + 16 + 16 + 72 + 32 + 1 + 11 + 6;
    // The count is at byte 158, which holds only for this record: the title "T" takes 4 length
    // bytes and 2 for its character. A count of 2147483647 has to be refused for lack of bytes.
    huge.replace(countAt, 4, QByteArray::fromHex("7fffffff"));
    QTest::newRow("row count beyond the bytes") << huge;
    QByteArray negative = golden;
    // As a signed 32-bit number these bytes are -1.
    negative.replace(countAt, 4, QByteArray::fromHex("ffffffff"));
    QTest::newRow("negative row count") << negative;
    QByteArray nan = golden;
    // Byte 20, after type and id, starts the x position. The bytes are a big-endian double that is
    // not a number.
    nan.replace(4 + 16, 8, QByteArray::fromHex("7ff8000000000000"));
    QTest::newRow("position not a number") << nan;
    QByteArray infinite = golden;
    // Skipping the 4 count bytes and the 6 bytes of the name "a" leads to the first row's value.
    infinite.replace(countAt + 4 + 6, 8, QByteArray::fromHex("7ff0000000000000"));
    QTest::newRow("infinite value") << infinite;
}

void TestPieChart::badRecordsFailCleanly()
{
    QFETCH(QByteArray, bytes);
    // A real parent is passed so that a half-built item left behind by a failed read would show up
    // among its children.
    QGraphicsRectItem root;
    QDataStream::Status status;
    CustomAbstractItem *item = RecordBytes::read(bytes, &root, &status);
    QVERIFY(!item);
    QVERIFY(status != QDataStream::Ok);
    QVERIFY(root.childItems().isEmpty());
}

void TestPieChart::copyRebuildsSectorsWithNewIds()
{
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({30, 70}));
    // (20, 25) is about 32 long, so it neither snaps back nor gets cut. The drag has to come
    // before lock(), which would hold the sector in place.
    drag(chart->elementList().last(), QPointF(250, 250), QPointF(20, 25));
    chart->lock(true);
    chart->setLink(QStringLiteral("page 2"));
    chart->setPos(15, 25);
    chart->setZValue(3);
    chart->setEnable3D(true);
    std::unique_ptr<CustomAbstractItem> copied(copyCustomItem(chart));
    auto *copy = qobject_cast<CustomPieChartItem *>(copied.get());
    QVERIFY(copy);
    QVERIFY(!copy->parentItem());
    QVERIFY(copy->id() != chart->id());
    QCOMPARE(copy->elementList().size(), 2);
    for (int i = 0; i < 2; ++i) {
        QVERIFY(copy->elementList()[i] != chart->elementList()[i]);
        // Sectors are recorded by id, so a copy sharing ids with its source would make a recorded
        // move ambiguous.
        QVERIFY(copy->elementList()[i]->id() != chart->elementList()[i]->id());
        QCOMPARE(copy->elementList()[i]->pos(), chart->elementList()[i]->pos());
        QVERIFY(copy->elementList()[i]->is3D());
    }
    QCOMPARE(copy->elementList().last()->pos(), QPointF(20, 25));
    QVERIFY(copy->locked());
    QCOMPARE(copy->link(), QStringLiteral("page 2"));
    QCOMPARE(copy->pos(), QPointF(15, 25));
    QCOMPARE(copy->zValue(), 3.0);
    QCOMPARE(copy->boundingRect(), QRectF(0, 0, 360, 360));
    QCOMPARE(copy->title(), chart->title());
    QCOMPARE(copy->backgroundColor(), chart->backgroundColor());
}

void TestPieChart::paintUsesCosmeticFramesAndQtAngles()
{
    PageFixture fixture;
    CustomPieChartItem *chart = makeChart(fixture, rows({25, 75}));
    RecordingPaintDevice device;
    {
        // The block ends the painter before the recorded operations are read.
        QPainter painter(&device);
        QStyleOptionGraphicsItem option;
        chart->paint(&painter, &option);
    }
    const QList<RecordingPaintEngine::Op> ops = device.engine()->paths();
    QVERIFY(!ops.isEmpty());
    // The frame is the last path: the chart rectangle with a cosmetic pen.
    const RecordingPaintEngine::Op frame = ops.last();
    QCOMPARE(frame.path.boundingRect(), QRectF(0, 0, 360, 360));
    // A pen of width 0 is cosmetic in Qt: it stays one pixel wide at any zoom.
    QCOMPARE(frame.pen.widthF(), 0.0);
    QCOMPARE(frame.pen.color(), QColor(Qt::black));

    // A sector's fill is a pie from 90 degrees over a quarter of a turn.
    RecordingPaintDevice sectorDevice;
    {
        QPainter painter(&sectorDevice);
        QStyleOptionGraphicsItem option;
        chart->elementList().first()->paint(&painter, &option);
    }
    const QList<RecordingPaintEngine::Op> sectorOps = sectorDevice.engine()->paths();
    QVERIFY(!sectorOps.isEmpty());
    // The fill comes first and without an outline.
    QCOMPARE(sectorOps.first().pen.style(), Qt::NoPen);
    QCOMPARE(sectorOps.first().brush.color(), QColor(Qt::red));
    // Qt builds arcs from curves, so the bounds can be off by a fraction and are rounded before
    // the comparison.
    QCOMPARE(sectorOps.first().path.boundingRect().toRect(), QRect(60, 60, 120, 120));
}

void TestPieChart::replay_data()
{
    QTest::addColumn<bool>("threeD");
    QTest::newRow("flat") << false;
    QTest::newRow("3D") << true;
}

void TestPieChart::replay()
{
    QFETCH(bool, threeD);
    ReplayRig rig;
    auto *chart = new CustomPieChartItem(rig.page->parentItem());
    chart->setEnable3D(threeD);
    chart->setTitle(QStringLiteral("Shares"));
    chart->setRect(QRectF(0, 0, 360, 360));
    chart->setBackgroundColor(QColor(250, 250, 230));
    chart->setPos(100, 50);
    chart->setChartData(rows({25, 25, 50}));
    // The chart is recorded once its properties and rows are set, so a single record carries them.
    // The pull that follows has to be replayed on top of it.
    rig.recorder()->createItem(chart);
    // A sector pulled out of the pie is recorded as a move of the sector.
    CustomPieChartElement *pulled = chart->elementList().at(1);
    rig.move(pulled, QPointF(-30, 20));
    // A blank page would make the later comparison meaningless, so the chart must first be seen to
    // leave ink.
    QVERIFY(ReplayRig::inkPixels(ReplayRig::render(rig.page)) > 1000);

    QCOMPARE(rig.replayAndCompare(), 0);
    auto *replayed = qobject_cast<CustomPieChartItem *>(rig.replayed(chart->id()));
    QVERIFY(replayed);
    QCOMPARE(replayed->pos(), QPointF(100, 50));
    QCOMPARE(replayed->charDataList(), chart->charDataList());
    QCOMPARE(replayed->title(), chart->title());
    QCOMPARE(replayed->enable3D(), threeD);
    const QList<CustomPieChartElement *> sectors = replayed->elementList();
    QCOMPARE(sectors.size(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(sectors.at(i)->id(), chart->elementList().at(i)->id());
        // The recorded move can only be replayed if the sector is found by its own id, not just
        // through its chart.
        QCOMPARE(rig.replayed(sectors.at(i)->id()), sectors.at(i));
    }
    QCOMPARE(sectors.at(1)->pos(), QPointF(-30, 20));
    // The neighbour of the pulled sector must stay in place.
    QCOMPARE(sectors.at(0)->pos(), QPointF());
}

QTEST_MAIN(TestPieChart)
#include "tst_piechart.moc"
