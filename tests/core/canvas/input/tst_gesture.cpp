// The two-finger classifier of the host's gesture entry: a table of
// synthetic tracks, then whole gestures forwarded to a shown page.
#include "canvas/input/gestureclassifier.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "pagefixture.h"
#include "testitem.h"

#include <QSignalSpy>
#include <QtTest>

// Checks the two-finger classifier on its own and then through a page. The slope and classify
// tests are data driven and need no window: their rows feed bare points to lineSlopeAngle or to a
// GestureClassifier. The others build a ShownPage, a page set in a visible View, and let a
// Forwarder turn finger positions into a begin, updates and an end that go straight to the page's
// multiGesture, past the View's event handling. The outcome is read from the page's signal, its
// scale, its parent item's position or the recorded log.
class TestGesture : public QObject
{
    Q_OBJECT
private slots:
    void slope_data();
    void slope();
    void classify_data();
    void classify();
    void swipeTurnsThePage();
    void roamMovesThePage();
    void pinchZoomsAnEmptyPage();
    void pinchOnAnItemIsTheItems();
    void lockedPageIgnoresGestures();
};

// Lets the enum travel through QVariant, which addColumn and QFETCH need. It has to stand at
// global scope and before the first use as a column type.
Q_DECLARE_METATYPE(GestureClassifier::Kind)

void TestGesture::slope_data()
{
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<double>("angle");
    QTest::newRow("vertical") << QPointF(5, 0) << QPointF(5, 9) << M_PI / 2;
    QTest::newRow("horizontal") << QPointF(0, 3) << QPointF(-7, 3) << 0.0;
    // The angle belongs to the undirected line and stays within 0 to 90 degrees: (0, 0) to (-4, 4)
    // gives 45, not 135.
    QTest::newRow("45 degrees down left") << QPointF(0, 0) << QPointF(-4, 4) << M_PI / 4;
    // Coincident points have no slope; the rule is that they count as vertical.
    QTest::newRow("one point") << QPointF(1, 1) << QPointF(1, 1) << M_PI / 2;
}

void TestGesture::slope()
{
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(double, angle);
    QVERIFY(qAbs(lineSlopeAngle(a, b) - angle) < 1e-12);
}

void TestGesture::classify_data()
{
    // Each update moves the first finger by stepA and the second by stepB,
    // from (100, 100) and (300, 100).
    QTest::addColumn<QPointF>("stepA");
    QTest::addColumn<QPointF>("stepB");
    QTest::addColumn<int>("updates");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<GestureClassifier::Kind>("kind");
    QTest::newRow("parallel right: swipe") << QPointF(10, 0) << QPointF(10, 0) << 3 << true << GestureClassifier::Swipe;
    QTest::newRow("parallel right, no view: roam")
        << QPointF(10, 0) << QPointF(10, 0) << 3 << false << GestureClassifier::Roam;
    QTest::newRow("parallel down: roam") << QPointF(0, 10) << QPointF(0, 10) << 3 << true << GestureClassifier::Roam;
    // This row and the next bracket the limit between swipe and roam: steps of about (10, 3.44)
    // and (10, 3.84), a single update each.
    QTest::newRow("19 degrees: swipe") << QPointF(10, 10 * std::tan(qDegreesToRadians(19.0)))
                                       << QPointF(10, 10 * std::tan(qDegreesToRadians(19.0))) << 1 << true
                                       << GestureClassifier::Swipe;
    QTest::newRow("21 degrees: roam") << QPointF(10, 10 * std::tan(qDegreesToRadians(21.0)))
                                      << QPointF(10, 10 * std::tan(qDegreesToRadians(21.0))) << 1 << true
                                      << GestureClassifier::Roam;
    QTest::newRow("apart: pinch") << QPointF(-10, 0) << QPointF(10, 0) << 2 << true << GestureClassifier::Pinch;
    // The gap grows by 14.8 per update, 29.6 in all, so the kind stays open; the row above reaches
    // 40 and is decided.
    QTest::newRow("apart, under 30 units in all: open")
        << QPointF(-7.4, 0) << QPointF(7.4, 0) << 2 << true << GestureClassifier::Undecided;
    // The gap barely changes here, from 200 to about 201, so this pinch cannot come from the
    // growth of the distance alone.
    QTest::newRow("one finger still: pinch")
        << QPointF(0, 10) << QPointF(0, 0) << 2 << true << GestureClassifier::Pinch;
    QTest::newRow("no movement: open") << QPointF(0, 0) << QPointF(0, 0) << 4 << true << GestureClassifier::Undecided;
    QTest::newRow("no first measurement")
        << QPointF(10, 0) << QPointF(10, 0) << 0 << true << GestureClassifier::Undecided;
}

