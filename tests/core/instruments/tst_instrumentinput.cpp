/*
 * Plays press, move and release sequences on a ruler lying on an 800 by 600 page, then checks its
 * transform, position, length, menu, drawLine signals or removal from the scene. A fresh page and
 * ruler are built before each test and taken apart after it. The ruler starts at the scene origin
 * without a transform, so scene points equal item points until a gesture moves it. One test calls
 * the rotation arithmetic alone; later ones bring in the other instruments, the record reader and
 * the shared BoardContext.
 */
#include "canvas/menus/recyclebin.h"
#include "canvas/page/workspace.h"
#include "instruments/customcaliperitem.h"
#include "instruments/customcompassesitem.h"
#include "instruments/customprotractoritem.h"
#include "instruments/customsetsquareitem.h"
#include "instruments/customruleritem.h"
#include "instruments/instrumentgeometry.h"
#include "instruments/measuretooltype.h"
#include "items/customitemtype.h"
#include "records/itemrecord.h"
#include "scenepointer.h"
#include "state/boardcontext.h"

#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <cmath>
#include <memory>

// The input rules every instrument shares, played on the ruler: tap menu,
// handles, the rotation step, drag and the recycle bin, touch, the frame
// after leaving a page, and how a page treats the instruments.
class TestInstrumentInput : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls init and cleanup around each data row as well, so a row does not see the ruler
    // as the previous one left it.
    void init();
    void cleanup();

    void rotationStep_data();
    void rotationStep();
    void handleHit_data();
    void handleHit();
    void tapOpensTheMenu_data();
    void tapOpensTheMenu();
    void rotationTurnsAboutTheOrigin();
    void degenerateRotationKeepsThePreviousPoint();
    void dragMovesAndRecycleBinTakesOff_data();
    void dragMovesAndRecycleBinTakesOff();
    void twoFingersDoNothing();
    void leavingTheSceneResetsTheFrame();
    void instrumentsAreNoPageContent();
    void pageLetsItsInstrumentsLive();
    void resetCentresOnThePage();

private:
    // The page does not own the ruler. Cleanup deletes it, even after a test has already destroyed
    // the page.
    std::unique_ptr<WorkSpace> m_page;
    CustomRulerItem *m_ruler = nullptr;
};

void TestInstrumentInput::init()
{
    m_page = std::make_unique<WorkSpace>(0, 0, 800, 600);
    m_ruler = new CustomRulerItem;
    m_page->addItem(m_ruler);
}

void TestInstrumentInput::cleanup()
{
    if (m_ruler)
        m_ruler->menu()->hide();
    // Some tests end with the ruler already off the page, and one with m_page empty. Asking the
    // ruler for its scene first avoids a call through that null pointer.
    if (m_ruler && m_ruler->scene())
        m_page->removeItem(m_ruler);
    delete m_ruler;
    m_ruler = nullptr;
    m_page.reset();
}

void TestInstrumentInput::rotationStep_data()
{
    // All rows turn about (0, 0). One unit down at distance 10 is atan(1/10), or 5.71059 degrees.
    QTest::addColumn<QPointF>("previous");
    QTest::addColumn<QPointF>("current");
    QTest::addColumn<bool>("computed");
    QTest::addColumn<double>("degrees");
    // Screen y points down: from +x to +y is a clockwise quarter turn.
    QTest::newRow("small clockwise") << QPointF(10, 0) << QPointF(10, 1) << true << 5.71059;
    QTest::newRow("small anticlockwise") << QPointF(10, 1) << QPointF(10, 0) << true << -5.71059;
    QTest::newRow("eighth") << QPointF(10, 0) << QPointF(10, 10) << true << 45.0;
    QTest::newRow("current on pivot") << QPointF(10, 0) << QPointF(0, 0) << false << 0.0;
    QTest::newRow("previous on pivot") << QPointF(0, 0) << QPointF(10, 0) << false << 0.0;
    QTest::newRow("almost on pivot") << QPointF(10, 0) << QPointF(1e-7, 0) << false << 0.0;
    // The single-precision cosine rounds above 1 on this ray.
    QTest::newRow("cosine above 1") << QPointF(0.1, 0) << QPointF(2.0, 0) << false << 0.0;
    // Both points lie on one ray, as 200/80 and 125/50 are both 2.5. The true angle is 0, but a
    // cosine above 1 has no arc cosine, so no step is reported.
    QTest::newRow("cosine above 1 on a diagonal") << QPointF(80, 50) << QPointF(200, 125) << false << 0.0;
    QTest::newRow("not finite") << QPointF(10, 0) << QPointF(qInf(), 0) << false << 0.0;
}

