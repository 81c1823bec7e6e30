/*
 * Checks how a polygon item is drawn, edited, bounded, painted, stored and copied. Drawing tests
 * call setStartPoint, then drawPolygon and endDraw for further points, and read back the vertices
 * and often the recorder's count. Editing tests send mouse or touch events and see whether a
 * vertex, the whole item or nothing moved. Storage tests turn an item into bytes, rebuild it and
 * compare what survives. The current action and polygon type are static state that outlives a
 * test, so the action is set again before each one.
 */
#include "canvas/page/workspace.h"
#include "items/customitemtype.h"
#include "records/itemrecord.h"
#include "shapes/custompolygonitem.h"
#include "shapes/polygongenerators.h"
#include "state/useraction.h"

#include "pagefixture.h"
#include "recordbytes.h"
#include "sceneinput.h"
#include "shapechecks.h"
#include "shapepainting.h"
#include "testfixtures.h"

#include <QGraphicsLineItem>
#include <QGraphicsSceneMouseEvent>
#include <QUndoStack>
#include <QtTest>
#include <memory>

using Op = RecordingPaintEngine::Op;

namespace {

using Polygon = ShapeChecks::Driven<CustomPolygonItem>;
using ShapeChecks::fixedId;
using ShapeChecks::hardPen;

// A right angle at (0,0) with legs 80 and 60 gives a hypotenuse of 100. The circumcentre is its
// midpoint (40,30) and the circumradius is 50, both exact, so circle checks can compare round
// numbers.
const QPolygonF Triangle345({QPointF(0, 0), QPointF(80, 0), QPointF(0, 60)});
const QPolygonF Square({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100), QPointF(0, 100)});

// A free polygon clicked through the drawing calls the polygon tool makes:
// press at the first point, then for each further point a move and a
// release there; returns endDraw's results.
QList<bool> clickFree(CustomPolygonItem *item, const QList<QPointF> &points)
{
    // Needs at least one point, since first() is called unconditionally. The list returned is one
    // shorter than points, as the first point is only a press. If no release closes the outline,
    // the drawing is still open on return, which some tests use to finish it another way.
    QList<bool> results;
    item->setStartPoint(points.first());
    for (int i = 1; i < points.size(); ++i) {
        item->drawPolygon(points.at(i));
        results << item->endDraw(points.at(i));
    }
    return results;
}

// Counts direct children only. Each comparison yields 0 or 1, which is added to the total, so the
// ellipse marker adds nothing.
int lineChildren(const QGraphicsItem *item)
{
    int n = 0;
    for (QGraphicsItem *child : item->childItems())
        n += child->type() == QGraphicsLineItem::Type;
    return n;
}

} // namespace

// Qt Test runs the private slots in order of declaration. A slot ending in _data fills the table
// for the slot of the same name, which then runs once per row, while init runs before every such
// run.
class TestPolygonItem : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void construction();
    void setPolygonIgnoresAnEqualList();
    void spannedKindsFollowThePointer_data();
    void spannedKindsFollowThePointer();
    void spannedKindRecordsItsCreationAtTheRelease();
    void freeDrawing_data();
    void freeDrawing();
    void freeDrawingChildren();
    void endDrawKeepsThePointersLastSpot();
    void hidingCompletesTheDrawing();
    void toolChangeCompletesTheDrawing();
    void endDrawOutsideADrawingDoesNothing();
    void vertexGrab_data();
    void vertexGrab();
    void vertexDragKeepsFlagsPlaceAndHistory();
    void touchVertexDrag();
    void lockedPolygonKeepsItsVertices();
    void touchPressOffTheVerticesReachesTheBase();
    void mouseDragOutsideTheSelectTool();
    void bounds_data();
    void bounds();
    void excircleBoundsFollowTheCircle();
    void copyReportsItsCircleBeforePainting();
    void paintOrder();
    void goldenRecord_data();
    void goldenRecord();
    void recordReadsBackAsFree();
    void corruptRecords();
    void copy();
    void creationRecordAndReplay_data();
    void creationRecordAndReplay();
};

void TestPolygonItem::init()
{
    // Vertex grabbing works under the select tool, so each test starts there. Tests that need
    // another action set it themselves.
    UserAction::setAction(ActionSelect);
}

void TestPolygonItem::construction()
{
    CustomPolygonItem item(PolygonTypeStar);
    QCOMPARE(item.type(), int(CustomItemTypePolygon));
    // Comparing the whole flag value makes the test fail if a flag is added as well as if one is
    // dropped.
    QCOMPARE(int(item.flags()), 0x10803);
    QCOMPARE(item.polygonType(), PolygonTypeStar);
    QCOMPARE(item.fillRule(), Qt::OddEvenFill);
    QVERIFY(item.polygon().isEmpty());
    QVERIFY(!item.isShowPlanedSignal() && !item.isShowIncircle() && !item.isShowExcircle());
    QCOMPARE(QString::fromLatin1(item.metaObject()->className()), QStringLiteral("CustomPolygonItem"));
    // The default width of 0 matters elsewhere: with it, the bounding rectangle is exactly the box
    // of the vertices.
    QCOMPARE(item.pen(), QPen(Qt::black, 0));
}