void TestGesture::classify()
{
    QFETCH(QPointF, stepA);
    QFETCH(QPointF, stepB);
    QFETCH(int, updates);
    QFETCH(bool, shown);
    QFETCH(GestureClassifier::Kind, kind);
    QPointF a(100, 100);
    QPointF b(300, 100);
    GestureClassifier classifier;
    classifier.begin(true, a, b);
    for (int i = 0; i < updates; ++i) {
        a += stepA;
        b += stepB;
        // Taken before update(), so it is where the first finger stood one step earlier. A row
        // without a view passes null for both positions instead.
        const QPointF before = classifier.previousFirst();
        classifier.update(a, b, shown ? &before : nullptr, shown ? &a : nullptr);
    }
    QCOMPARE(classifier.kind(), kind);

    // A kind once decided holds whatever follows, until the next begin.
    if (kind != GestureClassifier::Undecided) {
        const QPointF before = classifier.previousFirst();
        // A jump of 500 straight down by one finger fits neither a swipe nor the earlier steps,
        // yet must not change the answer.
        const QPointF far = a + QPointF(0, 500);
        QCOMPARE(classifier.update(far, b, &before, &far), kind);
        classifier.begin(true, a, b);
        QCOMPARE(classifier.kind(), GestureClassifier::Undecided);
    }
}

namespace {
// Forwarded touches as a host builds them: scene positions it set itself,
// ids as Qt numbers them.
class Forwarder
{
public:
    explicit Forwarder(WorkSpace *page)
        : m_page(page)
        , m_device(QTest::createTouchDevice())
    {
    }

    void send(QEvent::Type type, const QList<QPointF> &positions, Qt::TouchPointState state)
    {
        QList<QTouchEvent::TouchPoint> points;
        Qt::TouchPointStates states;
        for (int i = 0; i < positions.size(); ++i) {
            // 33554433 is (2 << 24) + 1, so these ids are far from 0 and 1 and cannot serve as
            // small indexes unmapped.
            QTouchEvent::TouchPoint point(33554433 + i);
            point.setState(state);
            point.setScenePos(positions.at(i));
            // A pressed point has no past, so its last position is its own; later events take the
            // position sent before. The size check covers a finger that was not in the previous
            // event.
            point.setLastScenePos(i < m_last.size() && state != Qt::TouchPointPressed ? m_last.at(i) : positions.at(i));
            points.append(point);
            states |= state;
        }
        QTouchEvent e(type, m_device, Qt::NoModifier, states, points);
        m_page->multiGesture(&e);
        m_last = positions;
    }

    // Two fingers from a and b, each update adding the steps.
    void gesture(QPointF a, QPointF b, const QPointF &stepA, const QPointF &stepB, int updates)
    {
        send(QEvent::TouchBegin, {a, b}, Qt::TouchPointPressed);
        for (int i = 0; i < updates; ++i) {
            a += stepA;
            b += stepB;
            send(QEvent::TouchUpdate, {a, b}, Qt::TouchPointMoved);
        }
        // The end repeats the last positions, so lifting the fingers adds no movement of its own.
        send(QEvent::TouchEnd, {a, b}, Qt::TouchPointReleased);
    }

private:
    WorkSpace *m_page;
    QTouchDevice *m_device;
    QList<QPointF> m_last;
};

struct ShownPage
{
    ShownPage(bool record = false)
        : fixture(record)
    {
        view.setFrameShape(QFrame::NoFrame);
        view.resize(800, 600);
        view.show();
        view.setWorkspace(fixture.page);
    }
    // Members are destroyed in reverse order, so the View goes first, while the page it shows
    // still exists.
    PageFixture fixture;
    View view;
};
} // namespace

