// The pens through a real View: per-handler differences, the click case,
// several fingers at once, the smart pen's results, the gesture's stroke
// removal, the cache-refresh timer and the host's writing entry.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "commands/addtogroupcommand.h"
#include "commands/removeitemcommand.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "boardinput.h"
#include "pagefixture.h"
#include "replayrig.h"
#include "sceneinput.h"
#include "state/globalpen.h"
#include "state/useraction.h"

#include <QPainter>
#include <QTimer>
#include <QtTest>

namespace {
// Logs the stroke reports as well: "create <type>", "write <n> x,y ...",
// "end", "remove".
class StrokeLog : public RecordingPageRecorder
{
public:
    using RecordingPageRecorder::RecordingPageRecorder;

    void createItem(QGraphicsItem *item) override
    {
        // The offset from UserType keeps the entry short, and the tests build their expected text
        // with the same subtraction. The call below goes to PageRecorder itself, passing over
        // RecordingPageRecorder, as it does in the other overrides.
        log << QStringLiteral("create %1").arg(item->type() - QGraphicsItem::UserType);
        PageRecorder::createItem(item);
    }
    void writingWithHardPen(const QList<QUuid> &ids, const QList<QPointF> &points) override
    {
        // The three pens log the same "write" text, so a log tells them apart only by the type in
        // the "create" line.
        write(ids, points);
        PageRecorder::writingWithHardPen(ids, points);
    }
    void writingWithBrushPen(const QList<QUuid> &ids, const QList<QPointF> &points) override
    {
        write(ids, points);
        PageRecorder::writingWithBrushPen(ids, points);
    }
    void writingWithChineseBrushPen(const QList<QUuid> &ids, const QList<QPointF> &points) override
    {
        write(ids, points);
        PageRecorder::writingWithChineseBrushPen(ids, points);
    }
    void endWritingWithHardPen(const QUuid &id) override
    {
        // The base call runs before the entry is added, so whatever it may log on the way stands
        // before "end". The create and write overrides log first.
        PageRecorder::endWritingWithHardPen(id);
        log << QStringLiteral("end");
    }
    void endWritingWithBrushPen(const QUuid &id) override
    {
        PageRecorder::endWritingWithBrushPen(id);
        log << QStringLiteral("end");
    }
    void endWritingWithChineseBrushPen(const QUuid &id) override
    {
        PageRecorder::endWritingWithChineseBrushPen(id);
        log << QStringLiteral("end");
    }

    // Keeps the order of the log but drops entries such as removeItem, which tests read from the
    // log itself. This lets clickWritesThreeRecords() compare a complete list.
    QStringList strokeLog() const
    {
        QStringList out;
        for (const QString &line : log) {
            if (line.startsWith(QLatin1String("create")) || line.startsWith(QLatin1String("write"))
                || line.startsWith(QLatin1String("end")))
                out << line;
        }
        return out;
    }

private:
    void write(const QList<QUuid> &ids, const QList<QPointF> &points)
    {
        // The number counts the ids, that is the strokes in one report, not the points. Two
        // fingers at 130,140 and 430,140 give "write 2 130,140 430,140".
        QString line = QStringLiteral("write %1").arg(ids.size());
        for (const QPointF &p : points)
            line += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
        log << line;
    }
};
} // namespace

// QTest keeps row values by their meta type, so the Action column needs this declaration, at
// global scope and before its first use.
Q_DECLARE_METATYPE(Action)

class TestWritingTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void handlerDifferences_data();
    void handlerDifferences();
    void clickWritesThreeRecords();
    void twoFingersOneRecordPerEvent();
    void tenFingersTenStrokes();
    void smartPenReplacesItsStroke_data();
    void smartPenReplacesItsStroke();
    void smartStrokeHeldAtToolChangeGoes();
    void removeUnnecessaryPointOnlyInProgress();
    void cacheTimerRules();
    void multiWriteFromTheHost();
    void replayGivesTheSamePage();

private:
    void choose(Action action);
    QPoint at(const QPointF &scenePos) const;
    void mouseStroke(const QList<QPointF> &points);
    void touchStroke(const QList<QPointF> &points);
    QList<CustomAbstractItem *> boardItems() const;

    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
    // Passed to the page in init() and not deleted here; valid only as long as the fixture's page.
    StrokeLog *m_log = nullptr;
    // One device serves all tests, both for QTest's touch sequences and for the touch events built
    // by hand.
    QTouchDevice *m_device = nullptr;
};

