/*
 * Drives a ruler and a caliper on an 800 by 600 page with simulated mouse and touch input, then
 * compares the resulting geometry, drawLine signals, menus and painted output with fixed numbers.
 * Painting is checked by recording the item's paint operations and reading back the texts and
 * lines. The tests share the page and both instruments through members that are rebuilt for each
 * run, so no test depends on what another left behind. The caliper is also handled through a ruler
 * pointer, because it shares the ruler's stroke behaviour.
 */
#include "canvas/page/workspace.h"
#include "instruments/customcaliperitem.h"
#include "instruments/customruleritem.h"
#include "instruments/insideclaw.h"
#include "instruments/outsideclaw.h"
#include "scenepointer.h"
#include "shapepainting.h"

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

using Op = RecordingPaintEngine::Op;

// Ruler and caliper: labels, scales, the drawing stroke, the stretch handle
// and the sliding jaws.
class TestRuler : public QObject
{
    Q_OBJECT
private slots:
    // QtTest calls init() before and cleanup() after each test function, and again for each data
    // row, so every row starts with new instruments in centimetres.
    void init();
    void cleanup();

    // QtTest pairs a slot with its data slot by the _data suffix. The column names and types
    // declared there must match the QFETCH lines of the test.
    void labelReadsTheLastLine_data();
    void labelReadsTheLastLine();
    void strokeKeepsTheDrawingContract_data();
    void strokeKeepsTheDrawingContract();
    void bandEndsAtTwenty_data();
    void bandEndsAtTwenty();
    void stretchStopsAt200_data();
    void stretchStopsAt200();
    void scaleNumbers_data();
    void scaleNumbers();
    void menuAndUnits();

    void caliperJawsFollowTheClaws_data();
    void caliperJawsFollowTheClaws();
    void caliperStretchMovesTheJaws();
    void caliperMenuShowsResetAndQuit();
    void caliperShapeIsTheBody();
    void caliperScaleAndVernier();
    void caliperResetKeepsNothing();

private:
    std::unique_ptr<WorkSpace> m_page;
    // Raw pointers: cleanup() takes both items off the page and deletes them before the page
    // itself goes.
    CustomRulerItem *m_ruler = nullptr;
    CustomCaliperItem *m_caliper = nullptr;
};

namespace {

// Records one painting of the item and returns its texts as "text@x,y" in paint order. Whole
// coordinates print without decimals, so a label at (340, 70) ends in "@340,70".
QStringList texts(QGraphicsItem *item)
{
    QStringList out;
    for (const Op &op : ShapePainting::record(item)) {
        if (op.kind == Op::Text)
            out << QStringLiteral("%1@%2,%3").arg(op.text).arg(op.textOrigin.x()).arg(op.textOrigin.y());
    }
    return out;
}

} // namespace

void TestRuler::init()
{
    m_page = std::make_unique<WorkSpace>(0, 0, 800, 600);
    m_ruler = new CustomRulerItem;
    m_page->addItem(m_ruler);
    m_ruler->setPos(50, 100);
    m_caliper = new CustomCaliperItem;
    m_page->addItem(m_caliper);
    // The default ruler covers scene y 100 to 200 and the caliper, whose bounds start 100 above
    // its origin, y 200 to 495, so the two do not overlap.
    m_caliper->setPos(50, 300);
}

void TestRuler::cleanup()
{
    // A tap can leave a menu open, so both are hidden before their items are deleted.
    m_ruler->menu()->hide();
    m_caliper->menu()->hide();
    m_page->removeItem(m_ruler);
    m_page->removeItem(m_caliper);
    delete m_ruler;
    delete m_caliper;
    m_page.reset();
}

void TestRuler::labelReadsTheLastLine_data()
{
    // The rows rest on 40 units per centimetre and 100 per inch: 400 reads 400 / 40 = 10.0 CM or
    // 400 / 100 = 4.0 In.
    QTest::addColumn<bool>("inch");
    QTest::addColumn<bool>("touch");
    QTest::addColumn<double>("length");
    QTest::addColumn<QString>("label");
    QTest::newRow("cm 400") << false << false << 400.0 << "10.0 CM";
    QTest::newRow("inch 400") << true << false << 400.0 << "4.0 In";
    // Qt rounds the tie 0.25 up.
    QTest::newRow("cm 10") << false << false << 10.0 << "0.3 CM";
    // A stroke to the left still gives a positive reading: 42 / 40 = 1.05, shown as 1.1.
    QTest::newRow("cm 42 backwards") << false << false << -42.0 << "1.1 CM";
    QTest::newRow("touch cm 400") << false << true << 400.0 << "10.0 CM";
}

