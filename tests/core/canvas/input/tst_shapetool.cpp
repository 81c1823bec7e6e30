// Over 800 lines: every case drives the shape tools through the same real View by mouse and by finger.
// The shape tools through a real View, by mouse and by finger: when the
// item is made, pushed and recorded, which tool follows, the free polygon's
// one finger per event, the circle rule, the touch pen, and the instrument
// slots with the ruler and protractor on a page.
#include "canvas/input/shapetool.h"
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/additemcommand.h"
#include "content/table/customtableitem.h"
#include "instruments/customarcitem.h"
#include "instruments/customprotractoritem.h"
#include "instruments/customruleritem.h"
#include "instruments/measuretooltype.h"
#include "items/customitemtype.h"
#include "shapes/customellipseitem.h"
#include "shapes/customlineitem.h"
#include "shapes/custompolygonitem.h"
#include "shapes/customsolidfigureitem.h"
#include "shapes/shapetypes.h"
#include "state/boardcontext.h"
#include "state/globalpen.h"
#include "state/useraction.h"

#include "boardinput.h"
#include "pagefixture.h"

#include <QGraphicsSceneMouseEvent>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

namespace {
// Logs the creation reports too: "create <type - UserType>".
class CreationLog : public RecordingPageRecorder
{
public:
    using RecordingPageRecorder::RecordingPageRecorder;

    // Writes the log entry and then calls PageRecorder directly, passing over the immediate base
    // class. The number is the type less UserType: a type of UserType + 7 gives "create 7".
    void createItem(QGraphicsItem *item) override
    {
        log << QStringLiteral("create %1").arg(item->type() - QGraphicsItem::UserType);
        PageRecorder::createItem(item);
    }

    // The log is shared with the base class, so the pattern is anchored at the start to pick out
    // the creation entries. They keep the order in which they were reported.
    QStringList creations() const { return log.filter(QRegularExpression(QStringLiteral("^create "))); }
};

// Builds the text that CreationLog::createItem() writes, so expected and logged entries match only
// while both use the same format.
QString created(int type)
{
    return QStringLiteral("create %1").arg(type - QGraphicsItem::UserType);
}
} // namespace

// Lets the tool enum be stored in the QVariant cells of the data tables and read back by QFETCH().
Q_DECLARE_METATYPE(Action)

class TestShapeTool : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pressPushesEndRecords_data();
    void pressPushesEndRecords();
    void placement_data();
    void placement();
    void freePolygonByMouse();
    void freePolygonOnePointPerTouchEvent();
    void twoFingersTwoShapes_data();
    void twoFingersTwoShapes();
    void circleRule_data();
    void circleRule();
    void linePens_data();
    void linePens();
    void lineClickLeavesAnEmptyLine();
    void anotherKindInTheSlotIsLeftAlone();
    void lockedPageDrawsNothing();
    void tableTakesTheRowsAndColumns_data();
    void tableTakesTheRowsAndColumns();
    void tableClickWithoutMove();

    void instrumentLine();
    void instrumentArc();
    void secondBeginLeavesTheFirstUnrecorded();
    void drawArcRepaintsTheWholePage();
    void instrumentBeginCompletesAHeldPolygon();
    void endWithoutStartIsIgnored();
    void nonFiniteInstrumentCallsChangeNothing();
    void rulerLineEndToEnd_data();
    void rulerLineEndToEnd();
    void protractorArcEndToEnd();
    void protractorEndWithoutStart();

    void kindsCoverEveryShape();

private:
    void choose(Action action, int parameter = 0);
    QPoint at(const QPointF &scenePos) const;
    void mouseDrag(const QList<QPointF> &points);
    void mouseClick(const QPointF &p);
    void touchDrag(const QList<QPointF> &points);
    QList<CustomAbstractItem *> boardItems() const;

    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
    // Handed to the page in init(). This class keeps the pointer to read the log and does not
    // delete it.
    CreationLog *m_log = nullptr;
    // Created once for the run and used for every simulated touch; init() and cleanup() leave it
    // alone.
    QTouchDevice *m_device = nullptr;
};

void TestShapeTool::initTestCase()
{
    m_device = QTest::createTouchDevice();
    // These are the pen values linePens() and the instrument tests compare with: blue, 3 wide,
    // solid. A test that changes them has to put them back, because the pen is global.
    GlobalPen::init(Qt::blue, QImage(), QString(), 3, Qt::SolidLine, -1);
}

void TestShapeTool::init()
{
    // QtTest runs init() before every test and every data row, so each starts with an empty page,
    // an empty undo stack and a new log.
    m_fixture = std::make_unique<PageFixture>();
    m_log = new CreationLog(m_fixture->page->id());
    // Set before the page is shown and before any input, so no creation can be missed by the log.
    m_fixture->page->setRecorder(m_log);
    m_view = std::make_unique<View>();
    // If the window does not show, the failure here makes QtTest skip the test body, which would
    // otherwise send input to nothing.
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
}

void TestShapeTool::cleanup()
{
    // The view goes before the page it shows. Left to the members' own destruction, the order
    // would be the reverse, because m_fixture is declared after m_view.
    m_view.reset();
    m_fixture.reset();
    BoardInput::choose(ActionNone);
}

void TestShapeTool::choose(Action action, int parameter)
{
    ShapeTool::choose({action, parameter, ""});
    // Delivers what the tool change has posted, so the input that follows meets the new tool.
    QCoreApplication::processEvents();
}

QPoint TestShapeTool::at(const QPointF &scenePos) const
{
    return BoardInput::windowPoint(*m_view, scenePos);
}

// The first point is the press and every later point a move; the last one serves as move and as
// release. The list must not be empty, and a single point makes a click without a move.
void TestShapeTool::mouseDrag(const QList<QPointF> &points)
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(points.first()));
    for (int i = 1; i < points.size(); ++i)
        QTest::mouseMove(window, at(points.at(i)));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(points.last()));
}

// Sends no move between press and release, which the tests for empty lines and tables depend on.
void TestShapeTool::mouseClick(const QPointF &p)
{
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(p));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(p));
}

// Finger 0 follows the same pattern as mouseDrag(), so a test can give both the same points. Each
// statement sends one event, when its temporary is destroyed.
void TestShapeTool::touchDrag(const QList<QPointF> &points)
{
    QWidget *viewport = m_view->viewport();
    QTest::touchEvent(viewport, m_device).press(0, at(points.first()), viewport);
    for (int i = 1; i < points.size(); ++i)
        QTest::touchEvent(viewport, m_device).move(0, at(points.at(i)), viewport);
    QTest::touchEvent(viewport, m_device).release(0, at(points.last()), viewport);
}