void TestWritingTool::initTestCase()
{
    m_device = QTest::createTouchDevice();
    // The pen settings are global and set once for the whole run, so a test that changes a colour
    // or width has to put it back.
    GlobalPen::init(Qt::black, QImage(), QString(), 4, Qt::SolidLine, -1);
}

void TestWritingTool::init()
{
    // The page must exist before the recorder, which needs its id, and before the view, which
    // shows it. The recorder is in place before any input can arrive.
    m_fixture = std::make_unique<PageFixture>();
    m_log = new StrokeLog(m_fixture->page->id());
    m_fixture->page->setRecorder(m_log);
    m_view = std::make_unique<View>();
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
}

void TestWritingTool::cleanup()
{
    // The view lets go first, since it shows a page that belongs to the fixture.
    m_view.reset();
    m_fixture.reset();
    BoardInput::choose(ActionNone);
}

void TestWritingTool::choose(Action action)
{
    BoardInput::choose(action);
}

QPoint TestWritingTool::at(const QPointF &scenePos) const
{
    return BoardInput::windowPoint(*m_view, scenePos);
}

// A track of n points gives one press, n - 1 moves and one release at the last point. The release
// adds no new position.
void TestWritingTool::mouseStroke(const QList<QPointF> &points)
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(points.first()));
    for (int i = 1; i < points.size(); ++i)
        QTest::mouseMove(window, at(points.at(i)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(points.last()));
}

void TestWritingTool::touchStroke(const QList<QPointF> &points)
{
    QWidget *viewport = m_view->viewport();
    // Each statement builds a temporary sequence that sends its event when it is destroyed, so
    // press, every move and release arrive as separate events. Finger 0 is used throughout.
    QTest::touchEvent(viewport, m_device).press(0, at(points.first()), viewport);
    for (int i = 1; i < points.size(); ++i)
        QTest::touchEvent(viewport, m_device).move(0, at(points.at(i)), viewport);
    QTest::touchEvent(viewport, m_device).release(0, at(points.last()), viewport);
}

// Lists direct children of the page's root only, so strokes joined in a group count as one item.
// Visibility is not looked at: an item that was merely hidden but still under the root would be
// counted.
QList<CustomAbstractItem *> TestWritingTool::boardItems() const
{
    QList<CustomAbstractItem *> items;
    for (QGraphicsItem *child : m_fixture->page->parentItem()->childItems()) {
        if (auto *item = dynamic_cast<CustomAbstractItem *>(child))
            items << item;
    }
    return items;
}

void TestWritingTool::handlerDifferences_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("touch");
    // The type of the item left on the page at the end. For the smart pen that is the resulting
    // path, not the writing item it draws with.
    QTest::addColumn<int>("type");
    // The press point is a writing record of its own.
    QTest::addColumn<bool>("pressRecorded");
    // A stroke of two points gets the two extra points.
    QTest::addColumn<bool>("extraAtTwo");
    QTest::addColumn<bool>("fades");
    // A stroke begun while the last one is still held joins it in a group.
    QTest::addColumn<bool>("groups");
    // Plain int copies, because QTest requires each value in a row to have exactly the type of its
    // column.
    const int writing = CustomItemTypeWriting;
    const int brush = CustomItemTypeBrushLine;
    const int chinese = CustomItemTypeChineseBrushLine;
    const int path = CustomItemTypePath;
    // The rows follow a pattern: a mouse press is recorded and a touch press is not, the pens that
    // leave writing items get the extra points, and grouping happens with the mouse alone, the
    // smart pen excepted.
    QTest::newRow("hard, mouse") << ActionHardPen << false << writing << true << true << false << true;
    QTest::newRow("hard, touch") << ActionHardPen << true << writing << false << true << false << false;
    QTest::newRow("marking, mouse") << ActionMarkingPen << false << writing << true << true << false << true;
    QTest::newRow("fading, mouse") << ActionFadingPen << false << writing << true << true << true << true;
    QTest::newRow("fading, touch") << ActionFadingPen << true << writing << false << true << true << false;
    QTest::newRow("multi-write, touch") << ActionMultiWrite << true << writing << false << true << false << false;
    QTest::newRow("brush, mouse") << ActionBrushPen << false << brush << true << false << false << true;
    QTest::newRow("brush, touch") << ActionBrushPen << true << brush << false << false << false << false;
    QTest::newRow("calligraphy, mouse") << ActionChineseBrushPen << false << chinese << true << false << false << true;
    QTest::newRow("calligraphy, touch") << ActionChineseBrushPen << true << chinese << false << false << false << false;
    QTest::newRow("smart, mouse") << ActionSmartPen << false << path << true << false << false << false;
    QTest::newRow("smart, touch") << ActionSmartPen << true << path << false << false << false << false;
}