void TestPolygonItem::setPolygonIgnoresAnEqualList()
{
    WorkSpace page;
    // The parent item owns the polygon and deletes it with the page, so tests that create items
    // with new and this parent never delete them.
    auto *item = new CustomPolygonItem(PolygonTypeFree, page.parentItem());
    item->setPolygon(Square);
    QCOMPARE(page.items(QPointF(50, 50)).contains(item), true);
    // The scene delivers its changed signal from the event loop. The notice caused by the first
    // list has to be drained before the spy is attached, or it would be counted against the
    // repeated call below.
    QCoreApplication::processEvents();
    QSignalSpy changed(&page, &QGraphicsScene::changed);
    item->setPolygon(Square);
    QCoreApplication::processEvents();
    QCOMPARE(changed.count(), 0);
    item->setPolygon(Triangle345);
    QCoreApplication::processEvents();
    QVERIFY(changed.count() > 0);
    QCOMPARE(item->boundingRect(), QRectF(0, 0, 80, 60));
}

void TestPolygonItem::spannedKindsFollowThePointer_data()
{
    QTest::addColumn<int>("kind");
    // Walks the kinds as consecutive integers, so a new kind placed between these two enum values
    // is tested without another row.
    for (int kind = PolygonTypeRectangle; kind <= PolygonTypeHexagon; ++kind)
        QTest::addRow("kind %d", kind) << kind;
}

void TestPolygonItem::spannedKindsFollowThePointer()
{
    QFETCH(int, kind);
    WorkSpace page;
    auto *item = new CustomPolygonItem(PolygonType(kind), page.parentItem());
    item->setStartPoint(QPointF(100, 200));
    QVERIFY(item->childItems().isEmpty());
    // The first move goes up and left of the start and the second down and right. The result must
    // equal a polygon made from the start and the last point alone, so nothing from an earlier
    // move may linger.
    item->drawPolygon(QPointF(50, 50));
    item->drawPolygon(QPointF(160, 280));
    QCOMPARE(item->polygon(), PolygonGenerators::makePolygon(kind, QPointF(100, 200), QPointF(160, 280)));
    QVERIFY(!item->polygon().isEmpty());
    QVERIFY(item->endDraw(QPointF(160, 280)));
}

void TestPolygonItem::spannedKindRecordsItsCreationAtTheRelease()
{
    PageFixture fixture(true);
    auto *item = new CustomPolygonItem(PolygonTypeRectangle, fixture.page->parentItem());
    // The count is taken after construction, so only the drawing is measured: moves must add no
    // record, and the release adds exactly one.
    const int before = fixture.recorder->recordCount();
    item->setStartPoint(QPointF(10, 10));
    item->drawPolygon(QPointF(60, 40));
    QCOMPARE(fixture.recorder->recordCount(), before);
    QVERIFY(item->endDraw(QPointF(60, 40)));
    QCOMPARE(fixture.recorder->recordCount(), before + 1);
    // A kind outside the table draws nothing and still completes.
    auto *unknown = new CustomPolygonItem(PolygonType(42), fixture.page->parentItem());
    unknown->setStartPoint(QPointF(0, 0));
    unknown->drawPolygon(QPointF(50, 50));
    QVERIFY(unknown->polygon().isEmpty());
}

void TestPolygonItem::freeDrawing_data()
{
    QTest::addColumn<QList<QPointF>>("clicks");
    QTest::addColumn<QList<bool>>("results");
    QTest::addColumn<QPolygonF>("vertices");

    // The first two releases are 100 and about 141 from the start, so each fixes a vertex. The
    // last, (5,5), is about 7 away: it closes the outline and is not itself added as a vertex.
    QTest::newRow("closed triangle") << QList<QPointF>{{0, 0}, {100, 0}, {100, 100}, {5, 5}}
                                     << QList<bool>{false, false, true}
                                     << QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)});
    // With only the start fixed, a release near it neither adds a vertex nor closes. (19.9,0) and
    // (3,3) are both dropped, (0,50) becomes the second vertex and (50,50) the third, and only
    // then does (0,1) close.
    QTest::newRow("first release too close fixes nothing")
        << QList<QPointF>{{0, 0}, {19.9, 0}, {3, 3}, {0, 50}, {50, 50}, {0, 1}}
        << QList<bool>{false, false, false, false, true} << QPolygonF({QPointF(0, 0), QPointF(0, 50), QPointF(50, 50)});
    // The closing distance is a strict limit: (20,0) lies exactly 20 from the start, so it becomes
    // the third vertex, and (0,1) closes.
    QTest::newRow("exactly 20 from the start does not close")
        << QList<QPointF>{{0, 0}, {100, 0}, {20, 0}, {0, 1}} << QList<bool>{false, false, true}
        << QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(20, 0)});
    // One edge is enough to allow closing, which leaves a polygon of two vertices. QVector is
    // spelled out because two points in braces could just as well build a QRectF, which QPolygonF
    // also accepts, and the call would be ambiguous.
    QTest::newRow("closed after the first edge") << QList<QPointF>{{0, 0}, {0, 80}, {1, 1}} << QList<bool>{false, true}
                                                 << QPolygonF(QVector<QPointF>{QPointF(0, 0), QPointF(0, 80)});
    // (110,10) is about 14 from the last vertex (100,0), so it is dropped without ending the
    // drawing, and the next release continues from (100,0).
    QTest::newRow("too close to the last vertex")
        << QList<QPointF>{{0, 0}, {100, 0}, {110, 10}, {100, 100}, {0, 10}} << QList<bool>{false, false, false, true}
        << QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)});
}

