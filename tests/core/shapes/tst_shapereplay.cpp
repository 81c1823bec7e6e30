/*
 * Takes shapes on a round trip through the page recorder and player. A test builds items on the
 * rig's page, has them recorded, replays, and then fetches the replayed twin by the original's id
 * to compare geometry and look. An item that is reshaped after its creation record depends on
 * later records to bring the twin up to date. Replay has to succeed before replayed() is asked,
 * and a null result stops the test before it is used.
 */
#include "canvas/recording/pagerecorder.h"
#include "items/customitemtype.h"
#include "records/variant.h"
#include "shapes/customellipseitem.h"
#include "shapes/custominclineplaneitem.h"
#include "shapes/customleveritem.h"
#include "shapes/customlineitem.h"
#include "shapes/custompolygonitem.h"
#include "shapes/customsmallcaritem.h"
#include "shapes/customspringitem.h"
#include "state/useraction.h"

#include "replayrig.h"
#include "shapechecks.h"

#include <QtTest>

// Record, replay through the page player, compare: every shape and
// apparatus kind comes back with its geometry and its look.
class TestShapeReplay : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void polygons();
    void linesAndEllipses();
    void apparatusWithTheirDrags();
};

void TestShapeReplay::init()
{
    // The action is shared state set through a static call, so it is put back to select before
    // each test function.
    UserAction::setAction(ActionSelect);
}

void TestShapeReplay::polygons()
{
    ReplayRig rig;
    const QPen pen = ShapeChecks::hardPen(3);
    // A free polygon clicked vertex by vertex: it records itself when it
    // closes.
    auto *free = new CustomPolygonItem(PolygonTypeFree, rig.page->parentItem());
    free->setPen(pen);
    free->setStartPoint(QPointF(100, 100));
    for (const QPointF &p : {QPointF(250, 120), QPointF(180, 260), QPointF(104, 104)}) {
        free->drawPolygon(p);
        free->endDraw(p);
    }
    // The start and the two far clicks make the three points. The last click at (104, 104) lies 4
    // from the start on both axes, so it closes the figure and adds no fourth point.
    QCOMPARE(free->polygon().size(), 3);
    // A spanned star, complete at its first release.
    auto *star = new CustomPolygonItem(PolygonTypeStar, rig.page->parentItem());
    star->setPen(pen);
    star->setBrush(Qt::yellow);
    star->setStartPoint(QPointF(400, 300));
    star->drawPolygon(QPointF(560, 460));
    QVERIFY(star->endDraw(QPointF(560, 460)));

    QVERIFY(rig.replay());
    for (CustomPolygonItem *item : {free, star}) {
        auto *back = qobject_cast<CustomPolygonItem *>(rig.replayed(item->id()));
        QVERIFY(back);
        QCOMPARE(back->polygonType(), item->polygonType());
        QCOMPARE(back->polygon(), item->polygon());
        QCOMPARE(back->pen(), pen);
        QCOMPARE(back->pos(), item->pos());
    }
}

void TestShapeReplay::linesAndEllipses()
{
    ReplayRig rig;
    auto *line = new CustomLineItem(LineStyleDotDoubleArrow, rig.page->parentItem());
    line->setPen(ShapeChecks::hardPen(2));
    line->setBeginPos(QPointF(50, 50));
    line->setEndPos(QPointF(350, 200));
    // The line was set up through setters and not drawn, so the test records it by hand. Nothing
    // changes it afterwards, which means that the creation record alone has to carry its geometry.
    rig.recorder()->createItem(line);
    auto *ellipse = new CustomEllipseItem(rig.page->parentItem());
    ellipse->setPen(ShapeChecks::hardPen(2));
    ellipse->setRect(QRectF(600, 400, -180, -120));
    ellipse->setSpanAngle(2880);
    rig.recorder()->createItem(ellipse);

    QVERIFY(rig.replay());
    auto *lineBack = static_cast<CustomLineItem *>(rig.replayed(line->id()));
    // The static_cast checks nothing by itself, so type() has to confirm the kind before any line
    // member is read.
    QVERIFY(lineBack && lineBack->type() == CustomItemTypeLine);
    QCOMPARE(lineBack->line(), line->line());
    QCOMPARE(lineBack->lineStyle(), LineStyleDotDoubleArrow);
    auto *ellipseBack = qobject_cast<CustomEllipseItem *>(rig.replayed(ellipse->id()));
    QVERIFY(ellipseBack);
    QCOMPARE(ellipseBack->rect(), ellipse->rect());
    QCOMPARE(ellipseBack->spanAngle(), 2880);
    // The replayed page shows what the page shows.
    const QImage original = ReplayRig::render(rig.page);
    const QImage replayed = ReplayRig::render(rig.player.playerPage());
    // Two blank images would also match, so the page must show some ink before the comparison
    // means anything.
    QVERIFY(ReplayRig::inkPixels(original) > 500);
    QVERIFY(ReplayRig::differingPixels(original, replayed, 8) < 20);
}