QList<CustomAbstractItem *> TestShapeTool::boardItems() const
{
    // Walks the direct children of the page's root item and drops those that are not board items.
    // Visibility is not looked at, so an item hidden by undo counts while it remains a child. Qt
    // returns children in stacking order, so among items of equal z the first one drawn comes
    // first; the tests rely on that when they take first(), last() or at().
    QList<CustomAbstractItem *> items;
    for (QGraphicsItem *child : m_fixture->page->parentItem()->childItems()) {
        if (auto *item = dynamic_cast<CustomAbstractItem *>(child))
            items << item;
    }
    return items;
}

void TestShapeTool::pressPushesEndRecords_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<bool>("touch");
    QTest::addColumn<int>("type");
    QTest::addColumn<Action>("toolAfter");
    const int polygon = CustomItemTypePolygon;
    const int solid = CustomItemTypeSolidFigure;
    const int line = CustomItemTypeLine;
    const int ellipse = CustomItemTypeEllipse;
    // Each kind gets a row for the mouse and one for a finger with the same expectations. In
    // toolAfter the line rows differ from the rest: the line tool stays chosen, while the other
    // shapes hand over to select.
    for (bool touch : {false, true}) {
        const char *by = touch ? "touch" : "mouse";
        QTest::addRow("rectangle, %s", by)
            << ActionPolygon << int(PolygonTypeRectangle) << touch << polygon << ActionSelect;
        QTest::addRow("star, %s", by) << ActionPolygon << int(PolygonTypeStar) << touch << polygon << ActionSelect;
        QTest::addRow("cuboid, %s", by) << ActionSolidFigure << int(SolidFigureTypeCuboid) << touch << solid
                                        << ActionSelect;
        QTest::addRow("cone, %s", by) << ActionSolidFigure << int(SolidFigureTypeTaper) << touch << solid
                                      << ActionSelect;
        QTest::addRow("line, %s", by) << ActionLine << int(LineStyleSolid) << touch << line << ActionLine;
        QTest::addRow("dotted arrow, %s", by) << ActionLine << int(LineStyleDotArrow) << touch << line << ActionLine;
        QTest::addRow("ellipse, %s", by) << ActionEllipse << 0 << touch << ellipse << ActionSelect;
        // A circle is no item type of its own: it is expected as an ellipse item, and the rule for
        // its size is tested in circleRule().
        QTest::addRow("circle, %s", by) << ActionCircle << 0 << touch << ellipse << ActionSelect;
        QTest::addRow("table, %s", by) << ActionTable << 0 << touch << int(CustomItemTypeTable) << ActionSelect;
    }
}

void TestShapeTool::pressPushesEndRecords()
{
    QFETCH(Action, action);
    QFETCH(int, parameter);
    QFETCH(bool, touch);
    QFETCH(int, type);
    QFETCH(Action, toolAfter);
    // The drag is spelled out here instead of using mouseDrag() or touchDrag(), because the state
    // between press and release is what is being tested.
    choose(action, parameter);
    WorkSpace *page = m_fixture->page;
    QWidget *viewport = m_view->viewport();
    const QPointF from(200, 150);
    const QPointF to(380, 300);

    // The press makes the item and pushes its command, nothing is recorded.
    if (touch)
        QTest::touchEvent(viewport, m_device).press(0, at(from), viewport);
    else
        QTest::mousePress(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at(from));
    // The item is found while still being drawn. The same pointer is used to the end, which shows
    // that the release finishes this item and does not replace it.
    QList<CustomAbstractItem *> items = boardItems();
    QCOMPARE(items.size(), 1);
    CustomAbstractItem *item = items.first();
    QCOMPARE(item->type(), type);
    QCOMPARE(item->zValue(), 0.0);
    QVERIFY(item->toolItemInstalled());
    // The mouse and the first finger both work through slot 0.
    QCOMPARE(page->touchItem(0), item);
    // The undo step exists from the press on, while the recorder hears of the item at the release.
    // Moving either of them changes what an interrupted stroke leaves behind.
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const AddItemCommand *>(m_fixture->stack.command(0)));
    QVERIFY(m_log->creations().isEmpty());

    if (touch) {
        QTest::touchEvent(viewport, m_device).move(0, at(to), viewport);
        QTest::touchEvent(viewport, m_device).release(0, at(to), viewport);
    } else {
        QTest::mouseMove(m_view->windowHandle(), at(to));
        QTest::mouseRelease(m_view->windowHandle(), Qt::LeftButton, Qt::NoModifier, at(to));
    }
    QCoreApplication::processEvents();
    // Recorded once, at the end; no second command; the slot is free.
    QCOMPARE(m_log->creations(), QStringList{created(type)});
    QCOMPARE(m_fixture->stack.count(), 1);
    QCOMPARE(page->touchItem(0), nullptr);
    QCOMPARE(boardItems().size(), 1);
    QCOMPARE(UserAction::currentAction(), toolAfter);
    // The drawing reached the item: it spans the drag.
    const QRectF box = item->sceneBoundingRect();
    // The drag covers 180 by 150. A circle is cut to 150 by 150, so a limit of 100 holds for it as
    // well. Lines are let off the size check and have to pass the centre check below, at (290,
    // 225).
    QVERIFY2((box.width() > 100 && box.height() > 100) || type == CustomItemTypeLine,
             qPrintable(QStringLiteral("%1 x %2").arg(box.width()).arg(box.height())));
    QVERIFY(box.contains(QRectF(from, to).center()));

    // Undo hides the item and does not delete it, which is why the pointer can still be used here
    // and after the redo.
    m_fixture->stack.undo();
    QVERIFY(!item->isVisible());
    m_fixture->stack.redo();
    QVERIFY(item->isVisible());
}

void TestShapeTool::placement_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("touch");
    // Where the item's origin lies in scene coordinates.
    QTest::addColumn<bool>("atPress");
    for (bool touch : {false, true}) {
        const char *by = touch ? "touch" : "mouse";
        // False means that the item's origin is at scene (0, 0) and its geometry holds scene
        // coordinates. The solid figure alone has its origin at the press and measures from there.
        QTest::addRow("polygon, %s", by) << ActionPolygon << touch << false;
        QTest::addRow("solid figure, %s", by) << ActionSolidFigure << touch << true;
        QTest::addRow("line, %s", by) << ActionLine << touch << false;
        QTest::addRow("ellipse, %s", by) << ActionEllipse << touch << false;
    }
}

