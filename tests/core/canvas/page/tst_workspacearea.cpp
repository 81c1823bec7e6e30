// The visited area behind the View's scroll bars: roaming, scrolling and
// zooming one page, as one table of numbers.
#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"

#include <QGraphicsRectItem>
#include <QSignalSpy>
#include <QtTest>

// Checks the arithmetic of a page's area without a View: areaTopLeft() and the Max sizes describe
// the area in view coordinates, the Min sizes the visible part. Qt Test runs area() once for each
// row of area_data(); it replays the row's script on a new page through runScript() and compares
// the end state. The other tests cover what such a table leaves out: signals, recording and where
// items land in the scene. Content hangs under the root, page.parentItem(), which roaming and
// scrolling move and zooming leaves in place.
class TestWorkSpaceArea : public QObject
{
    Q_OBJECT
private slots:
    void area_data();
    void area();
    void setSceneRectGrowsTheAreaSilently();
    void scrollingIsNotRecordedAndSaysNothing();
    void zoomKeepsTheCentreOfTransformedItems();
};

namespace {
// Runs "op a b; op a b ..." on the page.
void runScript(WorkSpace &page, const QString &script)
{
    // SkipEmptyParts drops the empty piece after a trailing semicolon. A piece made only of spaces
    // is not empty and ends as an unknown step.
    const QStringList ops = script.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &op : ops) {
        const QStringList w = op.simplified().split(QLatin1Char(' '));
        const auto arg = [&w](int i) {
            if (w.value(i) == QLatin1String("nan"))
                return qQNaN();
            if (w.value(i) == QLatin1String("inf"))
                return qInf();
            return w.value(i).toDouble();
        };
        const QString &name = w.first();
        // Steps act on the page in script order, each on the state the previous one left. Scroll
        // positions and inertia sizes are cut to whole numbers. An unknown name fails the test and
        // leaves this helper, skipping the remaining steps.
        if (name == QLatin1String("roam"))
            page.roam(QPointF(arg(1), arg(2)));
        else if (name == QLatin1String("scrollH"))
            page.scrollH(int(arg(1)));
        else if (name == QLatin1String("scrollV"))
            page.scrollV(int(arg(1)));
        else if (name == QLatin1String("scale"))
            page.scale(arg(1));
        else if (name == QLatin1String("partScale"))
            page.partScale(arg(1));
        else if (name == QLatin1String("reset"))
            page.reset();
        else if (name == QLatin1String("lock"))
            page.lock();
        else if (name == QLatin1String("inertia"))
            page.areaSizeInertiaChange(QPointF(arg(1), arg(2)), int(arg(3)), int(arg(4)));
        else if (name == QLatin1String("adjust"))
            page.adjustArea(arg(1));
        else if (name == QLatin1String("rect"))
            page.setSceneRect(QRectF(0, 0, arg(1), arg(2)), 0);
        else
            QFAIL(qPrintable(QStringLiteral("unknown step ") + op));
    }
}
} // namespace