void TestPolygonItem::freeDrawing()
{
    QFETCH(QList<QPointF>, clicks);
    QFETCH(QList<bool>, results);
    QFETCH(QPolygonF, vertices);
    PageFixture fixture(true);
    auto *item = new CustomPolygonItem(PolygonTypeFree, fixture.page->parentItem());
    const int before = fixture.recorder->recordCount();
    QCOMPARE(clickFree(item, clicks), results);
    QCOMPARE(item->polygon(), vertices);
    QVERIFY(item->childItems().isEmpty());
    QVERIFY(!item->isDrawing());
    // The whole drawing counts as one record however many vertices were clicked, and releases that
    // were dropped leave no trace in the recorder.
    QCOMPARE(fixture.recorder->recordCount(), before + 1);
    // The children are gone and forgotten: later drawing calls touch nothing.
    item->drawPolygon(QPointF(300, 300));
    QVERIFY(!item->endDraw(QPointF(300, 300)));
    item->endDraw();
    QCOMPARE(item->polygon(), vertices);
}

void TestPolygonItem::freeDrawingChildren()
{
    WorkSpace page;
    auto *item = new CustomPolygonItem(PolygonTypeFree, page.parentItem());
    item->setPen(QPen(Qt::red, 3));
    // Pressing alone creates the helper children. The test relies on their order: the line is read
    // at index 0 and the marker at index 1.
    item->setStartPoint(QPointF(40, 40));
    // The start marker and a rubber band of zero length, behind the item.
    QCOMPARE(item->childItems().size(), 2);
    for (QGraphicsItem *child : item->childItems())
        QVERIFY(child->flags() & QGraphicsItem::ItemStacksBehindParent);
    auto *marker = qgraphicsitem_cast<QGraphicsEllipseItem *>(item->childItems().at(1));
    QVERIFY(marker);
    // The marker is centred on the start point with radius 10: 40 - 10 = 30 for the corner and 20
    // for each side. It takes the item's pen, so the pen has to be set before the press.
    QCOMPARE(marker->rect(), QRectF(30, 30, 20, 20));
    QCOMPARE(marker->pen(), QPen(Qt::red, 3));
    QCOMPARE(marker->brush(), QBrush());
    item->drawPolygon(QPointF(90, 40));
    auto *band = qgraphicsitem_cast<QGraphicsLineItem *>(item->childItems().at(0));
    QVERIFY(band);
    QCOMPARE(band->line(), QLineF(40, 40, 90, 40));
    QVERIFY(!item->endDraw(QPointF(90, 40)));
    // The release adds a second line child, while the item's own polygon stays empty. Vertices
    // reach polygon() only when the drawing completes, so code reading it midway sees nothing.
    QCOMPARE(lineChildren(item), 2);
    QVERIFY(item->polygon().isEmpty());
}

void TestPolygonItem::endDrawKeepsThePointersLastSpot()
{
    PageFixture fixture(true);
    auto *item = new CustomPolygonItem(PolygonTypeFree, fixture.page->parentItem());
    clickFree(item, {{0, 0}, {100, 0}});
    // This move has no release. The call to endDraw without a point must then take (70,90) as the
    // last vertex, remove the helper children and record the polygon once, just as a closing click
    // would.
    item->drawPolygon(QPointF(70, 90));
    const int before = fixture.recorder->recordCount();
    item->endDraw();
    QCOMPARE(item->polygon(), QPolygonF({QPointF(0, 0), QPointF(100, 0), QPointF(70, 90)}));
    QVERIFY(item->childItems().isEmpty());
    QCOMPARE(fixture.recorder->recordCount(), before + 1);
}

void TestPolygonItem::hidingCompletesTheDrawing()
{
    WorkSpace page;
    auto *item = new CustomPolygonItem(PolygonTypeFree, page.parentItem());
    clickFree(item, {{0, 0}, {0, 100}});
    item->drawPolygon(QPointF(50, 50));
    // Hiding the item midway ends the drawing the way endDraw without a point does: the pointer's
    // last spot (50,50) becomes the third vertex.
    item->setVisible(false);
    QCOMPARE(item->polygon(), QPolygonF({QPointF(0, 0), QPointF(0, 100), QPointF(50, 50)}));
    QVERIFY(!item->isDrawing());
}