void TestShapeTool::placement()
{
    QFETCH(Action, action);
    QFETCH(bool, touch);
    QFETCH(bool, atPress);
    WorkSpace *page = m_fixture->page;
    // A roamed page: the root is no longer at the scene origin.
    page->roam(QPointF(-70, 40));
    choose(action, action == ActionPolygon ? int(PolygonTypeRectangle) : 0);
    const QPointF from(250, 200);
    const QPointF to(400, 320);
    // With two points the end point is both the one move and the release.
    touch ? touchDrag({from, to}) : mouseDrag({from, to});
    QList<CustomAbstractItem *> items = boardItems();
    QCOMPARE(items.size(), 1);
    CustomAbstractItem *item = items.first();
    // The root has moved, so a child at (0, 0) would not be at the scene origin. The item's own
    // position has to cancel the root's offset, or the shape would land away from the pointer.
    QCOMPARE(item->scenePos(), atPress ? from : QPointF(0, 0));

    switch (action) {
    case ActionPolygon:
        // With the origin at the scene origin, the polygon's own coordinates equal the scene
        // points of the drag.
        QCOMPARE(static_cast<CustomPolygonItem *>(item)->polygon().boundingRect(), QRectF(from, to));
        break;
    case ActionSolidFigure:
        // Relative to the press: from (250, 200) to (400, 320) gives (150, 120).
        QCOMPARE(static_cast<CustomSolidFigureItem *>(item)->lastPos(), to - from);
        break;
    case ActionLine:
        QCOMPARE(static_cast<CustomLineItem *>(item)->line(), QLineF(from, to));
        break;
    default:
        QCOMPARE(static_cast<CustomEllipseItem *>(item)->rect(), QRectF(from, to));
        break;
    }
}

void TestShapeTool::freePolygonByMouse()
{
    choose(ActionPolygon, PolygonTypeFree);
    WorkSpace *page = m_fixture->page;
    const QPointF a(200, 200);
    const QPointF b(400, 220);
    const QPointF c(300, 380);
    // The first click makes the item and its undo step; the later clicks extend that same item.
    mouseClick(a);
    QCOMPARE(boardItems().size(), 1);
    auto *polygon = static_cast<CustomPolygonItem *>(boardItems().first());
    QCOMPARE(polygon->type(), int(CustomItemTypePolygon));
    QCOMPARE(m_fixture->stack.count(), 1);
    mouseClick(b);
    mouseClick(c);
    // Between the clicks the polygon stays in the slot and the tool stays.
    QCOMPARE(page->touchItem(0), polygon);
    QCOMPARE(UserAction::currentAction(), ActionPolygon);
    QVERIFY(m_log->creations().isEmpty());
    QCOMPARE(boardItems().size(), 1);

    // A click next to the first vertex closes it.
    mouseClick(a + QPointF(2, 2));
    // The closing click at (202, 202) ends the polygon without becoming a vertex, so exactly the
    // three clicked points remain.
    QCOMPARE(polygon->polygon(), QPolygonF({a, b, c}));
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypePolygon)});
    // Four clicks still make one undo step, so a single undo takes the whole polygon away.
    QCOMPARE(m_fixture->stack.count(), 1);
    QCOMPARE(page->touchItem(0), nullptr);
    QCOMPARE(UserAction::currentAction(), ActionSelect);
}

void TestShapeTool::freePolygonOnePointPerTouchEvent()
{
    choose(ActionPolygon, PolygonTypeFree);
    WorkSpace *page = m_fixture->page;
    QWidget *viewport = m_view->viewport();
    const QPointF a(200, 200);
    const QPointF b(400, 220);
    const QPointF c(300, 380);
    const QPointF stray(600, 500);
    // Press and release go out as two events, the touch form of a click. The finger id is 0 again
    // for each tap, yet the polygon has to carry on from one to the next.
    auto tap = [&](const QPointF &p) {
        QTest::touchEvent(viewport, m_device).press(0, at(p), viewport);
        QTest::touchEvent(viewport, m_device).release(0, at(p), viewport);
    };

    // Two fingers in one event: only the first of the list starts a polygon.
    QTest::touchEvent(viewport, m_device).press(0, at(a), viewport).press(1, at(stray), viewport);
    QCOMPARE(boardItems().size(), 1);
    auto *polygon = static_cast<CustomPolygonItem *>(boardItems().first());
    QCOMPARE(page->touchItem(0), polygon);
    // A polygon for the second finger would have taken this slot.
    QCOMPARE(page->touchItem(1), nullptr);
    // The second finger moves by 30 units and lifts in the same events as the first. Neither may
    // add a vertex or start another item.
    QTest::touchEvent(viewport, m_device).move(0, at(a), viewport).move(1, at(stray + QPointF(30, 0)), viewport);
    QTest::touchEvent(viewport, m_device).release(0, at(a), viewport).release(1, at(stray + QPointF(30, 0)), viewport);
    QCOMPARE(boardItems().size(), 1);
    QCOMPARE(m_fixture->stack.count(), 1);

    tap(b);
    tap(c);
    QCOMPARE(UserAction::currentAction(), ActionPolygon);
    QVERIFY(m_log->creations().isEmpty());
    tap(a + QPointF(2, -2));
    // The exact vertex list also proves that the stray finger at (600, 500) left no point in the
    // polygon, and that the closing tap at (202, 198) added none.
    QCOMPARE(polygon->polygon(), QPolygonF({a, b, c}));
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypePolygon)});
    QCOMPARE(page->touchItem(0), nullptr);
    QCOMPARE(UserAction::currentAction(), ActionSelect);
    QCOMPARE(boardItems().size(), 1);
}

void TestShapeTool::twoFingersTwoShapes_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("type");
    QTest::addColumn<Action>("toolAfter");
    QTest::newRow("lines") << ActionLine << int(CustomItemTypeLine) << ActionLine;
    QTest::newRow("ellipses") << ActionEllipse << int(CustomItemTypeEllipse) << ActionSelect;
    QTest::newRow("cuboids") << ActionSolidFigure << int(CustomItemTypeSolidFigure) << ActionSelect;
    QTest::newRow("hexagons") << ActionPolygon << int(CustomItemTypePolygon) << ActionSelect;
}

void TestShapeTool::twoFingersTwoShapes()
{
    QFETCH(Action, action);
    QFETCH(int, type);
    QFETCH(Action, toolAfter);
    // Hexagons need their own type. The cuboid value is what the solid figure row needs; the other
    // rows receive it too, and no check here depends on it for them.
    choose(action, action == ActionPolygon ? int(PolygonTypeHexagon) : int(SolidFigureTypeCuboid));
    WorkSpace *page = m_fixture->page;
    QWidget *viewport = m_view->viewport();
    // Both fingers land in one event. Unlike the free polygon, these tools start a shape for each
    // finger, held in a slot of its own.
    QTest::touchEvent(viewport, m_device).press(0, at({100, 100}), viewport).press(1, at({500, 100}), viewport);
    QTest::touchEvent(viewport, m_device).move(0, at({200, 250}), viewport).move(1, at({650, 300}), viewport);
    QCOMPARE(boardItems().size(), 2);
    QVERIFY(page->touchItem(0) && page->touchItem(1));
    // Each shape has its own undo step, so the two can be undone one after the other.
    QCOMPARE(m_fixture->stack.count(), 2);
    // The first finger lifts: its shape is done, the other goes on.
    QTest::touchEvent(viewport, m_device).release(0, at({200, 250}), viewport).move(1, at({660, 320}), viewport);
    QCOMPARE(page->touchItem(0), nullptr);
    QVERIFY(page->touchItem(1));
    QCOMPARE(m_log->creations(), QStringList{created(type)});
    // The tool must not change while another finger is still drawing, or that finger's remaining
    // events would go to the select tool.
    QCOMPARE(UserAction::currentAction(), action);
    QTest::touchEvent(viewport, m_device).release(1, at({660, 320}), viewport);
    QCOMPARE(page->touchItem(1), nullptr);
    QCOMPARE(m_log->creations(), QStringList({created(type), created(type)}));
    // The switch comes with the last finger that lifts. For lines there is none.
    QCOMPARE(UserAction::currentAction(), toolAfter);
    QCOMPARE(m_fixture->stack.count(), 2);
    const QList<CustomAbstractItem *> items = boardItems();
    // The two points are the centres of the drags: (100, 100) to (200, 250) gives (150, 175), and
    // (500, 100) to (660, 320) gives (580, 210). A mix-up of the fingers' moves would put a box
    // elsewhere.
    QVERIFY(items.at(0)->sceneBoundingRect().contains(QPointF(150, 175)));
    QVERIFY(items.at(1)->sceneBoundingRect().contains(QPointF(580, 210)));
}