void TestWorkSpaceArea::area_data()
{
    // Each row must stream its values in this column order and with these exact types, since
    // area() fetches them by name and type. topLeft is the area's corner and root the content's
    // position; they part ways as soon as an edge is pulled back or the page is zoomed.
    QTest::addColumn<QString>("script");
    QTest::addColumn<QPointF>("topLeft");
    QTest::addColumn<int>("widthMax");
    QTest::addColumn<int>("heightMax");
    QTest::addColumn<QPointF>("root");
    QTest::addColumn<double>("ratio");

    // Every row starts from an 800 x 600 page just shown by a View.
    QTest::newRow("fresh page") << "" << QPointF(0, 0) << 800 << 600 << QPointF(0, 0) << 1.0;
    // The corner follows the roam to 100, then returns to 0 to keep the view covered, while the
    // right edge stays at 900.
    QTest::newRow("roam right: left pulled back to 0")
        << "roam 100 0" << QPointF(0, 0) << 900 << 600 << QPointF(100, 0) << 1.0;
    QTest::newRow("roam right and back") << "roam 100 0; roam -100 0" << QPointF(-100, 0) << 900 << 600 << QPointF(0, 0)
                                         << 1.0;
    // The far edges would end at 700 and 550, short of the view, so they are stretched to 800 and
    // 600: 900 x 650 in all.
    QTest::newRow("roam up and left") << "roam -100 -50" << QPointF(-100, -50) << 900 << 650 << QPointF(-100, -50)
                                      << 1.0;
    QTest::newRow("scroll back to the left edge")
        << "roam 100 0; roam -100 0; scrollH 0" << QPointF(0, 0) << 900 << 600 << QPointF(100, 0) << 1.0;
    // The roam leaves the top at -200 and the height at 800. Scrolling to 50 puts the top at -50,
    // so the root moves down by 150.
    QTest::newRow("scroll vertically") << "roam 0 -200; scrollV 50" << QPointF(0, -50) << 800 << 800 << QPointF(0, -50)
                                       << 1.0;
    // Reset roams by the opposite of the root's position, here (100, 50). The area keeps the size
    // it has gained.
    QTest::newRow("reset roams back to the start")
        << "roam -100 -50; reset" << QPointF(0, 0) << 900 << 650 << QPointF(0, 0) << 1.0;
    QTest::newRow("reset on a locked page does nothing")
        << "roam -100 -50; lock; reset" << QPointF(-100, -50) << 900 << 650 << QPointF(-100, -50) << 1.0;
    // scale() applies 1 + (factor - 1) * 0.7, so 2 gives 1.7. About the centre (400, 300) the left
    // edge becomes 400 - 400 * 1.7 = -280.
    QTest::newRow("scale 2 is damped to 1.7")
        << "scale 2" << QPointF(-280, -210) << 1360 << 1020 << QPointF(0, 0) << 1.7;
    // 1 + (0.01 - 1) * 0.7 = 0.307. The width 245.6 and height 184.2 are truncated, while the
    // corner keeps its fractions.
    QTest::newRow("scale 0 counts as 0.01")
        << "scale 0" << QPointF(277.2, 207.9) << 245 << 184 << QPointF(0, 0) << 0.307;
    QTest::newRow("zoom out one step") << "scale 0.8" << QPointF(56, 42) << 688 << 516 << QPointF(0, 0) << 0.86;
    QTest::newRow("part zoom is not damped")
        << "partScale 3" << QPointF(-800, -600) << 2400 << 1800 << QPointF(0, 0) << 3.0;
    // The second step would bring the ratio to 200000, so it is dropped whole: area and ratio stay
    // as the first step left them.
    QTest::newRow("part zoom past 100000 is ignored") << "partScale 20000; partScale 10" << QPointF(-7999600, -5999700)
                                                      << 16000000 << 12000000 << QPointF(0, 0) << 20000.0;
    // The limit itself is allowed: 10000 * 10 is still applied.
    QTest::newRow("part zoom to exactly 100000") << "partScale 10000; partScale 10" << QPointF(-39999600, -29999700)
                                                 << 80000000 << 60000000 << QPointF(0, 0) << 100000.0;
    QTest::newRow("part zoom by zero is ignored")
        << "partScale 0" << QPointF(0, 0) << 800 << 600 << QPointF(0, 0) << 1.0;
    // The area zooms about its own centre, not the view's: from -100 to 800 the centre is 350, and
    // 350 - 450 * 1.7 = -415.
    QTest::newRow("roam then zoom") << "roam -100 0; scale 2" << QPointF(-415, -210) << 1530 << 1020 << QPointF(-100, 0)
                                    << 1.7;
    // The arguments are a corner and a size, and each edge moves only outwards. Left goes to -10
    // and bottom to 5 + 700 = 705; top and right stay at 0 and 800, which makes 810 x 705.
    QTest::newRow("glide beyond the left and bottom")
        << "inertia -10 5 50 700" << QPointF(-10, 0) << 810 << 705 << QPointF(0, 0) << 1.0;
    QTest::newRow("glide inside the area moves no edge")
        << "inertia 10 10 50 50" << QPointF(0, 0) << 800 << 600 << QPointF(0, 0) << 1.0;
    // Had a NaN or infinity been added to the root or the corner, no later roam could bring it
    // back to a finite value.
    QTest::newRow("non-finite roam is refused")
        << "roam nan 0; roam 0 inf" << QPointF(0, 0) << 800 << 600 << QPointF(0, 0) << 1.0;
    // adjustArea() changes only the area: root and ratio stay, and the result may be smaller than
    // the view.
    QTest::newRow("area shrinks about its centre")
        << "adjust 0.5" << QPointF(200, 150) << 400 << 300 << QPointF(0, 0) << 1.0;
    // The left edge stays at -100 and the right one moves out to 1000, hence 1100. The height
    // simply grows to 700.
    QTest::newRow("a larger view grows the area")
        << "roam -100 0; rect 1000 700" << QPointF(-100, 0) << 1100 << 700 << QPointF(-100, 0) << 1.0;
}

void TestWorkSpaceArea::area()
{
    QFETCH(QString, script);
    QFETCH(QPointF, topLeft);
    QFETCH(int, widthMax);
    QFETCH(int, heightMax);
    QFETCH(QPointF, root);
    QFETCH(double, ratio);

    WorkSpace page;
    // Stands in for the View, which gives a page its visible size in the same way.
    page.setSceneRect(QRectF(0, 0, 800, 600), 0);
    runScript(page, script);
    const QPointF corner = page.areaTopLeft();
    // Zoomed corners carry rounding errors, so they are compared with a tolerance. Even near 40
    // million, neighbouring doubles lie less than 1e-8 apart, well within 1e-6.
    QVERIFY2(qAbs(corner.x() - topLeft.x()) < 1e-6 && qAbs(corner.y() - topLeft.y()) < 1e-6,
             qPrintable(QStringLiteral("top left %1, %2").arg(corner.x()).arg(corner.y())));
    QCOMPARE(page.areaWidthMax(), widthMax);
    QCOMPARE(page.areaHeightMax(), heightMax);
    QCOMPARE(page.parentItem()->pos(), root);
    QVERIFY2(qAbs(page.scaleRatio() - ratio) < 1e-9, qPrintable(QString::number(page.scaleRatio(), 'g', 17)));
    // The visible size is the scene rect's, whatever happened.
    QCOMPARE(page.areaWidthMin(), int(page.sceneRect().width()));
    QCOMPARE(page.areaHeightMin(), int(page.sceneRect().height()));
}