void TestShapeReplay::apparatusWithTheirDrags()
{
    ReplayRig rig;
    // Each made where a drag is easy to aim, recorded, then reshaped by a
    // drag whose shape-change group the player applies.
    auto *car = new ShapeChecks::Driven<CustomSmallCarItem>(rig.page->parentItem());
    auto *lever = new ShapeChecks::Driven<CustomLeverItem>(rig.page->parentItem());
    auto *incline = new ShapeChecks::Driven<CustomInclinePlaneItem>(rig.page->parentItem());
    auto *spring = new ShapeChecks::Driven<CustomSpringItem>(rig.page->parentItem());
    lever->setPos(300, 100);
    incline->setPos(100, 300);
    spring->setPos(600, 50);
    // The creation records are made before the drags. A twin can match its dragged original only
    // if the player also applies the shape change that follows.
    for (CustomAbstractItem *item : QList<CustomAbstractItem *>{car, lever, incline, spring})
        rig.recorder()->createItem(item);
    // The car still stands at (0, 0), so its handle point in item coordinates is also the scene
    // point to press.
    car->drag(car->handlePoint(), car->handlePoint() + QPointF(40, 20));
    lever->drag(QPointF(300 - 45, 100 - 15), QPointF(300 - 60, 100));
    incline->drag(QPointF(100 + 200, 300 + 100), QPointF(100 + 260, 300 + 140));
    spring->drag(QPointF(620, 50 + CustomSpringItem::drawnBottomFor(100)),
                 QPointF(620, 50 + CustomSpringItem::drawnBottomFor(100) + 60));
    // One undo step per drag; the createItem calls add none. A press that missed its handle would
    // leave the count short.
    QCOMPARE(rig.stack.count(), 4);

    QVERIFY(rig.replay());
    auto *carBack = qobject_cast<CustomSmallCarItem *>(rig.replayed(car->id()));
    auto *leverBack = qobject_cast<CustomLeverItem *>(rig.replayed(lever->id()));
    auto *inclineBack = qobject_cast<CustomInclinePlaneItem *>(rig.replayed(incline->id()));
    auto *springBack = qobject_cast<CustomSpringItem *>(rig.replayed(spring->id()));
    QVERIFY(carBack && leverBack && inclineBack && springBack);
    QCOMPARE(carBack->lastPos(), car->lastPos());
    QCOMPARE(leverBack->leftEndPos(), lever->leftEndPos());
    QCOMPARE(leverBack->rightEndPos(), lever->rightEndPos());
    QCOMPARE(leverBack->pos(), QPointF(300, 100));
    QCOMPARE(inclineBack->endPos(), incline->endPos());
    QCOMPARE(springBack->lens(), spring->lens());
    // A shape change sets the spring's height from its length; the handle
    // stays inside the bounds.
    QVERIFY(springBack->boundingRect().bottom() > CustomSpringItem::drawnBottomFor(springBack->lens()));
}

QTEST_MAIN(TestShapeReplay)
#include "tst_shapereplay.moc"