void TestInstrumentInput::rotationStep()
{
    QFETCH(QPointF, previous);
    QFETCH(QPointF, current);
    QFETCH(bool, computed);
    QFETCH(double, degrees);
    // An arbitrary start value shows that a refused step leaves the output untouched.
    double radians = 12345;
    QCOMPARE(InstrumentGeometry::rotationStep(previous, current, QPointF(0, 0), radians), computed);
    if (computed)
        QVERIFY2(std::abs(radians * 180 / M_PI - degrees) < 1e-3, qPrintable(QString::number(radians)));
    else
        QCOMPARE(radians, 12345.0);
}

void TestInstrumentInput::handleHit_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<bool>("rotating");
    QTest::addColumn<bool>("stretching");
    // Rotate icon at (70, 40), centre (80, 50); stretch icon centre (640, 50).
    QTest::newRow("rotate centre") << QPointF(80, 50) << true << false;
    QTest::newRow("rotate at 10") << QPointF(90, 50) << true << false;
    QTest::newRow("rotate at 10.1") << QPointF(90.1, 50) << false << false;
    // The handle is a circle of radius 10, edge included: (7, 7) is 9.9 from the centre and hits,
    // (8, 8) is 11.3 and misses, though a square of the same width would take both.
    QTest::newRow("rotate diagonal 7,7") << QPointF(87, 57) << true << false;
    QTest::newRow("rotate diagonal 8,8") << QPointF(88, 58) << false << false;
    QTest::newRow("stretch centre") << QPointF(640, 50) << false << true;
    QTest::newRow("stretch at 10") << QPointF(640, 40) << false << true;
    QTest::newRow("stretch at 11") << QPointF(640, 61) << false << false;
}

void TestInstrumentInput::handleHit()
{
    QFETCH(QPointF, press);
    QFETCH(bool, rotating);
    QFETCH(bool, stretching);
    QSignalSpy lines(m_ruler, &CustomRulerItem::drawLine);
    const QTransform before = m_ruler->transform();
    const double lengthBefore = m_ruler->length();
    ScenePointer pointer(m_ruler);
    pointer.press(press);
    // The move goes left and down at once, so it changes the angle, the length or the position,
    // whichever the press took hold of.
    pointer.move(press + QPointF(-30, 40));
    pointer.release(press + QPointF(-30, 40));
    QCOMPARE(m_ruler->transform() != before, rotating);
    QCOMPARE(m_ruler->length() != lengthBefore, stretching);
    // Outside the handles, these presses lie below the drawing band: a drag.
    if (!rotating && !stretching)
        QCOMPARE(m_ruler->pos(), QPointF(-30, 40));
    QCOMPARE(lines.count(), 0);
}

void TestInstrumentInput::tapOpensTheMenu_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<QPointF>("at");
    QTest::addColumn<int>("lineCalls");
    QTest::newRow("mouse on the body") << false << QPointF(300, 60) << 0;
    QTest::newRow("mouse on a handle") << false << QPointF(80, 50) << 0;
    // The press started a line: the page gets a zero-length one.
    QTest::newRow("mouse in the band") << false << QPointF(300, 5) << 2;
    QTest::newRow("touch in the band") << true << QPointF(300, 5) << 2;
    QTest::newRow("touch on the body") << true << QPointF(300, 60) << 0;
}