void TestWritingTool::handlerDifferences()
{
    QFETCH(Action, action);
    QFETCH(bool, touch);
    QFETCH(int, type);
    QFETCH(bool, pressRecorded);
    QFETCH(bool, extraAtTwo);
    QFETCH(bool, fades);
    QFETCH(bool, groups);
    choose(action);
    // The shortest real stroke: one press and one move, which is the case where the pens differ in
    // extra points.
    const QList<QPointF> track{{100, 100}, {160, 130}};
    touch ? touchStroke(track) : mouseStroke(track);

    QList<CustomAbstractItem *> items = boardItems();
    QCOMPARE(items.size(), 1);
    CustomAbstractItem *stroke = items.first();
    QCOMPARE(stroke->type(), type);
    QCOMPARE(stroke->pos(), QPointF(0, 0));
    QVERIFY(stroke->toolItemInstalled());
    const QStringList log = m_log->strokeLog();
    QStringList writes = log.filter(QRegularExpression(QStringLiteral("^write")));
    // The smart pen first creates a temporary writing item and replaces it on release, so its
    // first record names that type and not the final one.
    if (action == ActionSmartPen)
        QCOMPARE(log.first(), QStringLiteral("create %1").arg(CustomItemTypeWriting - QGraphicsItem::UserType));
    else
        QCOMPARE(log.first(), QStringLiteral("create %1").arg(type - QGraphicsItem::UserType));
    QCOMPARE(writes.first() == QStringLiteral("write 1 100,100"), pressRecorded);
    // Press and move count one record each where they are recorded. The hard pen by mouse gives 2
    // + 2 = 4, the hard pen by touch 1 + 2 = 3, and the brush by touch just 1.
    QCOMPARE(writes.size(), (pressRecorded ? 2 : 1) + (extraAtTwo ? 2 : 0));
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const AddItemCommand *>(m_fixture->stack.command(0)));
    // The type check guards the cast below, as only writing items have the fading flag.
    if (type == CustomItemTypeWriting)
        QCOMPARE(static_cast<CustomWritingItem *>(stroke)->isGradualHide(), fades);

    // A second stroke begun while the first is still held (its release was
    // swallowed while a touch was handled) continues it.
    m_fixture->stack.clear();
    if (touch) {
        // Lifting the finger has ended the first stroke, so this one stands beside it: two items
        // and no group. The touch rows stop here because the rest needs a mouse release that gets
        // lost.
        touchStroke({{120, 110}, {170, 140}});
        QCOMPARE(boardItems().size(), 2);
        return;
    }
    QWindow *window = m_view->windowHandle();
    // Starts the stroke that will be left held. The one from the first half was released normally
    // and plays no part in the grouping.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({200, 100}));
    QTest::mouseMove(window, at({230, 120}));
    // A resting finger (it draws nothing) makes the page handle touch.
    sendSceneTouch(m_fixture->page, m_device, QEvent::TouchBegin, Qt::TouchPointStationary, {QPointF(600, 500)});
    // Confirms the setup. If the page were not handling touch, the release below would end the
    // stroke and the group check would test something else.
    QVERIFY(m_fixture->page->touchHandling());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({230, 120}));
    // Touch handling has to be over before the next mouse stroke, or that stroke would be
    // swallowed like the release.
    sendSceneTouch(m_fixture->page, m_device, QEvent::TouchEnd, Qt::TouchPointStationary, {QPointF(600, 500)});
    QVERIFY(!m_fixture->page->touchHandling());
    mouseStroke({{240, 100}, {270, 130}});
    // Looks for a group with at least two children anywhere under the root, so the number and
    // order of the other items do not matter.
    bool grouped = false;
    for (CustomAbstractItem *item : boardItems())
        grouped |= item->type() == CustomItemTypeGroup && item->childItems().size() >= 2;
    // Of the mouse rows, the smart pen alone expects no group here.
    QCOMPARE(grouped, groups);
    if (groups)
        QVERIFY(dynamic_cast<const AddToGroupCommand *>(m_fixture->stack.command(m_fixture->stack.count() - 1)));
}

