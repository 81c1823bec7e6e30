/*
 * Checks a 30/60 and a 45 degree set square on an 800 by 600 page, using simulated mouse and touch
 * input and recorded painting. Presses near one of the two legs should draw along that leg,
 * presses on the body should move the square or open its menu, and the handles should resize or
 * turn it. Both squares are instances of one class that differ in the ratio of width to height
 * given to the constructor. They are rebuilt for each run, and most expected numbers follow from
 * their position at (100, 100).
 */
#include "canvas/page/workspace.h"
#include "instruments/customsetsquareitem.h"
#include "scenepointer.h"
#include "shapepainting.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using Op = RecordingPaintEngine::Op;

// Both set squares: sizes, the two drawing bands, the label and the scale.
class TestSetsquare : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void defaultsAndMinimum_data();
    void defaultsAndMinimum();
    void bandPrecedence_data();
    void bandPrecedence();
    void lineFollowsItsLeg();
    void scaleNumbers_data();
    void scaleNumbers();
    void pressSelectsOnlyWithTheMouse();
    void handlesTurnAboutTheRightAngle();
    void tapMenuAndReset();

private:
    std::unique_ptr<WorkSpace> m_page;
    CustomSetsquareItem *m_square30 = nullptr;
    CustomSetsquareItem *m_square45 = nullptr;
};

namespace {
// Rounded to single precision on purpose of comparison: the same value goes to the constructor and
// into the expected sizes, so both sides agree whether it is held as float or double.
const double Sqrt3 = double(float(1.7320508075688772));
}

void TestSetsquare::init()
{
    m_page = std::make_unique<WorkSpace>(0, 0, 800, 600);
    m_square30 = new CustomSetsquareItem(Sqrt3);
    m_square45 = new CustomSetsquareItem(1.0);
    m_page->addItem(m_square30);
    m_page->addItem(m_square45);
    m_square30->setPos(100, 100);
    m_square45->setPos(100, 100);
    // Both squares sit at the same place, so the 45 degree one stays hidden until a test calls
    // show().
    m_square45->hide();
}

void TestSetsquare::cleanup()
{
    for (CustomSetsquareItem *square : {m_square30, m_square45}) {
        square->menu()->hide();
        // Quit takes a square off the page, so it is removed only if it still has a scene. It is
        // deleted in either case.
        if (square->scene())
            m_page->removeItem(square);
        delete square;
    }
    m_page.reset();
}

void TestSetsquare::defaultsAndMinimum_data()
{
    QTest::addColumn<bool>("thirty");
    QTest::addColumn<bool>("touch");
    QTest::addColumn<QSizeF>("defaults");
    QTest::addColumn<QSizeF>("minimum");
    // The default height is 250 and the width is ratio * 250, about 433. The minimum applies to
    // the width: 200, with the height following as 200 / 1.732 = 115.47.
    QTest::newRow("30/60 mouse") << true << false << QSizeF(Sqrt3 * 250, 250) << QSizeF(200, 200 / Sqrt3);
    QTest::newRow("30/60 touch") << true << true << QSizeF(Sqrt3 * 250, 250) << QSizeF(200, 200 / Sqrt3);
    QTest::newRow("45 mouse") << false << false << QSizeF(250, 250) << QSizeF(200, 200);
}

void TestSetsquare::defaultsAndMinimum()
{
    QFETCH(bool, thirty);
    QFETCH(bool, touch);
    QFETCH(QSizeF, defaults);
    QFETCH(QSizeF, minimum);
    CustomSetsquareItem *square = thirty ? m_square30 : m_square45;
    square->show();
    QCOMPARE(square->boundingRect(), QRectF(QPointF(0, 0), defaults));
    // Compares the whole set, so adding or dropping any item flag fails here.
    QCOMPARE(square->flags(), QGraphicsItem::GraphicsItemFlags(0x10803));
    const QPointF handle = square->mapToScene(square->stretchHandle() + QPointF(10, 10));
    // 433 - 400 = 33 and 250 - 400 = -150 are both below the limit, so each square ends at width
    // 200.
    ScenePointer(square, touch).drag(handle, handle + QPointF(-400, 0));
    QCOMPARE(square->boundingRect(), QRectF(QPointF(0, 0), minimum));
    QCOMPARE(QString::number(square->height(), 'f', 2), thirty ? QStringLiteral("115.47") : QStringLiteral("200.00"));
    // The shape is the triangle: the right angle corner in, the far corner out.
    QVERIFY(square->shape().contains(QPointF(5, 5)));
    // The far corner of the bounding rectangle lies beyond the sloping side, so a press there must
    // miss the square.
    QVERIFY(!square->shape().contains(QPointF(minimum.width() - 5, minimum.height() - 5)));
    // Growing keeps the proportions.
    const QPointF grow = square->mapToScene(square->stretchHandle() + QPointF(10, 10));
    ScenePointer(square, touch).drag(grow, grow + QPointF(100, 0));
    // Grows from the minimum: 200 + 100 = 300. The height is derived from the width, hence the
    // check of the ratio with a tolerance.
    QCOMPARE(square->width(), 300.0);
    QVERIFY(std::abs(square->width() / square->height() - square->ratio()) < 1e-9);
}