void TestInstrumentInput::tapOpensTheMenu()
{
    QFETCH(bool, touch);
    QFETCH(QPointF, at);
    QFETCH(int, lineCalls);
    QSignalSpy lines(m_ruler, &CustomRulerItem::drawLine);
    ScenePointer pointer(m_ruler, touch);
    pointer.press(at);
    // The menu waits for the release, because at the press it is still open whether a tap or a
    // drag will follow.
    QVERIFY(!m_ruler->menu()->isVisible());
    pointer.release(at);
    QVERIFY(m_ruler->menu()->isVisible());
    QCOMPARE(lines.count(), lineCalls);
    if (lineCalls) {
        // Argument 3 is set on the call that starts a line and argument 2 on the one that ends it.
        // Arguments 0 and 1 are the end points, equal here because the pointer did not move.
        QCOMPARE(lines.at(0).at(3).toBool(), true);
        QCOMPARE(lines.at(1).at(2).toBool(), true);
        QCOMPARE(lines.at(1).at(0).toPointF(), lines.at(1).at(1).toPointF());
    }
    // Left open, this menu would make the last check fail, as that one expects no visible menu
    // after a move.
    m_ruler->menu()->hide();

    // Any move makes it a drag or a stroke, not a tap.
    pointer.press(at);
    pointer.move(at + QPointF(1, 0));
    pointer.release(at + QPointF(1, 0));
    QVERIFY(!m_ruler->menu()->isVisible());
}

void TestInstrumentInput::rotationTurnsAboutTheOrigin()
{
    // Away from the scene origin, a turn about the wrong pivot shows: the item origin would leave
    // (100, 100).
    m_ruler->setPos(100, 100);
    ScenePointer pointer(m_ruler);
    const QPointF handle = m_ruler->mapToScene(QPointF(80, 50));
    pointer.press(handle);
    // A quarter turn about the pivot, the scene point of the item origin.
    const QPointF quarter = QPointF(100, 100) + QPointF(-50, 80);
    pointer.move(quarter);
    pointer.release(quarter);
    QCOMPARE(m_ruler->mapToScene(QPointF(0, 0)), QPointF(100, 100));
    // After a clockwise quarter turn the item's x axis points down the screen, so (10, 0) lands at
    // (0, 10) from the pivot.
    const QPointF x = m_ruler->mapToScene(QPointF(10, 0)) - QPointF(100, 100);
    QVERIFY2(std::abs(x.x()) < 1e-3 && std::abs(x.y() - 10) < 1e-3,
             qPrintable(QStringLiteral("%1,%2").arg(x.x()).arg(x.y())));
    QVERIFY(!m_ruler->menu()->isVisible());
}

void TestInstrumentInput::degenerateRotationKeepsThePreviousPoint()
{
    ScenePointer pointer(m_ruler);
    pointer.press(QPointF(80, 50));
    // On the ray through the pivot: the cosine rounds above 1.
    pointer.move(QPointF(200, 125));
    QCOMPARE(m_ruler->transform(), QTransform());
    // On the pivot itself: no direction at all.
    pointer.move(QPointF(0, 0));
    QCOMPARE(m_ruler->transform(), QTransform());
    // The next step measures from the press point, so it is a quarter turn.
    pointer.move(QPointF(-50, 80));
    pointer.release(QPointF(-50, 80));
    // Had the pivot been kept as the previous point, the last move would have been refused too,
    // and x would still be (10, 0).
    const QPointF x = m_ruler->mapToScene(QPointF(10, 0));
    QVERIFY2(std::abs(x.x()) < 1e-3 && std::abs(x.y() - 10) < 1e-3,
             qPrintable(QStringLiteral("%1,%2").arg(x.x()).arg(x.y())));
    QVERIFY(std::isfinite(m_ruler->transform().m11()));
}