void TestGesture::swipeTurnsThePage()
{
    ShownPage shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    QSignalSpy turns(shown.fixture.page, &WorkSpace::gestureChangePage);
    Forwarder(shown.fixture.page).gesture({100, 100}, {100, 200}, {20, 0}, {20, 0}, 3);
    // One signal for each of the three updates and one for the end; only the last carries true as
    // its third argument.
    QCOMPARE(turns.size(), 4);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(turns.at(i).at(2).toBool(), false);
    QCOMPARE(turns.at(3).at(2).toBool(), true);
    // Current and previous first finger in global coordinates.
    const QPoint origin = shown.view.viewport()->mapToGlobal(QPoint(0, 0));
    QCOMPARE(turns.at(0).at(0).toPointF(), QPointF(origin + QPoint(120, 100)));
    QCOMPARE(turns.at(0).at(1).toPointF(), QPointF(origin + QPoint(100, 100)));
    QCOMPARE(shown.fixture.page->parentItem()->pos(), QPointF(0, 0));
}

void TestGesture::roamMovesThePage()
{
    ShownPage shown;
    QVERIFY(QTest::qWaitForWindowExposed(&shown.view));
    QSignalSpy turns(shown.fixture.page, &WorkSpace::gestureChangePage);
    // Fingers side by side, moving down: three steps of 20 carry the page's parent item to y = 60.
    Forwarder(shown.fixture.page).gesture({100, 100}, {300, 100}, {0, 20}, {0, 20}, 3);
    QCOMPARE(shown.fixture.page->parentItem()->pos(), QPointF(0, 60));
    QCOMPARE(turns.size(), 0);
}

void TestGesture::pinchZoomsAnEmptyPage()
{
    ShownPage shown;
    Forwarder forwarder(shown.fixture.page);
    // The gap grows by 40 in this one update, enough to decide the pinch and to apply exactly one
    // zoom step.
    forwarder.gesture({300, 300}, {500, 300}, {-20, 0}, {20, 0}, 1);
    // 200 apart became 240: a request of 1.2, damped to 1.14.
    QVERIFY(qAbs(shown.fixture.page->scaleRatio() - 1.14) < 1e-9);
}

void TestGesture::pinchOnAnItemIsTheItems()
{
    ShownPage shown(true);
    auto *item = new TestItem(QRectF(0, 0, 400, 200), shown.fixture.page->parentItem());
    item->setPos(200, 200);
    // The item covers (200, 200) to (600, 400), so both fingers start on it and, at x = 260 and
    // 540, are still on it at the end.
    Forwarder(shown.fixture.page).gesture({300, 300}, {500, 300}, {-20, 0}, {20, 0}, 2);
    // The page keeps its zoom; the item got the two fingers inside one
    // recorder bracket per update.
    QCOMPARE(shown.fixture.page->scaleRatio(), 1.0);
    const QStringList log = shown.fixture.recorded();
    QVERIFY(log.filter(QStringLiteral("selectItemWithTouch")).size() >= 2);
    QVERIFY(item->transform().m11() > 1.0);
}

void TestGesture::lockedPageIgnoresGestures()
{
    ShownPage shown;
    shown.fixture.page->lock(true);
    QSignalSpy turns(shown.fixture.page, &WorkSpace::gestureChangePage);
    // Strokes like those that turn and zoom an unlocked page above, so the zeros below come from
    // the lock and not from a weak gesture.
    Forwarder(shown.fixture.page).gesture({100, 100}, {100, 200}, {20, 0}, {20, 0}, 3);
    Forwarder(shown.fixture.page).gesture({300, 300}, {500, 300}, {-20, 0}, {20, 0}, 2);
    QCOMPARE(turns.size(), 0);
    QCOMPARE(shown.fixture.page->scaleRatio(), 1.0);
}

// The test class is declared in this source file, so its moc output has to be included after it.
QTEST_MAIN(TestGesture)
#include "tst_gesture.moc"