void TestSetsquare::bandPrecedence_data()
{
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<bool>("draws");
    QTest::addColumn<QPointF>("start");
    // The start point is the press moved onto the leg: (100, 10) becomes (100, 0). At (10, 10)
    // both bands apply and the horizontal one wins, giving (10, 0). Each band ends before 20, so
    // (20, 20) is body.
    QTest::newRow("horizontal band") << QPointF(100, 10) << true << QPointF(100, 0);
    QTest::newRow("vertical band") << QPointF(10, 100) << true << QPointF(0, 100);
    QTest::newRow("corner: horizontal first") << QPointF(10, 10) << true << QPointF(10, 0);
    QTest::newRow("edge of the horizontal band") << QPointF(100, 19.9) << true << QPointF(100, 0);
    QTest::newRow("body") << QPointF(100, 100) << false << QPointF();
    QTest::newRow("just inside the body") << QPointF(20, 20) << false << QPointF();
}

void TestSetsquare::bandPrecedence()
{
    QFETCH(QPointF, press);
    QFETCH(bool, draws);
    QFETCH(QPointF, start);
    QSignalSpy spy(m_square30, &CustomSetsquareItem::drawLine);
    ScenePointer pointer(m_square30);
    pointer.press(m_square30->mapToScene(press));
    // A press in a band sends the first signal at once, before any movement, as a line of no
    // length with the start flag set and the end flag clear.
    QCOMPARE(spy.count(), draws ? 1 : 0);
    if (draws) {
        QCOMPARE(spy.first().at(0).toPointF(), m_square30->mapToScene(start));
        QCOMPARE(spy.first().at(1).toPointF(), m_square30->mapToScene(start));
        QVERIFY(spy.first().at(3).toBool());
        QVERIFY(!spy.first().at(2).toBool());
    }
    pointer.move(m_square30->mapToScene(press) + QPointF(5, 5));
    pointer.release(m_square30->mapToScene(press) + QPointF(5, 5));
    // The body follows the pointer by (5, 5), while a stroke leaves the square where it was.
    QCOMPARE(m_square30->pos(), draws ? QPointF(100, 100) : QPointF(105, 105));
}

void TestSetsquare::lineFollowsItsLeg()
{
    QSignalSpy spy(m_square30, &CustomSetsquareItem::drawLine);
    ScenePointer pointer(m_square30);
    // Along the horizontal leg, wandering down: the line stays on y = 0 and
    // its length is the horizontal distance.
    pointer.press(QPointF(140, 105));
    pointer.move(QPointF(220, 160));
    pointer.move(QPointF(300, 190));
    pointer.release(QPointF(300, 210));
    QCOMPARE(spy.count(), 4);
    for (const QList<QVariant> &call : spy)
        QCOMPARE(call.at(1).toPointF().y(), 100.0);
    QCOMPARE(spy.last().at(1).toPointF(), QPointF(300, 100));
    QVERIFY(spy.last().at(2).toBool());
    // 300 - 140 = 160 along the leg, and 160 / 40 = 4.0 CM. The vertical distance does not count.
    QCOMPARE(m_square30->measuredLength(), 160.0);
    QCOMPARE(m_square30->label(), QStringLiteral("4.0 CM"));
    // Painted at a third of the frame, and kept on later repaints.
    const QPoint at(int(m_square30->width() / 3), int(250 / 3));
    for (int i = 0; i < 2; ++i) {
        bool found = false;
        for (const Op &op : ShapePainting::record(m_square30))
            found |= op.kind == Op::Text && op.text == QStringLiteral("4.0 CM") && op.textOrigin == QPointF(at);
        QVERIFY(found);
    }

    // Along the vertical leg: x stays 0.
    spy.clear();
    // Local (5, 40) lies in the vertical band and below the horizontal one, so the precedence at
    // the corner does not matter.
    pointer.press(QPointF(105, 140));
    pointer.move(QPointF(150, 200));
    pointer.release(QPointF(170, 220));
    QCOMPARE(spy.last().at(0).toPointF(), QPointF(100, 140));
    QCOMPARE(spy.last().at(1).toPointF(), QPointF(100, 220));
    // The release keeps the last move's reading.
    QCOMPARE(m_square30->measuredLength(), 60.0);
}