void TestWritingTool::clickWritesThreeRecords()
{
    choose(ActionHardPen);
    // A press and release without a move. The press point is recorded, then two extra points each
    // 1 unit further right and down, which makes three records from a single position.
    QTest::mouseClick(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at({300, 200}));
    QCOMPARE(m_log->strokeLog(),
             (QStringList{QStringLiteral("create %1").arg(CustomItemTypeWriting - QGraphicsItem::UserType),
                          QStringLiteral("write 1 300,200"), QStringLiteral("write 1 301,201"),
                          QStringLiteral("write 1 302,202"), QStringLiteral("end")}));
    QCOMPARE(m_fixture->stack.count(), 1);
    auto *stroke = static_cast<CustomWritingItem *>(boardItems().first());
    // The stroke's own 5-unit filter keeps the first extra point only.
    QCOMPARE(stroke->points().size(), 2);
    // Undo hides the stroke and does not delete it, which is why the same pointer can be checked
    // again after the redo.
    m_fixture->stack.undo();
    QVERIFY(!stroke->isVisible());
    m_fixture->stack.redo();
    QVERIFY(stroke->isVisible());
}

void TestWritingTool::twoFingersOneRecordPerEvent()
{
    // Two different colours show which pen slot each finger drew with.
    GlobalPen::setColor(Qt::red, 0);
    GlobalPen::setColor(Qt::blue, 1);
    choose(ActionHardPen);
    QWidget *viewport = m_view->viewport();
    // Both presses are chained in one statement and so travel in one event, as do the two moves in
    // each line below.
    QTest::touchEvent(viewport, m_device).press(0, at({100, 100}), viewport).press(1, at({400, 100}), viewport);
    QTest::touchEvent(viewport, m_device).move(0, at({130, 140}), viewport).move(1, at({430, 140}), viewport);
    QTest::touchEvent(viewport, m_device).move(0, at({160, 180}), viewport).move(1, at({460, 180}), viewport);
    QTest::touchEvent(viewport, m_device).release(0, at({160, 180}), viewport).release(1, at({460, 180}), viewport);
    // Put back before the first check, because a failing check returns from the function and would
    // leave the colours to later tests.
    GlobalPen::setColor(Qt::black, -1);

    const QStringList log = m_log->strokeLog();
    QCOMPARE(log.filter(QStringLiteral("create")).size(), 2);
    // One move event gives one record with both ids and both points, in finger order, instead of a
    // record per finger.
    QVERIFY(log.contains(QStringLiteral("write 2 130,140 430,140")));
    QVERIFY(log.contains(QStringLiteral("write 2 160,180 460,180")));
    // Ending is reported per stroke, though both fingers lift in the same event, and each stroke
    // gets its own undo command.
    QCOMPARE(log.filter(QStringLiteral("end")).size(), 2);
    QCOMPARE(m_fixture->stack.count(), 2);
    const QList<CustomAbstractItem *> items = boardItems();
    QCOMPARE(items.size(), 2);
    // The order of the items is not assumed. The strokes start at x 100 and 400, so a left edge
    // below 300 identifies the first finger's.
    auto *left = static_cast<CustomWritingItem *>(items.at(0)->sceneBoundingRect().left() < 300 ? items.at(0)
                                                                                                : items.at(1));
    auto *right = static_cast<CustomWritingItem *>(left == items.at(0) ? items.at(1) : items.at(0));
    // Each finger its own pen slot, the first finger slot 0.
    QCOMPARE(left->pen().color(), QColor(Qt::red));
    QCOMPARE(right->pen().color(), QColor(Qt::blue));
    // The press point is missing from the records of a touch stroke, yet the stroke itself keeps
    // it as its first point.
    QCOMPARE(left->points().first(), QPointF(100, 100));
    QCOMPARE(right->points().first(), QPointF(400, 100));
}