void TestShapeTool::circleRule_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<bool>("touch");
    QTest::addColumn<QPointF>("drag");
    QTest::addColumn<QSizeF>("size");
    // A circle's side is the shorter of the two distances, and each axis keeps its own direction:
    // (-90, 40) becomes (-40, 40) and (50, -80) becomes (50, -50). A drag along one axis therefore
    // gives a size of zero. The ellipse rows show that their size is taken as dragged, even with
    // no height.
    for (bool touch : {false, true}) {
        const char *by = touch ? "touch" : "mouse";
        QTest::addRow("circle, wide, %s", by) << ActionCircle << touch << QPointF(90, 40) << QSizeF(40, 40);
        QTest::addRow("circle, tall, %s", by) << ActionCircle << touch << QPointF(30, 70) << QSizeF(30, 30);
        QTest::addRow("circle, left, %s", by) << ActionCircle << touch << QPointF(-90, 40) << QSizeF(-40, 40);
        QTest::addRow("circle, up, %s", by) << ActionCircle << touch << QPointF(50, -80) << QSizeF(50, -50);
        QTest::addRow("circle, up and left, %s", by) << ActionCircle << touch << QPointF(-60, -60) << QSizeF(-60, -60);
        QTest::addRow("circle, along x, %s", by) << ActionCircle << touch << QPointF(120, 0) << QSizeF(0, 0);
        QTest::addRow("circle, along -y, %s", by) << ActionCircle << touch << QPointF(0, -120) << QSizeF(0, 0);
        QTest::addRow("ellipse, up and left, %s", by)
            << ActionEllipse << touch << QPointF(-90, -40) << QSizeF(-90, -40);
        QTest::addRow("ellipse, along x, %s", by) << ActionEllipse << touch << QPointF(120, 0) << QSizeF(120, 0);
    }
}

void TestShapeTool::circleRule()
{
    QFETCH(Action, action);
    QFETCH(bool, touch);
    QFETCH(QPointF, drag);
    QFETCH(QSizeF, size);
    choose(action);
    const QPointF from(400, 300);
    // Through a point off the final axis, so the last move decides.
    const QList<QPointF> track{from, from + QPointF(17, 23), from + drag};
    touch ? touchDrag(track) : mouseDrag(track);
    QCOMPARE(boardItems().size(), 1);
    auto *ellipse = static_cast<CustomEllipseItem *>(boardItems().first());
    // The rectangle is compared as stored, without normalising. A drag to the left keeps a
    // negative width, so from (400, 300) the rectangle may reach back to x = 360.
    QCOMPARE(ellipse->rect(), QRectF(from, size));
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypeEllipse)});
}

void TestShapeTool::linePens_data()
{
    QTest::addColumn<int>("style");
    QTest::addColumn<bool>("touch");
    QTest::addColumn<int>("penStyle");
    // The test's hard pen is dash-dot.
    const int hard = int(Qt::DashDotLine);
    // The loop needs the line styles to be consecutive numbers from LineStyleSolid to
    // LineStyleDotDoubleArrow.
    for (int style = LineStyleSolid; style <= LineStyleDotDoubleArrow; ++style) {
        // By mouse the line takes the hard pen's dash-dot whatever line style is chosen.
        QTest::addRow("style %d, mouse", style) << style << false << hard;
        // Solid and dotted styles alternate, the even ones being solid. By finger the pen follows
        // the chosen style: dashed for a dotted style, solid otherwise.
        const bool solid = style % 2 == 0;
        QTest::addRow("style %d, touch", style) << style << true << int(solid ? Qt::SolidLine : Qt::DashLine);
    }
}

void TestShapeTool::linePens()
{
    QFETCH(int, style);
    QFETCH(bool, touch);
    QFETCH(int, penStyle);
    // A dash-dot hard pen tells the mouse's own pen from the finger's.
    GlobalPen::init(Qt::blue, QImage(), QString(), 3, Qt::DashDotLine, -1);
    choose(ActionLine, style);
    // Sent to a page no View shows, so no paint rewrites the pen between
    // the press and the check.
    WorkSpace page(0, 0, 800, 600);
    const QPointF p(100, 100);
    if (touch) {
        // The event is built by hand because no view is there to translate it, so the scene
        // positions have to be filled in as well. The id 77 is far from any slot number, and the
        // line is still expected in slot 0: slots are given out and do not follow the id.
        QTouchEvent::TouchPoint point(77);
        point.setState(Qt::TouchPointPressed);
        point.setScenePos(p);
        point.setLastScenePos(p);
        QTouchEvent event(QEvent::TouchBegin, m_device, Qt::NoModifier, Qt::TouchPointPressed, {point});
        QCoreApplication::sendEvent(&page, &event);
    } else {
        // The same press as a scene event. sendEvent() returns after the page has handled it, so
        // the line is already in its slot when it is looked up below.
        QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
        event.setButton(Qt::LeftButton);
        event.setButtons(Qt::LeftButton);
        event.setScenePos(p);
        event.setLastScenePos(p);
        QCoreApplication::sendEvent(&page, &event);
    }
    // Restored before the first check, since a failing check returns at once and would leave the
    // dash-dot pen to the tests that follow. The line keeps the pen it got at the press.
    GlobalPen::init(Qt::blue, QImage(), QString(), 3, Qt::SolidLine, -1);
    auto *line = dynamic_cast<CustomLineItem *>(page.touchItem(0));
    QVERIFY(line);
    QCOMPARE(line->lineStyle(), LineStyle(style));
    QCOMPARE(int(line->pen().style()), penStyle);
    QCOMPARE(line->pen().color(), QColor(Qt::blue));
    QCOMPARE(line->pen().widthF(), 3.0);
}