void TestRuler::labelReadsTheLastLine()
{
    QFETCH(bool, inch);
    QFETCH(bool, touch);
    QFETCH(double, length);
    QFETCH(QString, label);
    QCOMPARE(m_ruler->label(), QStringLiteral("0.0 CM"));
    if (inch)
        m_ruler->setInch();
    // With the ruler at (50, 100) this is local (200, 5), inside the drawing band, so the drag
    // draws instead of moving the ruler.
    const QPointF start(250, 105);
    ScenePointer(m_ruler, touch).drag(start, start + QPointF(length, 0));
    QCOMPARE(m_ruler->measuredLength(), std::abs(length));
    QCOMPARE(m_ruler->label(), label);
    // The label is painted at the frame centre and stays on later repaints.
    for (int i = 0; i < 2; ++i)
        QVERIFY2(texts(m_ruler).contains(label + QStringLiteral("@340,70")), qPrintable(texts(m_ruler).join(' ')));
}

void TestRuler::strokeKeepsTheDrawingContract_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<bool>("caliper");
    QTest::newRow("ruler mouse") << false << false;
    QTest::newRow("ruler touch") << true << false;
    QTest::newRow("caliper mouse") << false << true;
}

void TestRuler::strokeKeepsTheDrawingContract()
{
    QFETCH(bool, touch);
    QFETCH(bool, caliper);
    CustomRulerItem *ruler = caliper ? m_caliper : m_ruler;
    // Turned and moved: the line runs along the top edge in the scene.
    ruler->setTransform(QTransform().rotate(90));
    QSignalSpy spy(ruler, &CustomRulerItem::drawLine);
    ScenePointer pointer(ruler, touch);
    const QPointF origin = ruler->pos();
    // The 90 degree turn sends local (x, y) to origin + (-y, x). This press is therefore local
    // (100, 10), in the band, and the line is expected at local y = 0, which is scene x = origin
    // x.
    pointer.press(origin + QPointF(-10, 100));
    for (int y = 110; y <= 300; y += 10)
        pointer.move(origin + QPointF(-10 + y % 3, y));
    pointer.release(origin + QPointF(-12, 300));

    // One signal for the press, one for each of the 20 moves (y = 110 to 300 in steps of 10) and
    // one for the release.
    QCOMPARE(spy.count(), 2 + 20);
    for (int i = 0; i < spy.count(); ++i) {
        const QList<QVariant> call = spy.at(i);
        // Arguments 0 and 1 are the ends of the line, 2 marks the last signal of a stroke and 3
        // the first. A receiver can tell strokes apart by these two flags.
        const bool isEnd = call.at(2).toBool();
        const bool isStart = call.at(3).toBool();
        QCOMPARE(isStart, i == 0);
        QCOMPARE(isEnd, i == spy.count() - 1);
        // Every point lies on the top edge (scene x = origin x after the turn).
        QCOMPARE(call.at(0).toPointF(), origin + QPointF(0, 100));
        QCOMPARE(call.at(1).toPointF().x(), origin.x());
    }
    QCOMPARE(spy.first().at(1).toPointF(), origin + QPointF(0, 100));
    QCOMPARE(spy.last().at(1).toPointF(), origin + QPointF(0, 300));
    // A stroke must not count as a tap, which would open the menu.
    QVERIFY(!ruler->menu()->isVisible());
    // The drawing does not move the instrument.
    QCOMPARE(ruler->pos(), origin);
}

void TestRuler::bandEndsAtTwenty_data()
{
    // The band is half open: 0 and 19.99 draw, while exactly 20 already belongs to the body and
    // drags the ruler.
    QTest::addColumn<double>("y");
    QTest::addColumn<bool>("draws");
    QTest::newRow("y 0") << 0.0 << true;
    QTest::newRow("y 19") << 19.0 << true;
    QTest::newRow("y 19.99") << 19.99 << true;
    QTest::newRow("y 20") << 20.0 << false;
    QTest::newRow("y 80") << 80.0 << false;
}

void TestRuler::bandEndsAtTwenty()
{
    QFETCH(double, y);
    QFETCH(bool, draws);
    QSignalSpy spy(m_ruler, &CustomRulerItem::drawLine);
    // x = 300 is well away from the stretch handle near x = 630, so the outcome depends on y
    // alone.
    const QPointF at = m_ruler->mapToScene(QPointF(300, y));
    ScenePointer(m_ruler).drag(at, at + QPointF(40, 0));
    QCOMPARE(spy.isEmpty(), !draws);
    // Either the stroke leaves the ruler in place or the drag carries it by the full 40, from x =
    // 50 to 90.
    QCOMPARE(m_ruler->pos(), draws ? QPointF(50, 100) : QPointF(90, 100));
}