void TestWritingTool::tenFingersTenStrokes()
{
    choose(ActionHardPen);
    QWidget *viewport = m_view->viewport();
    // Starting points 70 units apart, from x 40 for finger 0 to x 670 for finger 9.
    auto start = [](int i) { return QPointF(40 + 70 * i, 100); };
    // A named sequence collects all ten points, and commit() sends them together. A temporary for
    // each finger would send ten events instead.
    QTest::QTouchEventSequence press = QTest::touchEvent(viewport, m_device);
    for (int i = 0; i < 10; ++i)
        press.press(i, at(start(i)), viewport);
    press.commit();
    // Each step moves a finger 3 units right and 40 down, ending at 24 and 320. The sideways drift
    // stays far below the 70 units between fingers.
    for (int step = 1; step <= 8; ++step) {
        QTest::QTouchEventSequence move = QTest::touchEvent(viewport, m_device);
        for (int i = 0; i < 10; ++i)
            move.move(i, at(start(i) + QPointF(step * 3, step * 40)), viewport);
        move.commit();
    }
    QTest::QTouchEventSequence release = QTest::touchEvent(viewport, m_device);
    for (int i = 0; i < 10; ++i)
        release.release(i, at(start(i) + QPointF(24, 320)), viewport);
    release.commit();
    const QList<CustomAbstractItem *> items = boardItems();
    QCOMPARE(items.size(), 10);
    QCOMPARE(m_fixture->stack.count(), 10);
    // No stroke took a point of another finger: each stays in its column.
    for (CustomAbstractItem *item : items) {
        const QList<QPointF> points = static_cast<CustomWritingItem *>(item)->points();
        // A stroke can hold nine points, the press and eight moves. The steps are 40 units long,
        // so the point filter has no reason to thin them out.
        QVERIFY(points.size() >= 8);
        // The drift of 24 fits into the allowed 30, while a point from the finger to the right
        // would be at least 46 units off: 70 less the full drift.
        const double column = points.first().x();
        for (const QPointF &p : points)
            QVERIFY2(p.x() >= column && p.x() <= column + 30, qPrintable(QString::number(p.x())));
    }
    // At least one event must have been reported as a single record with all ten strokes. The
    // trailing blank makes the count match exactly.
    QVERIFY(!m_log->strokeLog().filter(QRegularExpression(QStringLiteral("^write 10 "))).isEmpty());
}

void TestWritingTool::smartPenReplacesItsStroke_data()
{
    QTest::addColumn<bool>("touch");
    QTest::addColumn<QList<QPointF>>("track");
    QTest::addColumn<int>("type");
    // 21 points along y 200, from x 100 to x 400.
    QList<QPointF> line;
    for (int i = 0; i <= 20; ++i)
        line << QPointF(100 + 15 * i, 200);
    QList<QPointF> circle;
    // 73 points in steps of 5 degrees. The last one, at 360 degrees, closes the circle on its
    // start at 420,300.
    for (int i = 0; i <= 72; ++i)
        circle << QPointF(300 + 120 * qCos(qDegreesToRadians(i * 5.0)), 300 + 120 * qSin(qDegreesToRadians(i * 5.0)));
    QList<QPointF> triangle;
    const QPointF corners[] = {{200, 450}, {400, 100}, {600, 450}, {200, 450}};
    for (int side = 0; side < 3; ++side) {
        // Stops short of the side's end, as the next side begins with that corner; no corner comes
        // twice in a row. The last corner is added after the loop to close the outline.
        for (int i = 0; i < 20; ++i)
            triangle << corners[side] + (corners[side + 1] - corners[side]) * (i / 20.0);
    }
    triangle << corners[3];
    const int path = CustomItemTypePath;
    QTest::newRow("line, mouse") << false << line << path;
    QTest::newRow("line, touch") << true << line << path;
    QTest::newRow("click, mouse") << false << QList<QPointF>{{300, 300}} << path;
    QTest::newRow("circle, mouse") << false << circle << int(CustomItemTypeEllipse);
    // By touch the circle and the triangle are expected to stay paths. Only the mouse rows turn
    // them into an ellipse and a polygon.
    QTest::newRow("circle, touch") << true << circle << path;
    QTest::newRow("triangle, mouse") << false << triangle << int(CustomItemTypePolygon);
    QTest::newRow("triangle, touch") << true << triangle << path;
}

void TestWritingTool::smartPenReplacesItsStroke()
{
    QFETCH(bool, touch);
    QFETCH(QList<QPointF>, track);
    QFETCH(int, type);
    choose(ActionSmartPen);
    touch ? touchStroke(track) : mouseStroke(track);
    // The temporary stroke is gone; one shape remains under the root.
    for (QGraphicsItem *item : m_fixture->page->items())
        QVERIFY(item->type() != CustomItemTypeWriting);
    const QList<CustomAbstractItem *> items = boardItems();
    QCOMPARE(items.size(), 1);
    CustomAbstractItem *result = items.first();
    QCOMPARE(result->type(), type);
    QCOMPARE(result->pos(), QPointF(0, 0));
    QVERIFY(result->toolItemInstalled());
    // The 20 units of slack let a fitted shape deviate a little from the hand-drawn track. The
    // first and the middle point are tested: for the circle these are index 0 and 36, at opposite
    // ends of its diameter.
    const QRectF around = result->sceneBoundingRect().adjusted(-20, -20, 20, 20);
    QVERIFY(around.contains(track.first()) && around.contains(track.at(track.size() / 2)));
    // The circle has radius 120, so the ellipse should be about 240 wide.
    if (type == CustomItemTypeEllipse)
        QVERIFY(qAbs(result->sceneBoundingRect().width() - 240) < 30);
    // A smart shape drawn by mouse becomes the page's last item, one drawn by touch does not.
    QCOMPARE(m_fixture->page->lastItem() == result, !touch);
    // Removing the temporary stroke is recorded once but pushes no command. The single command
    // belongs to the shape, so one undo takes it away without bringing the stroke back.
    QCOMPARE(m_log->log.filter(QStringLiteral("removeItem")).size(), 1);
    QCOMPARE(m_fixture->stack.count(), 1);
    m_fixture->stack.undo();
    QVERIFY(!result->isVisible());
}