void TestShapeTool::lineClickLeavesAnEmptyLine()
{
    choose(ActionLine, LineStyleSolidArrow);
    mouseClick(QPointF(300, 300));
    QCOMPARE(boardItems().size(), 1);
    auto *line = static_cast<CustomLineItem *>(boardItems().first());
    // The line is set by moves. With none it stays null, and the press point is kept apart from it
    // as beginPos().
    QCOMPARE(line->line(), QLineF());
    QCOMPARE(line->beginPos(), QPointF(300, 300));
    // An empty line is still a finished item: it is recorded, has its undo step and leaves the
    // tool as it was.
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypeLine)});
    QCOMPARE(UserAction::currentAction(), ActionLine);
    m_fixture->stack.undo();
    QVERIFY(!line->isVisible());
    m_fixture->stack.redo();
    QVERIFY(line->isVisible());

    // The tool stays: a second drag is a second line.
    mouseDrag({{100, 100}, {200, 120}});
    QCOMPARE(boardItems().size(), 2);
    // The click and the drag have one undo step each.
    QCOMPARE(m_fixture->stack.count(), 2);
}

void TestShapeTool::anotherKindInTheSlotIsLeftAlone()
{
    WorkSpace *page = m_fixture->page;
    choose(ActionLine);
    // An instrument's arc begun in slot 0.
    page->drawArc(QPointF(10, 10), 40, 40, 0, 90, ArcTypeArc, false, true);
    auto *arc = dynamic_cast<CustomArcItem *>(page->touchItem(0));
    QVERIFY(arc);
    // A copy to compare with later: if the line tool took the slot's item for its own, the path
    // would change.
    const QPainterPath arcPath = arc->path();
    QWindow *window = m_view->windowHandle();
    // The press finds no line in the slot: it starts one there.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({300, 300}));
    auto *line = dynamic_cast<CustomLineItem *>(page->touchItem(0));
    QVERIFY(line);
    // The arc has lost its slot to the line but is otherwise untouched.
    QCOMPARE(arc->path(), arcPath);

    // Mid-drag the slot holds an arc again: the moves and the release
    // leave it where it is, unrecorded.
    page->drawArc(QPointF(10, 10), 40, 40, 0, 90, ArcTypeArc, false, true);
    auto *again = dynamic_cast<CustomArcItem *>(page->touchItem(0));
    QVERIFY(again);
    QTest::mouseMove(window, at({350, 340}));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({350, 340}));
    // The second arc was begun with the same arguments as the first, so the first one's path
    // serves as the expected value for both.
    QCOMPARE(again->path(), arcPath);
    QCOMPARE(page->touchItem(0), again);
    // The line was pushed out of the slot before a move reached it, so it still has the null line
    // from its press.
    QCOMPARE(line->line(), QLineF());
    // Neither arc had an end call, and the release found no line to finish, so there is nothing to
    // report.
    QVERIFY(m_log->creations().isEmpty());
}

void TestShapeTool::lockedPageDrawsNothing()
{
    choose(ActionEllipse);
    // Locked after the tool is chosen, so it is the page that refuses the input and not the choice
    // of tool.
    m_fixture->page->lock(true);
    mouseDrag({{100, 100}, {300, 300}});
    touchDrag({{100, 100}, {300, 300}});
    QVERIFY(boardItems().isEmpty());
    QCOMPARE(m_fixture->stack.count(), 0);
    // The ellipse tool gives way to select when a shape is finished. Here none was, so it stays.
    QCOMPARE(UserAction::currentAction(), ActionEllipse);
}

void TestShapeTool::tableTakesTheRowsAndColumns_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse") << false;
    QTest::newRow("touch") << true;
}

void TestShapeTool::tableTakesTheRowsAndColumns()
{
    QFETCH(bool, touch);
    WorkSpace::setTableRowAndColumn(3, 4);
    // Rows and columns are static in WorkSpace and reach into other tests. The guard puts back 1
    // by 1 even when a check fails and returns early.
    const auto reset = qScopeGuard([] { WorkSpace::setTableRowAndColumn(1, 1); });
    choose(ActionTable);
    WorkSpace *page = m_fixture->page;
    // Moves the root away from the scene origin, so that the positions checked below would be off
    // if the offset were not taken into account.
    page->roam(QPointF(25, 35));
    const QPointF from(150, 120);
    const QPointF to(550, 420);
    touch ? touchDrag({from, (from + to) / 2, to}) : mouseDrag({from, (from + to) / 2, to});
    QCOMPARE(boardItems().size(), 1);
    auto *table = dynamic_cast<CustomTableItem *>(boardItems().first());
    QVERIFY(table);
    QCOMPARE(table->row(), 3);
    QCOMPARE(table->column(), 4);
    // The table is placed like a polygon or an ellipse: origin at the scene origin, with begin and
    // end stored as scene points.
    QCOMPARE(table->scenePos(), QPointF(0, 0));
    QCOMPARE(table->beginPos(), from);
    QCOMPARE(table->endPos(), to);
    QVERIFY(table->isDrawEnd());
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypeTable)});
    QCOMPARE(UserAction::currentAction(), ActionSelect);
}

void TestShapeTool::tableClickWithoutMove()
{
    // A release without a table in the slot changes nothing, the tool
    // included; a click makes an empty table, finished and recorded like a
    // drawn one.
    choose(ActionTable);
    WorkSpace *page = m_fixture->page;
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    auto *dropped = dynamic_cast<CustomTableItem *>(page->touchItem(0));
    QVERIFY(dropped);
    // The tools forget what they hold, as a press of the select tool makes
    // them: the release finds no table.
    page->resetTempItems();
    QVERIFY(!page->touchItem(0));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QCOMPARE(UserAction::currentAction(), ActionTable);
    // The dropped table keeps its place on the page in an unfinished state. Only the slot was
    // emptied.
    QVERIFY(!dropped->isDrawEnd());
    QVERIFY(m_log->creations().isEmpty());

    mouseClick(QPointF(300, 300));
    // The dropped table and the new one. The new one comes last in stacking order, which the next
    // line uses.
    QCOMPARE(boardItems().size(), 2);
    auto *table = static_cast<CustomTableItem *>(boardItems().last());
    QVERIFY(table != dropped);
    QVERIFY(table->isDrawEnd());
    // One entry for two tables: the dropped one never had a release that found it.
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypeTable)});
    // Both presses pushed an undo step, including that of the table which was never finished.
    QCOMPARE(m_fixture->stack.count(), 2);
    QCOMPARE(UserAction::currentAction(), ActionSelect);
}