void TestRuler::stretchStopsAt200_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("length");
    // The default length is 700, so 700 + 150 = 850 and 700 - 300 = 400, while 700 - 600 = 100 is
    // held at the minimum of 200.
    QTest::newRow("mouse longer") << false << 150.0 << 850.0;
    QTest::newRow("mouse shorter") << false << -300.0 << 400.0;
    QTest::newRow("mouse left by 600") << false << -600.0 << 200.0;
    QTest::newRow("touch left by 600") << true << -600.0 << 200.0;
}

void TestRuler::stretchStopsAt200()
{
    QFETCH(bool, touch);
    QFETCH(double, dx);
    QFETCH(double, length);
    // The handle's corner is at (0.9 * 700, 40) = (630, 40), and the press goes 10 further in on
    // both axes.
    const QPointF handle = m_ruler->mapToScene(QPointF(640, 50));
    ScenePointer(m_ruler, touch).drag(handle, handle + QPointF(dx, 0));
    QCOMPARE(m_ruler->length(), length);
    QCOMPARE(m_ruler->boundingRect(), QRectF(0, 0, length + 10, 100));
    QCOMPARE(m_ruler->shape().boundingRect(), QRectF(0, 0, length + 10, 100));
    // The handle has to travel with the length, or it could not be grabbed again after shortening.
    // At length 200 it sits at x = 180.
    QCOMPARE(m_ruler->stretchHandle(), QPointF(0.9 * length, 40));
    QCOMPARE(m_ruler->pos(), QPointF(50, 100));
}

void TestRuler::scaleNumbers_data()
{
    QTest::addColumn<bool>("inch");
    QTest::addColumn<QStringList>("expected");
    // 700 / 40 = 17.5, so the last centimetre number is 17 at x = 680. The inch scale stops at 6,
    // because 7 would fall on the end of the ruler at 700.
    QStringList cm;
    for (int n = 0; n <= 17; ++n)
        cm << QStringLiteral("%1@%2,25").arg(n).arg(40 * n);
    cm << QStringLiteral("cm@4,35");
    QStringList inch;
    for (int n = 0; n <= 6; ++n)
        inch << QStringLiteral("%1@%2,25").arg(n).arg(100 * n);
    inch << QStringLiteral("inch@10,35");
    QTest::newRow("cm") << false << cm;
    QTest::newRow("inch") << true << inch;
}

void TestRuler::scaleNumbers()
{
    QFETCH(bool, inch);
    QFETCH(QStringList, expected);
    if (inch)
        m_ruler->setInch();
    QStringList painted = texts(m_ruler);
    // The reading is painted among the scale numbers. It must occur exactly once and is taken out
    // before the comparison.
    QVERIFY(painted.removeAll(m_ruler->label() + QStringLiteral("@340,70")) == 1);
    // Both lists are sorted, so the order of painting is not part of the check.
    painted.sort();
    expected.sort();
    QCOMPARE(painted, expected);

    // Ticks: long every tenth, all hanging from the top edge, none at the end.
    int longTicks = 0;
    int shortTicks = 0;
    for (const Op &op : ShapePainting::record(m_ruler)) {
        if (op.kind != Op::Lines)
            continue;
        for (const QLineF &line : op.lines) {
            QCOMPARE(line.p1().y(), 0.0);
            QVERIFY(line.p1().x() < 700);
            (line.p2().y() == 20 ? longTicks : shortTicks)++;
        }
    }
    // Centimetre ticks are 700 / 175 = 4 apart, with long ones at 0, 40 up to 680, which makes 18.
    // Inch ticks are 700 / 70 = 10 apart, with long ones at 0, 100 up to 600, which makes 7.
    QCOMPARE(longTicks, inch ? 7 : 18);
    QCOMPARE(longTicks + shortTicks, inch ? 70 : 175);
}

void TestRuler::menuAndUnits()
{
    const QList<QAction *> actions = m_ruler->menu()->actions();
    QCOMPARE(actions.size(), 4);
    QStringList names;
    for (QAction *a : actions)
        names << a->text();
    QCOMPARE(names, QStringList({"Reset", "&Cm", "&Inch", "Quit"}));
    QVERIFY(m_ruler->cmAction()->isChecked());
    m_ruler->inchAction()->trigger();
    QVERIFY(m_ruler->inchMode());
    QVERIFY(!m_ruler->cmAction()->isChecked());
    // The unit survives a reset.
    m_ruler->resetAction()->trigger();
    QVERIFY(m_ruler->inchMode());
    m_ruler->cmAction()->trigger();
    QVERIFY(!m_ruler->inchMode());
    m_ruler->quitAction()->trigger();
    QVERIFY(!m_ruler->scene());
    // Quit took the ruler off the page, but cleanup() removes it from there without checking, so
    // it is put back.
    m_page->addItem(m_ruler);
}