void TestWritingTool::smartStrokeHeldAtToolChangeGoes()
{
    choose(ActionSmartPen);
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(window, at({200, 150}));
    // Proves that the temporary stroke exists while the button is held; without this the check
    // after the tool change could pass for nothing.
    bool temporary = false;
    for (QGraphicsItem *item : m_fixture->page->items())
        temporary |= item->type() == CustomItemTypeWriting;
    QVERIFY(temporary);
    // Changes the tool in mid-press, with the release still to come.
    choose(ActionSelect);
    for (QGraphicsItem *item : m_fixture->page->items())
        QVERIFY(item->type() != CustomItemTypeWriting);
    QCOMPARE(m_log->log.filter(QStringLiteral("removeItem")).size(), 1);
    // The late release arrives under the select tool and must neither create a shape nor push a
    // command.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({200, 150}));
    QCOMPARE(m_fixture->stack.count(), 0);
    QCOMPARE(boardItems().size(), 0);
}

void TestWritingTool::removeUnnecessaryPointOnlyInProgress()
{
    choose(ActionHardPen);
    mouseStroke({{100, 100}, {200, 200}});
    // Right after a stroke ends the page still has it as its last item, so the call below has a
    // candidate it must refuse.
    CustomAbstractItem *finished = m_fixture->page->lastItem();
    QVERIFY(finished);
    // A finished stroke stays, however recent.
    m_fixture->page->removeUnnecessaryPoint();
    QVERIFY(finished->isVisible());
    QCOMPARE(m_fixture->stack.count(), 1);

    // The stroke being drawn goes, and its release finishes nothing.
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({300, 100}));
    QTest::mouseMove(window, at({350, 150}));
    // The last item already points to the new stroke while the button is down.
    CustomAbstractItem *drawing = m_fixture->page->lastItem();
    QVERIFY(drawing && drawing != finished);
    m_fixture->page->removeUnnecessaryPoint();
    QVERIFY(!drawing->isVisible());
    // Cleared together with the removal, so nothing keeps referring to the removed stroke as the
    // latest one.
    QVERIFY(!m_fixture->page->lastItem());
    // The stroke in progress never had an addition command. The stack holds the first stroke's
    // addition and then this removal.
    QCOMPARE(m_fixture->stack.count(), 2);
    QVERIFY(dynamic_cast<const RemoveItemCommand *>(m_fixture->stack.command(1)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({350, 150}));
    // Unchanged by the release: ending the press must not add the removed stroke after all.
    QCOMPARE(m_fixture->stack.count(), 2);
    QVERIFY(!drawing->isVisible());

    // Under the select tool nothing is removed.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({500, 100}));
    QTest::mouseMove(window, at({550, 150}));
    CustomAbstractItem *third = m_fixture->page->lastItem();
    // Set directly on UserAction, with the stroke still held, so the removal call meets a stroke
    // in progress under another action.
    UserAction::setAction(ActionSelect);
    m_fixture->page->removeUnnecessaryPoint();
    QVERIFY(third->isVisible());
    // The pen is current again before the release, so the stroke ends under the action it was
    // begun with.
    UserAction::setAction(ActionHardPen);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({550, 150}));
}