void TestPolygonItem::toolChangeCompletesTheDrawing()
{
    PageFixture fixture(true);
    WorkSpace::setPolygonType(PolygonTypeFree);
    UserAction::setAction(ActionPolygon);
    // The polygon tool keeps the drawing in the pointer's slot: two
    // vertices clicked, the pointer pressed on at a third spot.
    sendSceneMouse(fixture.page, QEvent::GraphicsSceneMousePress, {0, 0});
    sendSceneMouse(fixture.page, QEvent::GraphicsSceneMouseRelease, {0, 0});
    // The first press and release leave the new item in slot 0, where the following clicks find
    // it. The cast gives null for an empty slot or another item type, which the next check
    // catches.
    auto *item = dynamic_cast<CustomPolygonItem *>(fixture.page->touchItem(0));
    QVERIFY(item);
    sendSceneMouse(fixture.page, QEvent::GraphicsSceneMousePress, {0, 100});
    sendSceneMouse(fixture.page, QEvent::GraphicsSceneMouseRelease, {0, 100});
    sendSceneMouse(fixture.page, QEvent::GraphicsSceneMousePress, {50, 50});
    QVERIFY(item->isDrawing());
    const int before = fixture.recorder->recordCount();
    // The open drawing is completed with the pressed spot as its last vertex, recorded once, and
    // released from the slot. A slot still pointing at it would let a later event carry on a
    // finished polygon.
    fixture.page->sceneChanged();
    QCOMPARE(item->polygon(), QPolygonF({QPointF(0, 0), QPointF(0, 100), QPointF(50, 50)}));
    QVERIFY(item->childItems().isEmpty());
    QCOMPARE(fixture.recorder->recordCount(), before + 1);
    QVERIFY(!fixture.page->touchItem(0));
    // A finished polygon in a slot is left as it is: the select tool holds
    // the item its press hit.
    UserAction::setAction(ActionSelect);
    // (15,50) lies inside the finished triangle, where x runs from 0 to 50 at this height. It is
    // 35 from the nearest vertex, outside the grab distance of 15, so the press holds the item
    // without starting a vertex drag.
    sendSceneMouse(fixture.page, QEvent::GraphicsSceneMousePress, {15, 50});
    QCOMPARE(fixture.page->touchItem(0), item);
    const int held = fixture.recorder->recordCount();
    fixture.page->sceneChanged();
    QCOMPARE(item->polygon().size(), 3);
    QCOMPARE(fixture.recorder->recordCount(), held);
    // The polygon type is static and init does not reset it, so it is put back here to keep later
    // tests from inheriting the free kind.
    WorkSpace::setPolygonType(0);
    UserAction::setAction(ActionNone);
}

void TestPolygonItem::endDrawOutsideADrawingDoesNothing()
{
    PageFixture fixture(true);
    const int before = fixture.recorder->recordCount();
    // A smart-pen polygon: complete at once, never drawn.
    auto *smart = new CustomPolygonItem(PolygonTypeFree, fixture.page->parentItem());
    // Setting the vertices directly opens no drawing and adds no record. Both forms of endDraw
    // must then be harmless: the list stays as given and the recorder's count stays where it was.
    smart->setPolygon(Triangle345);
    smart->endDraw();
    QVERIFY(!smart->endDraw(QPointF(5, 5)));
    QCOMPARE(smart->polygon(), Triangle345);
    QVERIFY(smart->childItems().isEmpty());
    // A spanned kind is never completed by the tool change.
    auto *rectangle = new CustomPolygonItem(PolygonTypeRectangle, fixture.page->parentItem());
    rectangle->setStartPoint(QPointF(0, 0));
    // The rectangle was pressed but never moved, so completing it here would record an empty
    // shape. For this kind only endDraw with a point finishes the drawing.
    rectangle->endDraw();
    QVERIFY(rectangle->polygon().isEmpty());
    QCOMPARE(fixture.recorder->recordCount(), before);
}

void TestPolygonItem::vertexGrab_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<int>("dragged");
    // Vertices (0,0), (100,0), (100,100), (0,100); the drag moves 10 right.
    QTest::newRow("on vertex 1") << QPointF(100, 0) << 1;
    QTest::newRow("14.99 away") << QPointF(100, 14.99) << 1;
    QTest::newRow("exactly 15 away") << QPointF(100, 15) << -1;
    QTest::newRow("interior") << QPointF(50, 50) << -1;
}

void TestPolygonItem::vertexGrab()
{
    QFETCH(QPointF, press);
    QFETCH(int, dragged);
    WorkSpace page;
    auto *item = new Polygon(PolygonTypeFree, page.parentItem());
    item->setPolygon(Square);
    item->drag(press, press + QPointF(10, 0));
    QPolygonF expected = Square;
    // The grabbed vertex jumps to the pointer and does not keep its offset from the press. Pressed
    // at (100,14.99) and dragged 10 right, vertex 1 ends at (110,14.99), not at (110,0).
    if (dragged >= 0)
        expected[dragged] = press + QPointF(10, 0);
    QCOMPARE(item->polygon(), expected);

    // Of two vertices within reach, the earlier in the list wins.
    auto *close = new Polygon(PolygonTypeFree, page.parentItem());
    close->setPolygon(QPolygonF({QPointF(0, 0), QPointF(200, 0), QPointF(205, 0), QPointF(100, 100)}));
    // The press is 4 from (200,0) and only 1 from (205,0), yet the first one moves. The search
    // takes the first vertex in reach, not the nearest.
    close->drag(QPointF(204, 0), QPointF(204, 50));
    QCOMPARE(close->polygon().at(1), QPointF(204, 50));
    QCOMPARE(close->polygon().at(2), QPointF(205, 0));
}