void TestShapeTool::instrumentLine()
{
    WorkSpace *page = m_fixture->page;
    // Moves the root, so the scene positions below also prove that the instrument's points are
    // taken as scene coordinates.
    page->roam(QPointF(30, -20));
    const QPointF start(100, 120);
    // The two flags are end and begin. A stroke is one call with begin, a number of calls with
    // neither and one with end.
    page->drawLine(start, start, false, true);
    QCOMPARE(boardItems().size(), 1);
    auto *line = static_cast<CustomLineItem *>(boardItems().first());
    QCOMPARE(line->type(), int(CustomItemTypeLine));
    // Sets the instrument's line apart from those of the line tool, which have one of the styles a
    // user can choose.
    QCOMPARE(line->lineStyle(), LineStyleKeepPen);
    // The origin is at the start point, unlike a line from the line tool, which stays at the scene
    // origin.
    QCOMPARE(line->scenePos(), start);
    QCOMPARE(line->line(), QLineF());
    QCOMPARE(line->pen(), GlobalPen::hardPen(0));
    QVERIFY(line->toolItemInstalled());
    QCOMPARE(page->touchItem(0), line);
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(m_log->creations().isEmpty());

    page->drawLine(start, QPointF(200, 120), false, false);
    page->drawLine(start, QPointF(300, 180), false, false);
    // The line is stored relative to its origin, so the ends are mapped back to the scene before
    // comparing. The second move has replaced the first one's end point.
    QCOMPARE(line->mapToScene(line->line().p1()), start);
    QCOMPARE(line->mapToScene(line->line().p2()), QPointF(300, 180));
    QVERIFY(m_log->creations().isEmpty());

    page->drawLine(start, QPointF(320, 200), true, false);
    // The end call carries a point of its own, which is applied before the line is finished.
    QCOMPARE(line->mapToScene(line->line().p2()), QPointF(320, 200));
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypeLine)});
    QCOMPARE(page->touchItem(0), nullptr);
    // Moves and end add no further undo step to the one pushed at the begin.
    QCOMPARE(m_fixture->stack.count(), 1);
    // Nothing follows an end.
    page->drawLine(start, QPointF(10, 10), false, false);
    QCOMPARE(line->mapToScene(line->line().p2()), QPointF(320, 200));
}

void TestShapeTool::instrumentArc()
{
    WorkSpace *page = m_fixture->page;
    const QPointF topLeft(200, 100);
    // The arguments used here are the rectangle's top left corner, width and height, then an
    // angle, the sweep, the arc type and the end and begin flags.
    page->drawArc(topLeft, 200, 200, 30, 0, 1, false, true);
    QCOMPARE(boardItems().size(), 1);
    auto *arc = static_cast<CustomArcItem *>(boardItems().first());
    QCOMPARE(arc->type(), int(CustomItemTypeArc));
    QCOMPARE(arc->scenePos(), topLeft);
    // The item stands at the top left corner, so its rectangle starts at (0, 0) and ends at width
    // and height.
    QCOMPARE(arc->rectTopLeft(), QPointF(0, 0));
    QCOMPARE(arc->rectBottomRight(), QPointF(200, 200));
    QCOMPARE(arc->arcType(), 1);
    QCOMPARE(arc->pen(), GlobalPen::hardPen(0));
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(m_log->creations().isEmpty());

    // The instrument moved meanwhile: its rectangle follows.
    page->drawArc(QPointF(210, 90), 200, 200, 30, 75, 1, false, false);
    // The item itself stays at (200, 100) and its rectangle shifts within it: a corner at (210,
    // 90) is (10, -10) in the item's coordinates.
    QCOMPARE(arc->rectTopLeft(), QPointF(10, -10));
    QCOMPARE(arc->sweepLength(), 75.0);
    page->drawArc(QPointF(210, 90), 200, 200, 30, 120, 1, true, false);
    QCOMPARE(arc->sweepLength(), 120.0);
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypeArc)});
    QCOMPARE(page->touchItem(0), nullptr);

    // A tap: one call with both flags makes and records a zero arc.
    page->drawArc(QPointF(50, 50), 100, 100, 45, 0, 0, true, true);
    QCOMPARE(boardItems().size(), 2);
    // The begin part has to run before the end part for this to work: the call fills the slot,
    // then finishes and empties it.
    QCOMPARE(m_log->creations().size(), 2);
    QCOMPARE(m_fixture->stack.count(), 2);
    QCOMPARE(page->touchItem(0), nullptr);
}

void TestShapeTool::secondBeginLeavesTheFirstUnrecorded()
{
    WorkSpace *page = m_fixture->page;
    page->drawLine({100, 100}, {100, 100}, false, true);
    page->drawLine({100, 100}, {200, 100}, false, false);
    // Kept because the next begin takes the slot, after which the page no longer gives access to
    // the first line through it.
    CustomAbstractItem *first = page->touchItem(0);
    page->drawLine({300, 300}, {300, 300}, false, true);
    CustomAbstractItem *second = page->touchItem(0);
    QVERIFY(second != first);
    page->drawLine({300, 300}, {400, 300}, true, false);
    QCOMPARE(boardItems().size(), 2);
    QVERIFY(first->isVisible());
    // The first line keeps its undo step and stays visible, although its stroke never ended.
    QCOMPARE(m_fixture->stack.count(), 2);
    // One creation record: the second line's.
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypeLine)});
    // Each line is relative to its own start, so two strokes 200 units apart hold the same
    // coordinates. The first has what its last move gave it.
    QCOMPARE(static_cast<CustomLineItem *>(first)->line(), QLineF(0, 0, 100, 0));
    QCOMPARE(static_cast<CustomLineItem *>(second)->line(), QLineF(0, 0, 100, 0));
}

void TestShapeTool::drawArcRepaintsTheWholePage()
{
    WorkSpace *page = m_fixture->page;
    // Flushes the changes left over from showing the page, which the spy would otherwise take for
    // the first call's.
    QCoreApplication::processEvents();
    QSignalSpy changed(page, &QGraphicsScene::changed);
    // The scene collects its changes and emits changed() from the event loop, so events are
    // processed before the spy is read. One region has to cover the whole scene rectangle by
    // itself; several that cover it together do not count. Clearing the spy lets each question
    // concern just the calls since the last one.
    auto wholePage = [&] {
        QCoreApplication::processEvents();
        bool whole = false;
        for (const QList<QVariant> &call : qAsConst(changed)) {
            for (const QRectF &r : call.at(0).value<QList<QRectF>>())
                whole = whole || r.contains(page->sceneRect());
        }
        changed.clear();
        return whole;
    };
    page->drawLine({100, 100}, {100, 100}, false, true);
    page->drawLine({100, 100}, {150, 100}, false, false);
    // The line is the counter-example: its calls repaint less than the page, so the result for the
    // arc is not a habit of the scene.
    QVERIFY(!wholePage());
    page->drawLine({100, 100}, {160, 100}, true, false);
    QVERIFY(!wholePage());

    page->drawArc({200, 200}, 100, 100, 0, 0, 0, false, true);
    QVERIFY(wholePage());
    page->drawArc({200, 200}, 100, 100, 0, 30, 0, false, false);
    QVERIFY(wholePage());
    page->drawArc({200, 200}, 100, 100, 0, 40, 0, true, false);
    QVERIFY(wholePage());
    // Even a call that finds nothing to draw.
    page->drawArc({200, 200}, 100, 100, 0, 40, 0, true, false);
    QVERIFY(wholePage());
}