void TestWritingTool::cacheTimerRules()
{
    choose(ActionBrushPen);
    mouseStroke({{100, 100}, {150, 100}, {200, 120}});
    auto *stroke = boardItems().first();
    QTimer *timer = m_fixture->page->cacheTimer();
    // Queueing a stroke starts the timer, which gives the presses below something to stop.
    m_fixture->page->appendItemForUpdateCache(stroke);
    QVERIFY(timer->isActive());
    QWindow *window = m_view->windowHandle();
    // A press stops it; the release starts it again while strokes wait.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({300, 300}));
    QVERIFY(!timer->isActive());
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({300, 300}));
    QVERIFY(timer->isActive());
    QWidget *viewport = m_view->viewport();
    // The same rule for touch: the press stops the timer and the release restarts it.
    QTest::touchEvent(viewport, m_device).press(0, at({400, 400}), viewport);
    QVERIFY(!timer->isActive());
    QTest::touchEvent(viewport, m_device).release(0, at({400, 400}), viewport);
    QVERIFY(timer->isActive());
    // An empty queue is not restarted.
    m_fixture->page->updateItemCache();
    // Stopped by hand after the queue was emptied, so only the click below could make it active
    // again.
    timer->stop();
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at({500, 300}));
    QVERIFY(!timer->isActive());
}

void TestWritingTool::multiWriteFromTheHost()
{
    // With the select tool current, the strokes below must come from multiWrite() itself and not
    // from the chosen tool.
    choose(ActionSelect);
    // Builds a touch event and passes it straight to the page, without going through the view.
    // Both lists must have the same length, because they are read by the same index.
    auto send = [this](QEvent::Type type, Qt::TouchPointState state, const QList<QPointF> &positions,
                       const QList<QPointF> &last) {
        QList<QTouchEvent::TouchPoint> points;
        for (int i = 0; i < positions.size(); ++i) {
            // The id depends on the index alone, so the begin, update and end events name the same
            // fingers.
            QTouchEvent::TouchPoint point(50331649 + i);
            point.setState(state);
            point.setScenePos(positions.at(i));
            point.setLastScenePos(last.at(i));
            points << point;
        }
        QTouchEvent e(type, m_device, Qt::NoModifier, state, points);
        m_fixture->page->multiWrite(&e);
    };
    send(QEvent::TouchBegin, Qt::TouchPointPressed, {{100, 100}, {300, 100}}, {{100, 100}, {300, 100}});
    send(QEvent::TouchUpdate, Qt::TouchPointMoved, {{140, 130}, {340, 130}}, {{100, 100}, {300, 100}});
    send(QEvent::TouchEnd, Qt::TouchPointReleased, {{140, 130}, {340, 130}}, {{140, 130}, {340, 130}});
    QCOMPARE(boardItems().size(), 2);
    // The host's entry reports like ordinary touch does, with one record for both fingers in an
    // event.
    QVERIFY(m_log->strokeLog().contains(QStringLiteral("write 2 140,130 340,130")));

    // On a locked page a complete begin and end must leave nothing behind, so the count stays at
    // the two strokes from before.
    m_fixture->page->lock(true);
    send(QEvent::TouchBegin, Qt::TouchPointPressed, {{500, 500}}, {{500, 500}});
    send(QEvent::TouchEnd, Qt::TouchPointReleased, {{520, 500}}, {{500, 500}});
    QCOMPARE(boardItems().size(), 2);
}