void TestSetsquare::scaleNumbers_data()
{
    QTest::addColumn<bool>("thirty");
    QTest::addColumn<QStringList>("horizontal");
    QTest::addColumn<QStringList>("vertical");
    QStringList h30, v30, h45, v45;
    for (int n = 0; n <= 10; ++n)
        h30 << QString::number(n);
    // The vertical numbers start at 1, because the 0 at the shared corner belongs to the
    // horizontal leg. Both squares are 250 high and so share this list.
    for (int n = 1; n <= 5; ++n)
        v30 << QString::number(n);
    for (int n = 0; n <= 5; ++n)
        h45 << QString::number(n);
    QTest::newRow("30/60") << true << h30 << v30;
    QTest::newRow("45") << false << h45 << v30;
}

void TestSetsquare::scaleNumbers()
{
    QFETCH(bool, thirty);
    QFETCH(QStringList, horizontal);
    QFETCH(QStringList, vertical);
    CustomSetsquareItem *square = thirty ? m_square30 : m_square45;
    square->show();
    QStringList h, v;
    for (const Op &op : ShapePainting::record(square)) {
        // The reading, such as "0.0 CM", is not part of the scale.
        if (op.kind != Op::Text || op.text.endsWith(QLatin1String("CM")))
            continue;
        // Numbers are sorted to their leg by the fixed coordinate, y = 25 or x = 25. The order
        // within each list is the paint order and is compared as it stands.
        if (op.textOrigin.y() == 25)
            h << op.text;
        else if (op.textOrigin.x() == 25)
            v << op.text;
    }
    QCOMPARE(h, horizontal);
    QCOMPARE(v, vertical);
}

void TestSetsquare::pressSelectsOnlyWithTheMouse()
{
    ScenePointer touch(m_square30, true);
    touch.press(QPointF(200, 200));
    touch.release(QPointF(200, 200));
    QVERIFY(!m_square30->isSelected());
    // The touch tap on the body may have opened the menu, so it is closed before the mouse part.
    m_square30->menu()->hide();
    ScenePointer mouse(m_square30);
    // Local (100, 5) is in the drawing band, so a mouse press selects the square even when it
    // begins a stroke.
    mouse.press(QPointF(200, 105));
    QVERIFY(m_square30->isSelected());
    mouse.release(QPointF(200, 105));
}

void TestSetsquare::handlesTurnAboutTheRightAngle()
{
    ScenePointer pointer(m_square30);
    const QPointF handle = m_square30->mapToScene(m_square30->rotateHandle() + QPointF(10, 10));
    pointer.press(handle);
    // A small turn: the right angle corner stays where it is.
    pointer.move(handle + QPointF(-10, 10));
    pointer.release(handle + QPointF(-10, 10));
    // The turn is held in the item's transform. The corner is compared with a tolerance, since the
    // rotation is computed in floating point.
    QVERIFY(m_square30->transform() != QTransform());
    const QPointF corner = m_square30->mapToScene(QPointF(0, 0));
    QVERIFY(std::abs(corner.x() - 100) < 1e-9 && std::abs(corner.y() - 100) < 1e-9);
    QVERIFY(!m_square30->menu()->isVisible());
}

void TestSetsquare::tapMenuAndReset()
{
    ScenePointer pointer(m_square30);
    // Press and release at the same point on the body form a tap.
    pointer.press(QPointF(150, 150));
    pointer.release(QPointF(150, 150));
    QVERIFY(m_square30->menu()->isVisible());
    QStringList names;
    for (QAction *a : m_square30->menu()->actions())
        names << a->text();
    QCOMPARE(names, QStringList({"Reset", "Quit"}));
    m_square30->menu()->hide();

    const QPointF handle = m_square30->mapToScene(m_square30->stretchHandle() + QPointF(10, 10));
    // Size and rotation are both changed first, so that reset has something to undo in each.
    pointer.drag(handle, handle + QPointF(80, 0));
    m_square30->setTransform(QTransform().rotate(45));
    m_square30->resetAction()->trigger();
    QCOMPARE(m_square30->transform(), QTransform());
    QCOMPARE(m_square30->boundingRect(), QRectF(0, 0, Sqrt3 * 250, 250));
    // Reset centres the default size on the page: (800 - 433.01) / 2 is about 183.5, and (600 -
    // 250) / 2 = 175.
    QCOMPARE(m_square30->pos(), QPointF((800 - Sqrt3 * 250) / 2, (600 - 250) / 2.0));
    m_square30->quitAction()->trigger();
    QVERIFY(!m_square30->scene());
}

QTEST_MAIN(TestSetsquare)
#include "tst_setsquare.moc"
