#include "canvas/page/workspace.h"
#include "commands/abstractundocommand.h"
#include "commands/undocommandtype.h"
#include "motionitem.h"
#include "pagefixture.h"

#include <QGraphicsRectItem>
#include <QSignalSpy>
#include <QTest>
#include <QtMath>

// The glide that continues a fast drag: its start condition, its Gaussian
// steps on the 40 ms timer, and the one undo step at its end.
class tst_Glide : public QObject
{
    Q_OBJECT

private slots:
    void startCondition_data();
    void startCondition();
    void firstStepAndDirection_data();
    void firstStepAndDirection();
    void glideEndsWithOneMoveCommand();
    void timerDrivesTheGlide();
    void pressStopsOnlyARunningGlide();
    void trackKeepsFiveSamples();
    void offPageGlideStillMoves();
};

namespace {
// Five samples along x from 0 to length, evenly spaced over span ms.
void feedTrack(MotionItem &item, double length, qint64 span, double angleDegrees = 0)
{
    const QLineF dir = QLineF::fromPolar(1, angleDegrees);
    for (int i = 0; i < 5; ++i) {
        const double f = i / 4.0;
        item.appendTrack(QPointF(dir.dx(), dir.dy()) * (length * f), 1000 + qint64(span * f));
    }
}
} // namespace

void tst_Glide::startCondition_data()
{
    QTest::addColumn<int>("samples");
    QTest::addColumn<double>("length");
    QTest::addColumn<qint64>("span");
    QTest::addColumn<bool>("glides");

    QTest::newRow("v 0.5 glides") << 5 << 10.0 << qint64(20) << true;
    QTest::newRow("v 0.1 exactly does not") << 5 << 10.0 << qint64(100) << false;
    QTest::newRow("v just above 0.1") << 5 << 10.1 << qint64(100) << true;
    QTest::newRow("four samples never") << 4 << 100.0 << qint64(20) << false;
    QTest::newRow("equal time stamps") << 5 << 10.0 << qint64(0) << false;
    QTest::newRow("time running backwards") << 5 << 10.0 << qint64(-20) << false;
    QTest::newRow("no movement") << 5 << 0.0 << qint64(20) << false;
}

void tst_Glide::startCondition()
{
    QFETCH(int, samples);
    QFETCH(double, length);
    QFETCH(qint64, span);
    QFETCH(bool, glides);

    MotionItem item;
    for (int i = 0; i < samples; ++i) {
        const double f = i / double(samples - 1);
        item.appendTrack(QPointF(length * f, 0), 1000 + qint64(span * f));
    }
    QCOMPARE(item.trackSize(), samples);
    QCOMPARE(item.startInertiaMove(), glides);
    QCOMPARE(item.gliding(), glides);
    // Considering a glide always empties the track.
    QCOMPARE(item.trackSize(), 0);
    item.stopInertiaMove();
}

void tst_Glide::firstStepAndDirection_data()
{
    QTest::addColumn<double>("angle");
    QTest::addColumn<QPointF>("unit");

    // QLineF angles: counter-clockwise with y up, so 90 is up on the screen.
    QTest::newRow("right") << 0.0 << QPointF(1, 0);
    QTest::newRow("up") << 90.0 << QPointF(0, -1);
    QTest::newRow("left") << 180.0 << QPointF(-1, 0);
    QTest::newRow("down") << 270.0 << QPointF(0, 1);
    QTest::newRow("up right") << 45.0 << QPointF(M_SQRT1_2, -M_SQRT1_2);
}

void tst_Glide::firstStepAndDirection()
{
    QFETCH(double, angle);
    QFETCH(QPointF, unit);

    MotionItem item;
    item.setPos(10, 10);
    feedTrack(item, 10, 20, angle); // v = 0.5
    QVERIFY(item.startInertiaMove());
    item.inertiaMove();
    const QPointF step = item.pos() - QPointF(10, 10);
    const double expected = 40 * 0.5 * std::exp(-0.5 * std::pow(0.1 * std::sqrt(2 * M_PI), 2));
    QVERIFY(qAbs(expected - 40 * 0.5 * 0.969) < 0.01);
    QVERIFY2(qAbs(step.x() - unit.x() * expected) < 1e-9 && qAbs(step.y() - unit.y() * expected) < 1e-9,
             qPrintable(QStringLiteral("step %1,%2").arg(step.x()).arg(step.y())));
    item.stopInertiaMove();
}