void TestPolygonItem::vertexDragKeepsFlagsPlaceAndHistory()
{
    PageFixture fixture(true);
    auto *item = new Polygon(PolygonTypeRectangle, fixture.page->parentItem());
    item->setPolygon(Square);
    item->setPos(5, 5);
    // With an offset and a rotation, item and scene coordinates differ, so a drag that stored
    // scene points as vertices would fail here.
    item->setTransform(QTransform().rotate(10));
    const QGraphicsItem::GraphicsItemFlags flags = item->flags();
    const int records = fixture.recorder->recordCount();
    // Flags, record count and log are captured after the setup, so whatever placing the item
    // causes is not blamed on the drag.
    const QStringList log = fixture.recorder->log;

    item->mouse(QEvent::GraphicsSceneMousePress, item->mapToScene(QPointF(100, 100)),
                item->mapToScene(QPointF(100, 100)));
    QVERIFY(item->isDragging());
    // The movable flag is taken away while a vertex is held, so the item cannot be moved by the
    // same drag. The release must restore the exact flags, or the item would stay fixed
    // afterwards.
    QVERIFY(!(item->flags() & QGraphicsItem::ItemIsMovable));
    item->mouse(QEvent::GraphicsSceneMouseMove, item->mapToScene(QPointF(130, 120)),
                item->mapToScene(QPointF(100, 100)));
    item->mouse(QEvent::GraphicsSceneMouseRelease, item->mapToScene(QPointF(130, 120)),
                item->mapToScene(QPointF(130, 120)));
    QVERIFY(!item->isDragging());
    QCOMPARE(item->flags(), flags);
    QCOMPARE(item->polygon().at(2).x(), 130.0);
    // The point goes to the scene and back through a 10 degree rotation, so the result may be off
    // by rounding and is checked with a tolerance.
    QVERIFY(qAbs(item->polygon().at(2).y() - 120) < 1e-9);
    QCOMPARE(item->pos(), QPointF(5, 5));
    QCOMPARE(item->transform(), QTransform().rotate(10));
    // Editing a vertex is neither undoable nor recorded: the undo stack stays empty and the
    // recorder gains no entry.
    QCOMPARE(fixture.stack.count(), 0);
    QCOMPARE(fixture.recorder->recordCount(), records);
    QCOMPARE(fixture.recorder->log, log);
}

void TestPolygonItem::touchVertexDrag()
{
    PageFixture fixture(true);
    auto *item = new Polygon(PolygonTypeFree, fixture.page->parentItem());
    item->setPolygon(Square);
    const QGraphicsItem::GraphicsItemFlags flags = item->flags();
    // (3,98) is about 3.6 from vertex 3 at (0,100), so the touch grabs it. As with the mouse, the
    // vertex takes the pointer's final position, (-20,140).
    item->touch(Qt::TouchPointPressed, QPointF(3, 98), QPointF(3, 98));
    QVERIFY(item->isDragging());
    QVERIFY(!(item->flags() & QGraphicsItem::ItemIsMovable));
    item->touch(Qt::TouchPointMoved, QPointF(-20, 140), QPointF(3, 98));
    item->touch(Qt::TouchPointReleased, QPointF(-20, 140), QPointF(-20, 140));
    QCOMPARE(item->polygon().at(3), QPointF(-20, 140));
    QCOMPARE(item->pos(), QPointF(0, 0));
    QCOMPARE(item->flags(), flags);
    QCOMPARE(fixture.stack.count(), 0);
    // The drag reaches neither the base's move nor the recorder.
    QVERIFY(fixture.recorder->log.isEmpty());
}

void TestPolygonItem::lockedPolygonKeepsItsVertices()
{
    WorkSpace page;
    auto *item = new Polygon(PolygonTypeFree, page.parentItem());
    item->setPolygon(Square);
    // The lock has to block both outcomes of a press on a vertex: the vertex drag and a move of
    // the item as a whole, for mouse and touch alike.
    item->lock(true);
    item->drag(QPointF(0, 0), QPointF(30, 30));
    QCOMPARE(item->polygon(), Square);
    item->touchDrag(QPointF(0, 0), QPointF(30, 30));
    QCOMPARE(item->polygon(), Square);
    QVERIFY(!item->isDragging());
    QCOMPARE(item->pos(), QPointF(0, 0));
}

void TestPolygonItem::touchPressOffTheVerticesReachesTheBase()
{
    WorkSpace page;
    auto *item = new Polygon(PolygonTypeFree, page.parentItem());
    item->setPolygon(Square);
    item->setPos(7, 7);
    // A value that the press cannot produce, so finding (7,7) afterwards proves that the press
    // stored the item's position anew.
    item->setPosBeforeMoved(QPointF(-1, -1));
    // With the item at (7,7), scene point (57,57) is the centre of the square, about 71 from each
    // corner. No vertex is taken, and the move of 10 to the right shifts the item from (7,7) to
    // (17,7) with its vertices untouched.
    item->touch(Qt::TouchPointPressed, QPointF(57, 57), QPointF(57, 57));
    QVERIFY(!item->isDragging());
    QCOMPARE(item->posBeforeMoved(), QPointF(7, 7));
    item->touch(Qt::TouchPointMoved, QPointF(67, 57), QPointF(57, 57));
    QCOMPARE(item->pos(), QPointF(17, 7));
    QCOMPARE(item->polygon(), Square);
}

void TestPolygonItem::mouseDragOutsideTheSelectTool()
{
    WorkSpace page;
    auto *item = new Polygon(PolygonTypeFree, page.parentItem());
    item->setPolygon(Square);
    UserAction::setAction(ActionHardPen);
    // Both drags start exactly on a vertex, so only the current action can keep them from taking
    // it. Under the select tool, the right button must have no effect on the vertices either.
    item->drag(QPointF(0, 0), QPointF(30, 30));
    item->touchDrag(QPointF(100, 0), QPointF(130, 30));
    QCOMPARE(item->polygon(), Square);
    UserAction::setAction(ActionSelect);
    item->drag(QPointF(0, 0), QPointF(30, 30), Qt::RightButton);
    QCOMPARE(item->polygon(), Square);
}