void TestInstrumentInput::dragMovesAndRecycleBinTakesOff_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse") << false;
    QTest::newRow("touch") << true;
}

void TestInstrumentInput::dragMovesAndRecycleBinTakesOff()
{
    QFETCH(bool, touch);
    // Without the shared bin a drop is an ordinary drag end.
    ScenePointer pointer(m_ruler, touch);
    // The press is below the drawing band and off both handles, so the ruler follows the pointer
    // by (40, 30).
    pointer.drag(QPointF(300, 60), QPointF(340, 90));
    QCOMPARE(m_ruler->pos(), QPointF(40, 30));
    QCOMPARE(m_ruler->scene(), m_page.get());

    WorkSpace::initializeStaticTool();
    RecycleBin *bin = WorkSpace::recycleBin();
    QVERIFY(bin);
    bin->show();
    const QPoint onBin = bin->geometry().center();
    pointer.press(QPointF(350, 100));
    // Without a move in between, the release would count as a tap and open the menu instead of
    // ending a drag.
    pointer.move(QPointF(360, 100));
    // The second point is the one held against the bin's geometry. Five units beyond its corner is
    // a miss, so the ruler stays on the page.
    pointer.release(QPointF(360, 100), bin->geometry().bottomRight() + QPoint(5, 5));
    QCOMPARE(m_ruler->scene(), m_page.get());
    pointer.press(QPointF(370, 100));
    pointer.move(QPointF(380, 100));
    pointer.release(QPointF(380, 100), onBin);
    // The bin takes the ruler off the page without deleting it; the pointer stays valid and
    // cleanup frees it.
    QVERIFY(!m_ruler->scene());
    bin->hide();
}

void TestInstrumentInput::twoFingersDoNothing()
{
    QTouchEvent::TouchPoint a(1), b(2);
    a.setScenePos(QPointF(300, 60));
    b.setScenePos(QPointF(400, 60));
    a.setState(Qt::TouchPointPressed);
    b.setState(Qt::TouchPointPressed);
    // Both fingers go straight to touchEvent in one list. Finger a then travels by (50, 30), which
    // as a one-finger drag would move the ruler by that much.
    m_ruler->touchEvent({a, b});
    a.setLastScenePos(a.scenePos());
    a.setScenePos(QPointF(350, 90));
    a.setState(Qt::TouchPointMoved);
    b.setState(Qt::TouchPointStationary);
    m_ruler->touchEvent({a, b});
    // The release is played too, since that is where a tap would open the menu.
    a.setState(Qt::TouchPointReleased);
    b.setState(Qt::TouchPointReleased);
    m_ruler->touchEvent({a, b});
    QCOMPARE(m_ruler->pos(), QPointF(0, 0));
    QCOMPARE(m_ruler->transform(), QTransform());
    QVERIFY(!m_ruler->menu()->isVisible());
}

void TestInstrumentInput::leavingTheSceneResetsTheFrame()
{
    ScenePointer pointer(m_ruler);
    pointer.drag(QPointF(640, 50), QPointF(740, 50));
    QCOMPARE(m_ruler->length(), 800.0);
    // On the page the stretched frame is 10 wider than the length, 810 for 800. Leaving the scene
    // must bring it back to the length alone.
    QCOMPARE(m_ruler->boundingRect(), QRectF(0, 0, 810, 100));
    m_ruler->removeFromScene();
    QVERIFY(!m_ruler->scene());
    QCOMPARE(m_ruler->boundingRect(), QRectF(0, 0, 800, 100));
}