void tst_Glide::glideEndsWithOneMoveCommand()
{
    PageFixture fixture(true);
    auto *item = new MotionItem(QRectF(0, 0, 100, 50), fixture.page->parentItem());
    item->setPos(720, 30);
    item->setPosBeforeMoved(QPointF(705, 30)); // where the drag began
    QSignalSpy area(fixture.page, &WorkSpace::areaSizeChanged);

    feedTrack(*item, 10, 20); // v = 0.5 to the right
    QVERIFY(item->startInertiaMove());
    QCOMPARE(item->glideInterval(), 40);

    QList<double> steps;
    int ticks = 0;
    while (item->gliding() && ticks < 100) {
        const double x = item->pos().x();
        item->inertiaMove();
        ++ticks;
        if (item->gliding())
            steps << item->pos().x() - x;
    }
    // t / sigma grows by 0.1 * sqrt(2 pi) per tick: 18 steps, then the stop.
    QCOMPARE(ticks, 19);
    QCOMPARE(steps.size(), 18);
    for (int i = 1; i < steps.size(); ++i)
        QVERIFY(steps.at(i) < steps.at(i - 1));
    QCOMPARE(item->pos().y(), 30.0);
    // The steps sum to about 180 v.
    QVERIFY(qAbs(item->pos().x() - 720 - 90.0) < 0.01);

    // Every tick is recorded as its own move; the stop adds no report.
    const QStringList log = fixture.recorded();
    QCOMPARE(log.size(), 18 * 3);
    QCOMPARE(log.at(0), QStringLiteral("beginMoveItem"));
    QCOMPARE(log.at(2), QStringLiteral("endMoveItem"));
    QCOMPARE(log.at(log.size() - 2),
             QStringLiteral("moveItem %1 %2,30").arg(RecordingPageRecorder::name(item->id())).arg(item->pos().x()));

    // One undo step for the whole drag, from where it began.
    QCOMPARE(fixture.stack.count(), 1);
    const auto *command = static_cast<const AbstractUndoCommand *>(fixture.stack.command(0));
    QCOMPARE(command->type(), int(UndoCommandTypeMoveItem));
    const QPointF end = item->pos();
    fixture.stack.undo();
    QCOMPARE(item->pos(), QPointF(705, 30));
    fixture.stack.redo();
    QCOMPARE(item->pos(), end);

    // The page's visited area grows to the rectangle the item glided to,
    // its size truncated.
    QCOMPARE(area.count(), 1);
    const QRectF r = item->sceneBoundingRect();
    QVERIFY(r.right() > 800);
    QCOMPARE(fixture.page->areaWidthMax(), int(r.left() + int(r.width()) - fixture.page->areaTopLeft().x()));
}

void tst_Glide::timerDrivesTheGlide()
{
    PageFixture fixture;
    auto *item = new MotionItem(QRectF(0, 0, 10, 10), fixture.page->parentItem());
    feedTrack(*item, 10, 20, 90);
    QVERIFY(item->startInertiaMove());
    // 19 ticks of 40 ms.
    QTRY_VERIFY_WITH_TIMEOUT(!item->gliding(), 5000);
    QVERIFY(qAbs(item->pos().y() + 90.0) < 0.01);
    QVERIFY(qAbs(item->pos().x()) < 1e-9);
    QCOMPARE(fixture.stack.count(), 1);
}

void tst_Glide::pressStopsOnlyARunningGlide()
{
    PageFixture fixture;
    auto *item = new MotionItem(QRectF(0, 0, 10, 10), fixture.page->parentItem());

    // An idle item: a touch press records nothing.
    item->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(5, 5), QPointF(5, 5))});
    QCOMPARE(fixture.stack.count(), 0);

    feedTrack(*item, 10, 20);
    QVERIFY(item->startInertiaMove());
    item->inertiaMove();
    item->inertiaMove();
    const QPointF stopped = item->pos();
    // A second finger down does not stop the glide.
    item->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(5, 5), QPointF(5, 5)),
                      touchPoint(1, Qt::TouchPointPressed, QPointF(8, 5), QPointF(8, 5))});
    QVERIFY(item->gliding());
    item->touchEvent({touchPoint(0, Qt::TouchPointPressed, QPointF(5, 5), QPointF(5, 5))});
    QVERIFY(!item->gliding());
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(item->pos(), stopped);
    QCOMPARE(item->posBeforeMoved(), stopped);
}

void tst_Glide::trackKeepsFiveSamples()
{
    MotionItem item;
    // A slow start followed by a fast end: only the last five samples count.
    item.appendTrack(QPointF(0, 0), 0);
    item.appendTrack(QPointF(0, 0), 5000);
    for (int i = 1; i <= 5; ++i)
        item.appendTrack(QPointF(3 * i, 0), 5000 + 5 * i);
    QCOMPARE(item.trackSize(), 5);
    QVERIFY(item.startInertiaMove());
    item.stopInertiaMove();
}

void tst_Glide::offPageGlideStillMoves()
{
    MotionItem item;
    feedTrack(item, 10, 20);
    QVERIFY(item.startInertiaMove());
    item.inertiaMove();
    QVERIFY(item.pos().x() > 19);
    item.stopInertiaMove();
    QVERIFY(!item.gliding());
}

QTEST_MAIN(tst_Glide)
#include "tst_glide.moc"