void TestShapeTool::instrumentBeginCompletesAHeldPolygon()
{
    // A free polygon waits in slot 0 between its clicks when the ruler or
    // protractor begins a stroke: it ends as at a tool change, recorded,
    // instead of staying half drawn.
    WorkSpace *page = m_fixture->page;
    choose(ActionPolygon, PolygonTypeFree);
    const QPointF a(200, 200);
    const QPointF b(400, 220);
    const QPointF c(300, 380);
    // Three clicks and none to close the polygon, so it is still being drawn and stays in slot 0.
    for (const QPointF &p : {a, b, c})
        mouseClick(p);
    auto *polygon = dynamic_cast<CustomPolygonItem *>(page->touchItem(0));
    QVERIFY(polygon);
    QVERIFY(polygon->isDrawing());
    page->drawLine({500, 100}, {500, 100}, false, true);
    QVERIFY(!polygon->isDrawing());
    // Only the first three points are compared, so the test does not depend on what the polygon
    // may hold after them.
    QCOMPARE(QPolygonF(polygon->polygon().mid(0, 3)), QPolygonF({a, b, c}));
    // The polygon's report comes at the begin of the line, before the line has one of its own.
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypePolygon)});
    QCOMPARE(page->touchItem(0)->type(), int(CustomItemTypeLine));
    page->drawLine({500, 100}, {600, 100}, true, false);
    QCOMPARE(m_log->creations(), QStringList({created(CustomItemTypePolygon), created(CustomItemTypeLine)}));

    // Likewise for an arc.
    BoardInput::choose(ActionSelect);
    choose(ActionPolygon, PolygonTypeFree);
    // Two vertices this time, at (200, 350) and (400, 370). A polygon that has not yet got three
    // corners is completed as well.
    for (const QPointF &p : {a, b})
        mouseClick(p + QPointF(0, 150));
    polygon = dynamic_cast<CustomPolygonItem *>(page->touchItem(0));
    QVERIFY(polygon && polygon->isDrawing());
    page->drawArc({50, 50}, 100, 100, 0, 0, 0, false, true);
    QVERIFY(!polygon->isDrawing());
    // The first polygon, the line and the second polygon. The arc has begun but not ended, so it
    // adds nothing.
    QCOMPARE(m_log->creations().size(), 3);
}

void TestShapeTool::endWithoutStartIsIgnored()
{
    WorkSpace *page = m_fixture->page;
    // Slot 0 is empty, so an end without a begin has no item to finish. It must not make one
    // either.
    page->drawArc({200, 200}, 100, 100, 0, 40, 0, true, false);
    page->drawLine({10, 10}, {90, 10}, true, false);
    QVERIFY(boardItems().isEmpty());
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->creations().isEmpty());

    // An item of another kind in slot 0 (a line the line tool holds) is
    // neither finished nor recorded by the arc's end.
    choose(ActionLine);
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({300, 300}));
    CustomAbstractItem *held = page->touchItem(0);
    QVERIFY(held);
    page->drawArc({200, 200}, 100, 100, 0, 40, 0, true, false);
    QCOMPARE(page->touchItem(0), held);
    QVERIFY(m_log->creations().isEmpty());
    // The mouse can still finish its line, which shows that the arc's end has not disturbed the
    // slot.
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({350, 300}));
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypeLine)});
}

void TestShapeTool::nonFiniteInstrumentCallsChangeNothing()
{
    WorkSpace *page = m_fixture->page;
    const qreal nan = qQNaN();
    const qreal inf = qInf();
    // A begin with a coordinate that is not finite makes no item and no undo step. Were it
    // accepted, the item would have a position that no later call could correct.
    page->drawLine({nan, 0}, {nan, 0}, false, true);
    page->drawArc({0, inf}, 100, 100, 0, 0, 0, false, true);
    QVERIFY(boardItems().isEmpty());
    QCOMPARE(m_fixture->stack.count(), 0);

    page->drawLine({100, 100}, {100, 100}, false, true);
    auto *line = static_cast<CustomLineItem *>(page->touchItem(0));
    page->drawLine({100, 100}, {200, 100}, false, false);
    // The bad move is dropped as a whole: the line keeps (100, 0) from the move before it.
    page->drawLine({100, 100}, {inf, 100}, false, false);
    QCOMPARE(line->line(), QLineF(0, 0, 100, 0));
    // The end still finishes the line with what it had.
    page->drawLine({100, 100}, {nan, nan}, true, false);
    QCOMPARE(line->line(), QLineF(0, 0, 100, 0));
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypeLine)});

    page->drawArc({0, 0}, 100, 100, 0, 0, 0, false, true);
    auto *arc = static_cast<CustomArcItem *>(page->touchItem(0));
    page->drawArc({0, 0}, 100, 100, 0, 30, 0, false, false);
    // One bad value spoils the call: the sweep of 60 beside it is finite and is still not taken.
    page->drawArc({0, 0}, 100, nan, 0, 60, 0, false, false);
    // Carries the end flag with an infinite sweep. As for the line, the arc is finished and
    // recorded with its last good values, a sweep of 30 in a rectangle of 100 by 100.
    page->drawArc({0, 0}, 100, 100, 0, inf, 0, true, false);
    QCOMPARE(arc->sweepLength(), 30.0);
    QCOMPARE(arc->rectBottomRight(), QPointF(100, 100));
    // Qt uses the bounding rectangle to index and repaint items, so a value that is not finite
    // would reach beyond this one item.
    QVERIFY(std::isfinite(arc->boundingRect().width()));
    QCOMPARE(m_log->creations().size(), 2);
}

void TestShapeTool::rulerLineEndToEnd_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse") << false;
    QTest::newRow("touch") << true;
}