void TestWorkSpaceArea::setSceneRectGrowsTheAreaSilently()
{
    WorkSpace page;
    QSignalSpy area(&page, &WorkSpace::areaSizeChanged);
    QLoggingCategory::setFilterRules(QStringLiteral("core.debug=true"));
    // Qt Test fails the test if an ignored message never arrives, so the debug category has to be
    // switched on first.
    QTest::ignoreMessage(QtDebugMsg, "***************************");
    page.setSceneRect(QRectF(0, 0, 640.9, 480.5), 2);
    // Filter rules apply to the whole process, so they are cleared before the next test runs.
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(page.sceneRect(), QRectF(0, 0, 640.9, 480.5));
    // Whole numbers truncate toward zero.
    QCOMPARE(page.areaWidthMin(), 640);
    QCOMPARE(page.areaHeightMin(), 480);
    QCOMPARE(page.areaWidthMax(), 640);
    QCOMPARE(page.areaHeightMax(), 480);
    // A smaller view keeps the area it has seen.
    page.setSceneRect(QRectF(0, 0, 300, 200), 0);
    QCOMPARE(page.areaWidthMin(), 300);
    QCOMPARE(page.areaWidthMax(), 640);
    QCOMPARE(page.areaHeightMax(), 480);
    // The fit mode of this call is the background's, not the page's.
    QCOMPARE(page.backgroundImageType(), 0);
    QCOMPARE(area.count(), 0);
}

void TestWorkSpaceArea::scrollingIsNotRecordedAndSaysNothing()
{
    WorkSpace page;
    page.setSceneRect(QRectF(0, 0, 800, 600), 0);
    page.roam(QPointF(-300, -200));
    // Recording and both spies start after the roam, so only the scrolling below could add to
    // their counts.
    page.enableRecord(true);
    const int records = page.recorder()->recordCount();
    QSignalSpy area(&page, &WorkSpace::areaSizeChanged);
    QSignalSpy roamed(&page, &WorkSpace::hasRoam);
    auto *item = new QGraphicsRectItem(0, 0, 10, 10, page.parentItem());
    item->setPos(500, 400);
    // The arguments are positions in the area: the left edge goes from -300 to -120 and the root
    // moves right by 180.
    page.scrollH(120);
    page.scrollV(30);
    // Only the root moves: items keep their place under it.
    QCOMPARE(page.parentItem()->pos(), QPointF(-120, -30));
    QCOMPARE(item->pos(), QPointF(500, 400));
    QCOMPARE(item->scenePos(), QPointF(380, 370));
    QCOMPARE(page.areaTopLeft(), QPointF(-120, -30));
    QCOMPARE(page.areaWidthMax(), 1100);
    QCOMPARE(page.areaHeightMax(), 800);
    QCOMPARE(area.count(), 0);
    QCOMPARE(roamed.count(), 0);
    QCOMPARE(page.recorder()->recordCount(), records);
}

void TestWorkSpaceArea::zoomKeepsTheCentreOfTransformedItems()
{
    WorkSpace page;
    page.setSceneRect(QRectF(0, 0, 800, 600), 0);
    page.roam(QPointF(-35, 20));
    auto *turned = new QGraphicsRectItem(0, 0, 60, 40, page.parentItem());
    turned->setPos(120, 90);
    // Rotation with uneven scaling shows whether the zoom is applied in scene directions, after
    // the item's own transform, rather than along its turned axes.
    turned->setTransform(QTransform().rotate(30).scale(1.5, 0.5));
    auto *plain = new QGraphicsRectItem(0, 0, 60, 40, page.parentItem());
    plain->setPos(600, 500);
    const QPointF centre = page.sceneRect().center();
    // This point and the far corner must be taken before the zoom, as they are the reference for
    // the checks after it.
    const QPointF onTurned = turned->mapFromScene(centre);
    const QPointF farCorner = plain->mapToScene(QPointF(60, 40));
    page.scale(3);
    // The damped factor is 2.4. The plain item's far corner starts at (625, 560), which is (225,
    // 260) from the centre, and must land at (940, 924).
    const double f = 1 + (3 - 1) * 0.7;
    QVERIFY(QLineF(turned->mapToScene(onTurned), centre).length() < 1e-9);
    QVERIFY(QLineF(plain->mapToScene(plain->mapFromScene(centre)), centre).length() < 1e-9);
    QVERIFY(QLineF(plain->mapToScene(QPointF(60, 40)), centre + (farCorner - centre) * f).length() < 1e-9);
    // Zooming back by the inverse factor restores the item.
    page.partScale(1 / f);
    QVERIFY(QLineF(plain->mapToScene(QPointF(60, 40)), farCorner).length() < 1e-9);
}

QTEST_MAIN(TestWorkSpaceArea)
#include "tst_workspacearea.moc"