void TestPolygonItem::bounds_data()
{
    QTest::addColumn<double>("penWidth");
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QRectF>("bounds");
    QTest::addColumn<QPointF>("probe");
    QTest::addColumn<bool>("hit");
    // The concave quad (0,0), (100,50), (0,100), (40,50); (10,50) lies in
    // its notch.
    QTest::newRow("pen 0") << 0.0 << false << QRectF(0, 0, 100, 100) << QPointF(10, 50) << false;
    QTest::newRow("pen 0, selected") << 0.0 << true << QRectF(0, 0, 100, 100) << QPointF(10, 50) << true;
    QTest::newRow("pen 4, inside") << 4.0 << false << QRectF() << QPointF(50, 45) << true;
    QTest::newRow("pen 4, selected") << 4.0 << true << QRectF() << QPointF(10, 50) << true;
}

void TestPolygonItem::bounds()
{
    QFETCH(double, penWidth);
    QFETCH(bool, selected);
    QFETCH(QRectF, bounds);
    QFETCH(QPointF, probe);
    QFETCH(bool, hit);
    WorkSpace page;
    auto *item = new CustomPolygonItem(PolygonTypeFree, page.parentItem());
    item->setPolygon(QPolygonF({QPointF(0, 0), QPointF(100, 50), QPointF(0, 100), QPointF(40, 50)}));
    item->setPen(QPen(Qt::black, penWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    item->setSelected(selected);
    if (bounds.isNull()) {
        // The stroked outline's box: wider than the vertices on every side.
        const QRectF b = item->boundingRect();
        QVERIFY(b.left() < 0 && b.top() < 0 && b.right() > 100 && b.bottom() > 100);
        // The box must come from the same outline as the shape. If the two drifted apart, parts of
        // the shape could lie outside the box the scene uses to find and repaint the item.
        QCOMPARE(b, item->shape().controlPointRect());
    } else {
        QCOMPARE(item->boundingRect(), bounds);
    }
    QCOMPARE(item->shape().contains(probe), hit);
}

void TestPolygonItem::excircleBoundsFollowTheCircle()
{
    WorkSpace page;
    auto *item = new CustomPolygonItem(PolygonTypeFree, page.parentItem());
    item->setPolygon(Triangle345);
    item->setPen(hardPen(2));
    // (40, 30) is the circumcentre; with pen 2 the radius is 50 + 1.
    const QPointF onTheCircleOnly(40, 30 - 50);
    QVERIFY(!page.items(onTheCircleOnly).contains(item));
    item->setShowExcircle(true);
    QVERIFY(item->isExcircleDrawn());
    QCOMPARE(item->center(), QPointF(40, 30));
    QCOMPARE(item->r(), 51.0);
    // The box reaches beyond the circle by the pen width: 51 + 2 = 53 each way from (40,30), so it
    // runs from (-13,-23) with sides of 106.
    QCOMPARE(item->boundingRect(), QRectF(40 - 53, 30 - 53, 106, 106));
    // The scene index heard of the change.
    QVERIFY(page.items(onTheCircleOnly).contains(item));
    // A wider pen widens the circle.
    item->setPen(hardPen(6));
    // Changing the pen must refresh the stored radius without another call: a pen 4 wider takes it
    // from 51 to 55.
    QCOMPARE(item->r(), 55.0);
    // A degenerate triangle has no circle and finite bounds.
    item->setPolygon(QPolygonF({QPointF(0, 0), QPointF(50, 0), QPointF(100, 0)}));
    QVERIFY(!item->isExcircleDrawn());
    const QRectF b = item->boundingRect();
    QVERIFY(qIsFinite(b.width()) && b.width() < 120);
    QVERIFY(!page.items(onTheCircleOnly).contains(item));
}

void TestPolygonItem::copyReportsItsCircleBeforePainting()
{
    WorkSpace page;
    // Declared after the page, this item is destroyed first and leaves its parent in time. In the
    // other order the page would delete an object that lives on the stack.
    CustomPolygonItem item(PolygonTypeFree, page.parentItem());
    item.setPolygon(Triangle345);
    item.setShowExcircle(true);
    std::unique_ptr<CustomAbstractItem> made(copyCustomItem(&item));
    auto *copy = static_cast<CustomPolygonItem *>(made.get());
    // The copy has not been painted yet, so its circle must be known from the copied vertices and
    // pen alone. Otherwise its first bounding box would be too small for what it goes on to draw.
    QVERIFY(copy->isExcircleDrawn());
    QCOMPARE(copy->boundingRect(), item.boundingRect());
    QCOMPARE(copy->center(), QPointF(40, 30));
}

void TestPolygonItem::paintOrder()
{
    WorkSpace page;
    auto *item = new CustomPolygonItem(PolygonTypeFree, page.parentItem());
    item->setPolygon(Triangle345);
    item->setPen(hardPen(2));
    item->setBrush(QBrush(Qt::yellow));
    item->setFillRule(Qt::WindingFill);
    item->setShowExcircle(true);
    const QList<Op> ops = ShapePainting::record(item);
    QCOMPARE(ops.size(), 2);
    // The circle first, so it lies under the polygon, with the same pen and
    // brush.
    QCOMPARE(ops.at(0).kind, Op::Ellipse);
    // Centre (40,30) less the radius 51 gives the corner (-11,-21), and the side is 2 * 51 = 102.
    // This is the bare circle, without the extra pen width that the bounding box adds.
    QCOMPARE(ops.at(0).rects.first(), QRectF(-11, -21, 102, 102));
    QCOMPARE(ops.at(0).brush.color(), QColor(Qt::yellow));
    QCOMPARE(ops.at(1).kind, Op::Polygon);
    QCOMPARE(ops.at(1).polygon, Triangle345);
    QCOMPARE(ops.at(1).polygonMode, QPaintEngine::WindingMode);
    QCOMPARE(ops.at(1).pen.widthF(), 2.0);
    QVERIFY(ops.at(1).antialiased);
    // A page item paints nothing off a page.
    CustomPolygonItem loose;
    loose.setPolygon(Triangle345);
    QVERIFY(ShapePainting::record(&loose).isEmpty());
}

void TestPolygonItem::goldenRecord_data()
{
    QTest::addColumn<bool>("effect");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("plain") << false << QStringLiteral("shapes/polygon.hex");
    QTest::newRow("opacity effect") << true << QStringLiteral("shapes/polygon_effect.hex");
}

void TestPolygonItem::goldenRecord()
{
    QFETCH(bool, effect);
    QFETCH(QString, fixture);
    WorkSpace page;
    CustomPolygonItem item(PolygonTypeIsoscelesTriangle);
    // Supplies the id, pen, z value, opacity, position and transform that the checks after reading
    // expect, since nothing else here sets them.
    ShapeChecks::giveCanonicalLook(&item, effect);
    item.setPolygon(Triangle345);
    item.setShowPlanedSignal(true);
    item.setShowExcircle(true);
    item.erase(QRegion(1, 2, 3, 5));
    const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
    // Without this check, a fixture that could not be read would show up as a puzzling byte
    // difference.
    QVERIFY(!expected.isEmpty());
    const QByteArray bytes = RecordBytes::write(&item);
    QCOMPARE(bytes.toHex(), expected.toHex());

    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(bytes, page.parentItem(), &status));
    QVERIFY(read);
    auto *polygon = static_cast<CustomPolygonItem *>(read.get());
    QCOMPARE(polygon->id(), fixedId());
    // The record does not carry the kind: an isosceles triangle comes back as a free polygon with
    // the same vertices.
    QCOMPARE(polygon->polygonType(), PolygonTypeFree);
    QCOMPARE(polygon->polygon(), Triangle345);
    QCOMPARE(polygon->pen(), hardPen(2));
    QCOMPARE(polygon->zValue(), 1.5);
    QCOMPARE(polygon->opacity(), 0.75);
    QCOMPARE(polygon->pos(), QPointF(10, 20));
    QCOMPARE(polygon->transform(), QTransform().rotate(30));
    QCOMPARE(polygon->center(), QPointF(40, 30));
    QCOMPARE(polygon->r(), 51.0);
    QVERIFY(polygon->isShowPlanedSignal() && polygon->isShowExcircle() && !polygon->isShowIncircle());
    QCOMPARE(polygon->eraseRegion().size(), 1);
    QCOMPARE(polygon->graphicsEffect() != nullptr, effect);
    // Writing the item again must give the same bytes, so whatever the record holds survives
    // repeated saving and loading.
    QCOMPARE(RecordBytes::write(polygon).toHex(), expected.toHex());
}

void TestPolygonItem::recordReadsBackAsFree()
{
    // A square offers its circles as a rectangle; read back as a free
    // polygon it no longer does, and a stale circle does not bound it.
    WorkSpace page;
    CustomPolygonItem square(PolygonTypeRectangle);
    square.setPolygon(Square);
    square.setShowExcircle(true);
    square.setShowIncircle(true);
    // The winding rule and the lock are set to values other than the defaults, so the checks below
    // show that neither is stored in the record.
    square.setFillRule(Qt::WindingFill);
    square.lock(true);
    QVERIFY(square.isInCircleEnable() && square.isExCircleEnable());
    QDataStream::Status status = QDataStream::Ok;
    std::unique_ptr<CustomAbstractItem> read(
        RecordBytes::read(RecordBytes::write(&square), page.parentItem(), &status));
    auto *polygon = static_cast<CustomPolygonItem *>(read.get());
    QVERIFY(polygon);
    QCOMPARE(polygon->polygonType(), PolygonTypeFree);
    QCOMPARE(polygon->fillRule(), Qt::OddEvenFill);
    QVERIFY(!polygon->locked());
    QVERIFY(!polygon->isExcircleDrawn());
    // The circle around this square would reach about 71 from its centre. A box of exactly 100 by
    // 100 shows that the stored circle is ignored once the kind is free.
    QCOMPARE(polygon->boundingRect(), QRectF(0, 0, 100, 100));
    QVERIFY(!polygon->isInCircleEnable());
    QVERIFY(!polygon->isExCircleEnable());
}

void TestPolygonItem::corruptRecords()
{
    CustomPolygonItem item(PolygonTypeFree);
    item.setPolygon(Triangle345);
    item.erase(QRegion(0, 0, 4, 4));
    const QByteArray bytes = RecordBytes::write(&item);
    WorkSpace page;
    // Starts at 4, where the leading type is whole, and cuts the record after every later byte
    // except the last. Each shortened record must give no item and a status other than Ok, and the
    // page must end up with no leftover child.
    for (int size = 4; size < bytes.size(); ++size) {
        QDataStream::Status status = QDataStream::Ok;
        QVERIFY2(!RecordBytes::read(bytes.left(size), page.parentItem(), &status),
                 QByteArray::number(size).constData());
        QVERIFY(status != QDataStream::Ok);
    }
    QVERIFY(page.parentItem()->childItems().isEmpty());
    // The vertex count sits after type, id, pen (115), brush (84), null
    // file, z, opacity, pos and transform.
    const int countAt = 4 + 16 + 115 + 84 + 4 + 8 + 8 + 16 + 72;
    // The offset comes to 327. If the layout ahead of it changes, this check fails first, before
    // the patches below overwrite some other field.
    QCOMPARE(bytes.mid(countAt, 4).toHex(), QByteArray("00000003"));
    QByteArray huge = bytes;
    // A count of 2147483647 with only three points behind it must be refused as corrupt, not used
    // to reserve memory. The replacement has the same length, so all later fields stay in place.
    huge.replace(countAt, 4, QByteArray::fromHex("7fffffff"));
    QDataStream::Status status = QDataStream::Ok;
    QVERIFY(!RecordBytes::read(huge, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
    QByteArray nan = bytes;
    // Overwrites the eight bytes just after the count, the first vertex's x, with a NaN. The
    // length is still right, so only a check of the value itself can reject the record.
    nan.replace(countAt + 4, 8, QByteArray::fromHex("7ff8000000000000"));
    QVERIFY(!RecordBytes::read(nan, page.parentItem(), &status));
    QCOMPARE(status, QDataStream::ReadCorruptData);
}

void TestPolygonItem::copy()
{
    WorkSpace page;
    CustomPolygonItem item(PolygonTypeRectangle, page.parentItem());
    item.setPolygon(Square);
    item.setPen(QPen(Qt::blue, 3));
    item.setBrush(QBrush(Qt::green));
    item.setBrushFile(QStringLiteral("/nowhere/brush.png"));
    item.setFillRule(Qt::WindingFill);
    item.setShowPlanedSignal(true);
    item.setShowIncircle(true);
    item.setLink(QStringLiteral("https://example.org"));
    item.lock(true);
    item.setOpacity(0.5);
    item.setPos(7, 8);
    item.setZValue(2);
    item.setTransform(QTransform().rotate(45));
    item.erase(QRegion(0, 0, 10, 10));
    std::unique_ptr<CustomAbstractItem> made(copyCustomItem(&item));
    QVERIFY(made);
    auto *copy = static_cast<CustomPolygonItem *>(made.get());
    const QString missing = ShapeChecks::copiedLookDifferences(*copy, item);
    QVERIFY2(missing.isEmpty(), qPrintable(missing));
    // A copy keeps the kind, unlike a saved record, which reads back as free.
    QCOMPARE(copy->polygonType(), PolygonTypeRectangle);
    QCOMPARE(copy->polygon(), Square);
    // The fill rule and the brush file are not carried over: the source used winding fill and
    // named a file, while the copy has the odd-even default and no file name. The brush itself is
    // copied.
    QCOMPARE(copy->fillRule(), Qt::OddEvenFill);
    QVERIFY(copy->brushFile().isEmpty());
    QCOMPARE(copy->brush(), QBrush(Qt::green));
    QVERIFY(copy->isShowPlanedSignal() && copy->isShowIncircle() && !copy->isShowExcircle());
    QVERIFY(!copy->isDragging());
}

void TestPolygonItem::creationRecordAndReplay_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fixture");
    QTest::newRow("free") << int(PolygonTypeFree) << QStringLiteral("shapes/polygon_creation.hex");
    QTest::newRow("star") << int(PolygonTypeStar) << QString();
}

void TestPolygonItem::creationRecordAndReplay()
{
    QFETCH(int, kind);
    QFETCH(QString, fixture);
    // The braces are needed: with parentheses this line would declare a function taking a
    // parameter named kind.
    CustomPolygonItem item{PolygonType(kind)};
    item.setId(fixedId());
    item.setPen(hardPen(2));
    item.setZValue(1.5);
    item.setPos(10, 20);
    item.setPolygon(kind == PolygonTypeFree ? Triangle345
                                            : PolygonGenerators::makePolygon(kind, QPointF(0, 0), QPointF(60, 80)));
    const QByteArray record = RecordBytes::creation(&item);
    // A row that names no fixture file skips the byte comparison and checks only that the record
    // can be replayed.
    if (!fixture.isEmpty()) {
        const QByteArray expected = TestFixtures::hex(TestFixtures::read(fixture).constData());
        QVERIFY(!expected.isEmpty());
        QCOMPARE(record.toHex(), expected.toHex());
    }
    WorkSpace player;
    // Building from the record stands in for replaying it on another page, so the new item must
    // hang under that page's parent item.
    std::unique_ptr<CustomAbstractItem> built(RecordBytes::build(record, player.parentItem()));
    QVERIFY(built);
    auto *polygon = static_cast<CustomPolygonItem *>(built.get());
    QCOMPARE(polygon->parentItem(), player.parentItem());
    QCOMPARE(polygon->id(), fixedId());
    // The creation record does keep the kind, so a star is still a star after replay, whereas the
    // saved form turns every kind tested here into a free polygon.
    QCOMPARE(polygon->polygonType(), PolygonType(kind));
    QCOMPARE(polygon->polygon(), item.polygon());
    QCOMPARE(polygon->pen(), hardPen(2));
    QCOMPARE(polygon->pos(), QPointF(10, 20));
    QCOMPARE(polygon->zValue(), 1.5);
    // A truncated record builds nothing.
    QVERIFY(!RecordBytes::build(record.left(record.size() - 9), player.parentItem()));
}

// The test class is declared in this source file, so its generated meta-object code is included
// here at the end, after the class definition it needs.
QTEST_MAIN(TestPolygonItem)
#include "tst_polygonitem.moc"
