/*
 * Checks how a page zooms and roams, using the page that PageFixture supplies. scale damps the
 * requested ratio, while partScale multiplies by it in full and refuses a step past the limit.
 * Zooming works on the items' own transforms about the page centre, whereas roaming moves their
 * common root and leaves a record.
 */
#include "canvas/page/workspace.h"
#include "pagefixture.h"

#include <QGraphicsRectItem>
#include <QSignalSpy>
#include <QtTest>

class TestWorkSpaceZoom : public QObject
{
    Q_OBJECT
private slots:
    void scaleIsDamped_data();
    void scaleIsDamped();
    void partScaleLimit_data();
    void partScaleLimit();
    void zoomKeepsTheCentreAndTransformsHiddenItems();
    void roamMovesTheRootAndRecords();
};

void TestWorkSpaceZoom::scaleIsDamped_data()
{
    QTest::addColumn<double>("requested");
    QTest::addColumn<double>("ratio");
    QTest::newRow("double") << 2.0 << 1.7;
    QTest::newRow("one step out") << 0.8 << 0.86;
    QTest::newRow("zero counts as 0.01") << 0.0 << 1 + (0.01 - 1) * 0.7;
    // A request below 0.01 is raised to it first, giving 0.307 for zero and for -3 alike, so the
    // ratio stays positive.
    QTest::newRow("negative counts as 0.01") << -3.0 << 1 + (0.01 - 1) * 0.7;
}

void TestWorkSpaceZoom::scaleIsDamped()
{
    QFETCH(double, requested);
    QFETCH(double, ratio);
    PageFixture host;
    QSignalSpy changed(host.page, &WorkSpace::scaleChanged);
    host.page->scale(requested);
    QVERIFY(qAbs(host.page->scaleRatio() - ratio) < 1e-12);
    QCOMPARE(changed.count(), 1);
    // The signal carries the ratio reached, 1.7, not the 2.0 that was asked for.
    QVERIFY(qAbs(changed.at(0).at(0).toDouble() - ratio) < 1e-12);
}

void TestWorkSpaceZoom::partScaleLimit_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("after");
    QTest::newRow("past the limit") << 20000.0 << 10.0 << 20000.0;
    QTest::newRow("exactly the limit") << 10000.0 << 10.0 << 100000.0;
    QTest::newRow("undamped") << 1.0 << 0.5 << 0.5;
}

void TestWorkSpaceZoom::partScaleLimit()
{
    QFETCH(double, start);
    QFETCH(double, factor);
    QFETCH(double, after);
    PageFixture host;
    // One undamped step from 1 brings the page exactly to the start value.
    host.page->partScale(start);
    QCOMPARE(host.page->scaleRatio(), start);
    host.page->partScale(factor);
    QCOMPARE(host.page->scaleRatio(), after);
}

void TestWorkSpaceZoom::zoomKeepsTheCentreAndTransformsHiddenItems()
{
    PageFixture host;
    auto *shown = new QGraphicsRectItem(0, 0, 10, 10, host.page->parentItem());
    auto *hidden = new QGraphicsRectItem(0, 0, 10, 10, host.page->parentItem());
    shown->setPos(100, 100);
    hidden->hide();
    const QPointF centre = host.page->sceneRect().center();
    // Taken before the zoom, so that the same spot on the item can be looked up again afterwards.
    const QPointF before = shown->mapFromScene(centre);
    host.page->partScale(2.0);
    // The centre of the page stays where it was on every item.
    QVERIFY(QLineF(shown->mapToScene(before), centre).length() < 1e-9);
    // With a centre of (400, 300), for example, the origin goes from (100, 100) to (-200, -100),
    // twice as far away.
    QCOMPARE(shown->mapToScene(QPointF(0, 0)), centre + (QPointF(100, 100) - centre) * 2);
    // A hidden (removed) item zooms with the page, as if it were shown.
    QCOMPARE(hidden->mapToScene(QPointF(0, 0)), shown->mapToScene(QPointF(-100, -100)));
    // The zoom sits in the item's own transform, not in that of the root, so skipping hidden items
    // would bring them back at the old size.
    QVERIFY(!hidden->transform().isIdentity());
}

void TestWorkSpaceZoom::roamMovesTheRootAndRecords()
{
    PageFixture host(true);
    QSignalSpy roamed(host.page, &WorkSpace::hasRoam);
    host.page->roam(QPointF(-40, 25));
    host.page->roam(QPointF(qInf(), 0));
    QCOMPARE(host.page->parentItem()->pos(), QPointF(-40, 25));
    QCOMPARE(roamed.count(), 1);
    // The left edge follows to -40, but the move down by 25 leaves the top at 0.
    QCOMPARE(host.page->areaTopLeft(), QPointF(-40, 0));
    // One roam record, none for the refused non-finite roam.
    QCOMPARE(host.recorder->recordCount(), 1);
}

QTEST_MAIN(TestWorkSpaceZoom)
#include "tst_workspacezoom.moc"