void TestRuler::caliperJawsFollowTheClaws_data()
{
    QTest::addColumn<bool>("upper");
    QTest::addColumn<bool>("touch");
    QTest::addColumn<double>("dx");
    QTest::addColumn<double>("opening");
    QTest::addColumn<QString>("label");
    // The opening is limited to 0 up to length - 200. A drag of 900 stops at 700 - 200 = 500, read
    // as 500 / 40 = 12.50, and one of -120 stops at 0.
    QTest::newRow("upper right 80") << true << false << 80.0 << 80.0 << "2.00 CM";
    QTest::newRow("lower right 80") << false << false << 80.0 << 80.0 << "2.00 CM";
    QTest::newRow("touch upper right 80") << true << true << 80.0 << 80.0 << "2.00 CM";
    QTest::newRow("beyond the end") << true << false << 900.0 << 500.0 << "12.50 CM";
    QTest::newRow("left past the fixed jaws") << false << false << -120.0 << 0.0 << "0.00 CM";
}

void TestRuler::caliperJawsFollowTheClaws()
{
    QFETCH(bool, upper);
    QFETCH(bool, touch);
    QFETCH(double, dx);
    QFETCH(double, opening);
    QFETCH(QString, label);
    // The cast gives both branches of the conditional one common type.
    QGraphicsItem *claw = upper ? static_cast<QGraphicsItem *>(m_caliper->upperClaw()) : m_caliper->lowerClaw();
    // The upper claw is grabbed above its origin and the lower one below, so both points lie off
    // the caliper's body, which spans y 0 to 75.
    const QPointF at = claw->mapToScene(QPointF(100, upper ? -10 : 10));
    // Vertical movement of the pointer does not move the jaws off their line.
    ScenePointer(claw, touch).drag(at, at + QPointF(dx, 37));
    // Whichever claw is dragged, both must end at the same x. The lower one keeps its y of 75, the
    // bottom edge of the body.
    QCOMPARE(m_caliper->upperClaw()->pos(), QPointF(opening, 0));
    QCOMPARE(m_caliper->lowerClaw()->pos(), QPointF(opening, 75));
    QCOMPARE(m_caliper->measuredLength(), opening);
    QCOMPARE(m_caliper->caliperLabel(), label);
    QCOMPARE(m_caliper->pos(), QPointF(50, 300));

    // The caliper turned by 90: a horizontal scene drag moves along its body.
    m_caliper->setTransform(QTransform().rotate(90));
    // A shift far past the lower limit closes the jaws, so the next drag starts from 0 in each
    // row.
    m_caliper->toChangePos(-1000, 0);
    const QPointF turned = m_caliper->upperClaw()->mapToScene(QPointF(100, -10));
    ScenePointer(m_caliper->upperClaw(), touch).drag(turned, turned + QPointF(40, 0));
    QCOMPARE(m_caliper->upperClaw()->pos(), QPointF(40, 0));
}

void TestRuler::caliperStretchMovesTheJaws()
{
    m_caliper->toChangePos(100, 0);
    // Stretch handle centre: (0.9 * 700 + 10, 37.5).
    const QPointF handle = m_caliper->mapToScene(QPointF(640, 37.5));
    // Stretching shifts the jaws by the change in length: 100 + 100 = 200. The two later drags
    // give 200 - 150 = 50 and then 50 - 300, held at 0.
    ScenePointer(m_caliper).drag(handle, handle + QPointF(100, 0));
    QCOMPARE(m_caliper->length(), 800.0);
    QCOMPARE(m_caliper->upperClaw()->pos(), QPointF(200, 0));
    QCOMPARE(m_caliper->lowerClaw()->pos(), QPointF(200, 75));
    // Shortening by touch pulls them along, down to the fixed jaws.
    const QPointF shortHandle = m_caliper->mapToScene(QPointF(0.9 * 800 + 10, 37.5));
    ScenePointer(m_caliper, true).drag(shortHandle, shortHandle + QPointF(-150, 0));
    QCOMPARE(m_caliper->length(), 650.0);
    QCOMPARE(m_caliper->upperClaw()->pos(), QPointF(50, 0));
    QCOMPARE(m_caliper->lowerClaw()->pos(), QPointF(50, 75));
    const QPointF shorter = m_caliper->mapToScene(QPointF(0.9 * 650 + 10, 37.5));
    ScenePointer(m_caliper, true).drag(shorter, shorter + QPointF(-300, 0));
    QCOMPARE(m_caliper->length(), 350.0);
    QCOMPARE(m_caliper->upperClaw()->pos(), QPointF(0, 0));
    QCOMPARE(m_caliper->measuredLength(), 0.0);
    // Jaws left beyond a shortened body go back to length - 200 at their
    // next move.
    m_caliper->upperClaw()->setX(300);
    m_caliper->lowerClaw()->setX(300);
    // setX() places the claws without the limit. The length is 350 here, so the shift by 1 from
    // 300 is cut to 350 - 200 = 150.
    m_caliper->toChangePos(1, 0);
    QCOMPARE(m_caliper->upperClaw()->pos(), QPointF(150, 0));
    QCOMPARE(m_caliper->measuredLength(), 150.0);
}