void TestInstrumentInput::instrumentsAreNoPageContent()
{
    CustomCaliperItem caliper;
    CustomSetsquareItem square(1.0);
    CustomProtractorItem protractor;
    CustomCompassesItem compasses;
    // value() returns null for a missing child, which the loop catches before using it. Seven
    // entries here and the compasses' three children make the ten expected below.
    QList<QGraphicsItem *> parts{
        m_ruler,     &caliper,  caliper.childItems().value(0), caliper.childItems().value(1), &square,
        &protractor, &compasses};
    parts += compasses.childItems();
    QCOMPARE(parts.size(), 10);
    for (QGraphicsItem *part : parts) {
        QVERIFY(part);
        QCOMPARE(part->type(), int(CustomItemTypeMeasureTool));
    }
    QCOMPARE(m_ruler->flags(), QGraphicsItem::GraphicsItemFlags(0x10803));
    QCOMPARE(caliper.childItems().value(0)->flags(), QGraphicsItem::ItemIsSelectable);
    // A record of the type alone reads as no item, with the stream still good.
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_4_8);
        out << qint32(CustomItemTypeMeasureTool);
    }
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_4_8);
    QGraphicsRectItem root;
    // The reader must return null after taking just the four bytes of the type. Reading further
    // would set an error status; reading less would leave the stream short of its end.
    QVERIFY(!readCustomItem(in, &root));
    QCOMPARE(in.status(), QDataStream::Ok);
    QVERIFY(in.atEnd());
}

void TestInstrumentInput::pageLetsItsInstrumentsLive()
{
    BoardContext &context = BoardContext::instance();
    // The context is shared by the whole process, so the test needs an empty ruler slot at the
    // start and empties both slots at its end.
    QVERIFY(!context.instrument(MeasureToolTypeRuler));
    context.setInstrument(MeasureToolTypeRuler, m_ruler);
    auto *caliper = new CustomCaliperItem;
    context.setInstrument(MeasureToolTypeCaliper, caliper);
    // The caliper is not on the page yet: the list counts instruments registered in the context.
    QCOMPARE(WorkSpace::measureTools().size(), 2);
    m_page->addItem(caliper);
    // Texts come back through the page's shared retranslation.
    m_ruler->resetAction()->setText(QString());
    caliper->quitAction()->setText(QString());
    WorkSpace::retranslateUi();
    QCOMPARE(m_ruler->resetAction()->text(), QStringLiteral("Reset"));
    QCOMPARE(caliper->quitAction()->text(), QStringLiteral("Quit"));

    // A graphics scene deletes the items it still holds when destroyed. The page has to let go of
    // its instruments first, or the calls below would use freed objects.
    m_page.reset();
    QVERIFY(!m_ruler->scene());
    QVERIFY(!caliper->scene());
    QCOMPARE(caliper->childItems().size(), 2);
    // Clearing the slots before the instruments are deleted keeps the context from holding
    // dangling pointers. Cleanup frees the ruler, but the caliper has to be deleted here.
    context.setInstrument(MeasureToolTypeRuler, nullptr);
    context.setInstrument(MeasureToolTypeCaliper, nullptr);
    delete caliper;
}

void TestInstrumentInput::resetCentresOnThePage()
{
    ScenePointer pointer(m_ruler);
    // Length, position and transform are all changed first, so that the reset has each of them to
    // undo.
    pointer.drag(QPointF(640, 50), QPointF(540, 50));
    pointer.drag(QPointF(300, 60), QPointF(320, 90));
    m_ruler->setTransform(QTransform().rotate(30));
    m_ruler->doReset();
    QCOMPARE(m_ruler->transform(), QTransform());
    QCOMPARE(m_ruler->length(), 700.0);
    QCOMPARE(m_ruler->boundingRect(), QRectF(0, 0, 710, 100));
    // Centring uses the frame width of 710, not the length of 700, which gives (45, 250).
    QCOMPARE(m_ruler->pos(), QPointF((800 - 710) / 2.0, (600 - 100) / 2.0));
}

// Menus and the bin are widgets, so a full QApplication is needed here.
QTEST_MAIN(TestInstrumentInput)
#include "tst_instrumentinput.moc"