void TestWritingTool::replayGivesTheSamePage()
{
    // Strokes of every pen, by mouse and by two fingers, recorded by the
    // tools themselves and replayed by the player.
    m_view.reset();
    // The rig has its own page, view and player. The fixture made by init() takes no part in this
    // test beyond its usual setup.
    ReplayRig rig;
    rig.view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&rig.view));
    QWindow *window = rig.view.windowHandle();
    QWidget *viewport = rig.view.viewport();
    // Positions are used as window points without mapping. The loop includes the first point, so
    // the first move repeats the press position.
    auto mouse = [&](const QList<QPointF> &track) {
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, track.first().toPoint());
        for (const QPointF &p : track)
            QTest::mouseMove(window, p.toPoint());
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, track.last().toPoint());
    };
    // A sine wave of 30 points, 8 apart, so it is 232 wide and swings 30 up and down around its
    // origin.
    auto wave = [](const QPointF &origin) {
        QList<QPointF> track;
        for (int i = 0; i < 30; ++i)
            track << origin + QPointF(i * 8, 30 * qSin(i * 0.3));
        return track;
    };
    GlobalPen::setWidth(6, -1);
    choose(ActionHardPen);
    mouse(wave({40, 60}));
    choose(ActionBrushPen);
    mouse(wave({40, 160}));
    choose(ActionChineseBrushPen);
    mouse(wave({40, 260}));
    choose(ActionSmartPen);
    mouse({{400, 60}, {500, 60}, {600, 60}, {700, 60}});
    choose(ActionMarkingPen);
    QTest::touchEvent(viewport, m_device).press(0, QPoint(400, 200), viewport).press(1, QPoint(400, 400), viewport);
    // Twenty moves bring the fingers towards each other, from 400,200 and 400,400 to 640,260 and
    // 640,340, which is where they are released.
    for (int i = 1; i <= 20; ++i)
        QTest::touchEvent(viewport, m_device)
            .move(0, QPoint(400 + i * 12, 200 + i * 3), viewport)
            .move(1, QPoint(400 + i * 12, 400 - i * 3), viewport);
    QTest::touchEvent(viewport, m_device).release(0, QPoint(640, 260), viewport).release(1, QPoint(640, 340), viewport);
    QList<CustomWritingItem *> fingers;
    for (QGraphicsItem *item : rig.page->parentItem()->childItems()) {
        // The cast alone would also pick the hard pen's wave, which covers about x 40 to 272. The
        // limit of 390 leaves just the two finger strokes, which begin at x 400.
        if (auto *stroke = dynamic_cast<CustomWritingItem *>(item); stroke && stroke->sceneBoundingRect().left() > 390)
            fingers << stroke;
    }
    QCOMPARE(fingers.size(), 2);
    // Returns the shared pen to the width from initTestCase().
    GlobalPen::setWidth(4, -1);

    const QImage original = ReplayRig::render(rig.page);
    // Two almost empty pictures would match too, so the session must have drawn enough first.
    QVERIFY2(ReplayRig::inkPixels(original) > 1000, "the session drew too little to compare");
    QVERIFY(rig.replay());
    const QImage replayed = ReplayRig::render(rig.player.playerPage());
    // A finger's stroke replays from its first move (its press point is
    // not recorded): compare it where it was recorded, and the rest whole.
    for (CustomWritingItem *finger : fingers) {
        // The copy is looked up by the original's id, so the replay has to keep the ids.
        auto *copy = dynamic_cast<CustomWritingItem *>(rig.replayed(finger->id()));
        QVERIFY(copy);
        const QList<QPointF> points = finger->points();
        // Compares the end of the original with the whole copy. With 21 points against 20, mid(1)
        // skips the press point; with equal lengths mid(0) compares everything.
        QCOMPARE(copy->points(), points.mid(points.size() - copy->points().size()));
        // At most one point may be missing, otherwise a copy with few points would still pass as a
        // matching tail.
        QVERIFY(copy->points().size() >= points.size() - 1);
        QCOMPARE(copy->pen(), finger->pen());
    }
    // The calligraphy brush widens with the writing speed, and the record
    // keeps no times: its track replays exactly, its width need not.
    CustomChineseBrushLineItem *brush = nullptr;
    for (QGraphicsItem *item : rig.page->parentItem()->childItems()) {
        if (auto *stroke = dynamic_cast<CustomChineseBrushLineItem *>(item))
            brush = stroke;
    }
    QVERIFY(brush);
    auto *brushCopy = dynamic_cast<CustomChineseBrushLineItem *>(rig.replayed(brush->id()));
    QVERIFY(brushCopy);
    QCOMPARE(brushCopy->points().size(), brush->points().size());
    // Only the positions are compared, not the rest of each entry.
    for (int i = 0; i < brush->points().size(); ++i)
        QCOMPARE(brushCopy->points().at(i).point, brush->points().at(i).point);
    // Painting on these copies leaves the two rendered images as they are.
    QImage mouseOnly = original;
    QImage replayedMouse = replayed;
    for (QImage *image : {&mouseOnly, &replayedMouse}) {
        QPainter painter(image);
        // Blanks the finger strokes, which run from x 400 to 640 and y 200 to 400, with a margin
        // for the pen width. The next rectangle covers the calligraphy wave, which swings between
        // y 230 and 290.
        painter.fillRect(QRect(380, 180, 300, 240), Qt::white);
        painter.fillRect(QRect(0, 210, 320, 100), Qt::white);
    }
    // What remains is the hard pen, brush and smart pen work. Fewer than 50 differing pixels are
    // accepted, and a failure prints the number found.
    const int differing = ReplayRig::differingPixels(mouseOnly, replayedMouse, 8);
    QVERIFY2(differing < 50, qPrintable(QString::number(differing)));
}

// The class is declared in this .cpp with Q_OBJECT, so its moc output has to be included below.
QTEST_MAIN(TestWritingTool)
#include "tst_writingtool.moc"