void TestRuler::caliperMenuShowsResetAndQuit()
{
    QStringList shown;
    // Hidden actions are skipped, so the menu may hold more entries than it shows.
    for (QAction *a : m_caliper->menu()->actions()) {
        if (a->isVisible())
            shown << a->text();
    }
    QCOMPARE(shown, QStringList({"Reset", "Quit"}));
    // A tap on the body, the quit picture included, opens it.
    ScenePointer pointer(m_caliper);
    const QPointF picture = m_caliper->mapToScene(QPointF(360, 37));
    pointer.press(picture);
    pointer.release(picture);
    QVERIFY(m_caliper->menu()->isVisible());
}

void TestRuler::caliperShapeIsTheBody()
{
    // The bounds have to take in the jaws that stick out to the left, above and below, while the
    // shape used for hit tests is the 700 by 75 body.
    QCOMPARE(m_caliper->boundingRect(), QRectF(-30, -100, 800, 295));
    QCOMPARE(m_caliper->shape().boundingRect(), QRectF(0, 0, 700, 75));
    // The fixed jaws are painted but take no press.
    QVERIFY(!m_caliper->contains(QPointF(-20, 30)));
    QVERIFY(m_caliper->contains(QPointF(10, 30)));
}

void TestRuler::caliperScaleAndVernier()
{
    int ticks = 0;
    double last = 0;
    for (const Op &op : ShapePainting::record(m_caliper)) {
        if (op.kind != Op::Lines)
            continue;
        for (const QLineF &line : op.lines) {
            // Ticks rise from the bottom edge.
            QCOMPARE(line.p1().y(), 75.0);
            last = line.p1().x();
            ++ticks;
        }
    }
    // One tick fewer than on the ruler: 174 steps of 4 end at 696, so there is none at 0.
    QCOMPARE(ticks, 174);
    QCOMPARE(last, 696.0);
    QStringList painted = texts(m_caliper);
    QVERIFY(painted.contains(QStringLiteral("0.00 CM@325,47")));
    QVERIFY(painted.contains(QStringLiteral("cm@4,35")));

    QStringList vernier = texts(m_caliper->lowerClaw());
    // Accumulated in single precision, the tenth division falls just short
    // of 40 and its number is placed at 39.
    QCOMPARE(vernier, QStringList({"5@22,25", "10@39,25"}));
    // Checks the sum itself, so a change in its arithmetic shows up here and not only as a shifted
    // number.
    QVERIFY(OutsideClaw::vernierX(10) < 40.0f && OutsideClaw::vernierX(10) > 39.999f);
}

void TestRuler::caliperResetKeepsNothing()
{
    m_caliper->toChangePos(120, 0);
    m_caliper->setTransform(QTransform().rotate(20));
    m_caliper->doReset();
    QCOMPARE(m_caliper->measuredLength(), 0.0);
    QCOMPARE(m_caliper->upperClaw()->pos(), QPointF(0, 0));
    QCOMPARE(m_caliper->lowerClaw()->pos(), QPointF(0, 75));
    QCOMPARE(m_caliper->transform(), QTransform());
    // Reset centres the item by the size of its bounds, 800 by 295, which gives (0, 152.5) on this
    // page.
    QCOMPARE(m_caliper->pos(), QPointF((800 - 800) / 2.0, (600 - 295) / 2.0));
}

// The Q_OBJECT class is declared in a source file, so its moc file has to be included at the end.
QTEST_MAIN(TestRuler)
#include "tst_ruler.moc"