void TestShapeTool::rulerLineEndToEnd()
{
    QFETCH(bool, touch);
    WorkSpace *page = m_fixture->page;
    // The pen is current: a press on the ruler still draws the ruler's line.
    BoardInput::choose(ActionHardPen);
    page->createMeasureTools(MeasureToolTypeRuler);
    // The page makes the instrument and BoardContext gives access to it, so it is looked up there.
    // The scene is checked as well, since the instrument has to be on this page.
    auto *ruler = dynamic_cast<CustomRulerItem *>(BoardContext::instance().instrument(MeasureToolTypeRuler));
    QVERIFY(ruler && ruler->scene() == page);
    // Takes points in the ruler's own coordinates, so the test does not depend on where on the
    // page the ruler is placed.
    auto on = [&](double x, double y) { return ruler->mapToScene(QPointF(x, y)); };

    // In the draw band along the top edge, then along it and off it.
    const QList<QPointF> track{on(60, 5), on(150, 10), on(300, 30), on(420, 45)};
    touch ? touchDrag(track) : mouseDrag(track);
    QCoreApplication::processEvents();

    QList<CustomAbstractItem *> items = boardItems();
    QCOMPARE(items.size(), 1);
    auto *line = dynamic_cast<CustomLineItem *>(items.first());
    QVERIFY(line);
    QCOMPARE(line->lineStyle(), LineStyleKeepPen);
    // Both ends are drawn onto the edge at y = 0: the press at (60, 5) gives (60, 0), and the
    // release at (420, 45) gives (420, 0).
    QCOMPARE(line->mapToScene(line->line().p1()), on(60, 0));
    QCOMPARE(line->mapToScene(line->line().p2()), on(420, 0));
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypeLine)});
    // One step for the ruler's line; a stroke of the pen beside it would have added another.
    QCOMPARE(m_fixture->stack.count(), 1);
    QCOMPARE(page->touchItem(0), nullptr);
    QCOMPARE(UserAction::currentAction(), ActionSelect);
    m_fixture->stack.undo();
    QVERIFY(!line->isVisible());
}

namespace {
// A point at an angle (degrees, counter-clockwise, y up) and radius from the
// protractor's centre, in scene coordinates.
QPointF onProtractor(const CustomProtractorItem *protractor, double degrees, double r)
{
    // Scene y grows downwards, so the sine is subtracted to make angles run counter-clockwise. At
    // 90 degrees and a radius of 120 the point is (0, -120) from the centre, straight above it.
    const double a = qDegreesToRadians(degrees);
    return protractor->mapToScene(protractor->centre() + QPointF(r * std::cos(a), -r * std::sin(a)));
}
} // namespace

void TestShapeTool::protractorArcEndToEnd()
{
    WorkSpace *page = m_fixture->page;
    page->createMeasureTools(MeasureToolTypeProtractor);
    auto *protractor = dynamic_cast<CustomProtractorItem *>(
        BoardContext::instance().instrument(MeasureToolTypeProtractor));
    QVERIFY(protractor && protractor->scene() == page);

    // Along the rim, counter-clockwise above the diameter.
    mouseDrag(
        {onProtractor(protractor, 30, 120), onProtractor(protractor, 50, 120), onProtractor(protractor, 70, 120)});
    QList<CustomAbstractItem *> items = boardItems();
    QCOMPARE(items.size(), 1);
    auto *arc = dynamic_cast<CustomArcItem *>(items.first());
    QVERIFY(arc);
    // The drag goes from 30 to 70 degrees, a sweep of 40. The points are rounded to whole window
    // pixels on the way, so up to one degree of difference is allowed.
    QVERIFY2(qAbs(arc->sweepLength() - 40) < 1, qPrintable(QString::number(arc->sweepLength())));
    QCOMPARE(m_log->creations(), QStringList{created(CustomItemTypeArc)});
    QCOMPARE(m_fixture->stack.count(), 1);
    QCOMPARE(page->touchItem(0), nullptr);
}

void TestShapeTool::protractorEndWithoutStart()
{
    WorkSpace *page = m_fixture->page;
    page->createMeasureTools(MeasureToolTypeProtractor);
    auto *protractor = dynamic_cast<CustomProtractorItem *>(
        BoardContext::instance().instrument(MeasureToolTypeProtractor));
    QVERIFY(protractor && protractor->scene() == page);
    // Watches the signal itself, so the test can tell a call the page ignored from one the
    // protractor never sent.
    QSignalSpy arcs(protractor, &CustomProtractorItem::drawArc);

    // A press on the rim just below the diameter, then only moves below it:
    // the protractor's release sends an end the page never saw begin.
    mouseDrag(
        {onProtractor(protractor, -2, 120), onProtractor(protractor, -20, 120), onProtractor(protractor, -40, 120)});
    // Without a signal the checks on the page below would pass for the wrong reason.
    QVERIFY(!arcs.isEmpty());
    const QList<QVariant> last = arcs.last();
    // Arguments 6 and 7 of the signal are the end and begin flags, in the order
    // WorkSpace::drawArc() takes them. The last call asks for an end, and no call in the series
    // asked for a begin.
    QCOMPARE(last.at(6).toBool(), true);
    for (const QList<QVariant> &call : qAsConst(arcs))
        QCOMPARE(call.at(7).toBool(), false);
    QVERIFY(boardItems().isEmpty());
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->creations().isEmpty());
}

void TestShapeTool::kindsCoverEveryShape()
{
    const QList<ShapeTool::Kind> kinds = ShapeTool::kinds();
    QSet<int> polygons;
    QSet<int> solids;
    QSet<int> lines;
    QSet<int> actions;
    // Sets drop repeated values, so a kind listed twice cannot make up for one that is absent in
    // the counts below.
    for (const ShapeTool::Kind &kind : kinds) {
        QVERIFY(ShapeTool::handles(kind.action));
        QVERIFY(!ShapeTool::displayName(kind).isEmpty());
        actions << kind.action;
        if (kind.action == ActionPolygon)
            polygons << kind.parameter;
        else if (kind.action == ActionSolidFigure)
            solids << kind.parameter;
        else if (kind.action == ActionLine)
            lines << kind.parameter;
    }
    // With types numbered from 0, the last value plus one is the number of types. A polygon type
    // added after the hexagon needs a new last value here.
    QCOMPARE(polygons.size(), PolygonTypeHexagon + 1);
    QCOMPARE(solids.size(), SolidFigureTypeTetrahedron + 1);
    // Keep-pen lines are the instruments' own.
    QCOMPARE(lines.size(), LineStyleDotDoubleArrow + 1);
    QVERIFY(actions.contains(ActionEllipse));
    QVERIFY(actions.contains(ActionCircle));
    QVERIFY(actions.contains(ActionTable));

    // Choosing sets the kind first, then the tool.
    ShapeTool::choose({ActionSolidFigure, SolidFigureTypeCylinder, ""});
    // Reads back the parameter and the tool, because each choice has to set both: the tool alone
    // would draw whatever kind was chosen before.
    QCOMPARE(WorkSpace::solidFigureType(), int(SolidFigureTypeCylinder));
    QCOMPARE(UserAction::currentAction(), ActionSolidFigure);
    ShapeTool::choose({ActionLine, LineStyleDotArrow, ""});
    QCOMPARE(WorkSpace::lineStyle(), int(LineStyleDotArrow));
    ShapeTool::choose({ActionPolygon, PolygonTypeStar, ""});
    QCOMPARE(WorkSpace::polygonType(), int(PolygonTypeStar));
    QCOMPARE(UserAction::currentAction(), ActionPolygon);
}

// The window and input tests need the QApplication that this macro creates before it runs the
// slots one after the other.
QTEST_MAIN(TestShapeTool)
#include "tst_shapetool.moc"
