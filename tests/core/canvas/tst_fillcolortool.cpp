// The fill tool through a real View: which kinds take the fill, locked
// items, groups member by member with one command and one record each,
// presses only, and undo.
#include "canvas/view.h"
#include "canvas/workspace.h"
#include "commands/fillcolorcommand.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "boardinput.h"
#include "pagefixture.h"
#include "state/globalpen.h"
#include "state/useraction.h"
#include "testitem.h"
#include "toolrecorder.h"

#include <QtTest>

namespace {
// A test item that reports the kind it is given.
class KindItem : public TestItem
{
public:
    // The parent has to be the page's parent item for the view to show the item and for presses to
    // reach it; kindAt() passes it in.
    KindItem(int type, const QRectF &bounds, QGraphicsItem *parent)
        : TestItem(bounds, parent)
        , m_type(type)
    {
        // White is the baseline that the refusal checks compare with, so a brush left alone can be
        // told from the green of the pen.
        setBrush(QBrush(Qt::white));
    }
    // Answers with the number from the constructor, so one class can pose as an ellipse, a mask or
    // a text while its geometry stays that of TestItem.
    int type() const override { return m_type; }

private:
    int m_type;
};
} // namespace

// QtTest runs init() before and cleanup() after each test function and each data row, so every
// case starts with its own page, view, stack and log and with the fill tool chosen.
class TestFillColorTool : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void fillsByKind_data();
    void fillsByKind();
    void lockedItemKeepsItsBrush();
    void groupMembersOneByOne();
    void lockedGroupKeepsItsMembers();
    void onlyPressesFill();
    void undoRestoresBrushAndFile();

private:
    // Sends a left press and release at one page point; at() turns the point into window
    // coordinates.
    void click(const QPointF &p);
    // A 100 x 50 item of the kind on the page at pos.
    KindItem *kindAt(int type, const QPointF &pos);
    QPoint at(const QPointF &p) const { return BoardInput::windowPoint(*m_view, p); }

    // The view shows the fixture's page, so it has to go first. Members are destroyed last to
    // first, which would take the fixture before the view, hence the explicit resets in cleanup().
    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
    // Handed to the page in init() and kept here only to read the log back; the tests don't delete
    // it.
    ToolRecorder *m_log = nullptr;
};

void TestFillColorTool::init()
{
    // The pen is global and supplies both halves of a fill, the brush and its file. Qt::green is
    // #00ff00, the colour that ends each expected record.
    GlobalPen::setBrush(QBrush(Qt::green));
    GlobalPen::setBrushFile(QStringLiteral("green.png"));
    m_fixture = std::make_unique<PageFixture>();
    // The recorder is built with the page's id, so the fixture has to exist first.
    m_log = new ToolRecorder(m_fixture->page->id());
    m_fixture->page->setRecorder(m_log);
    m_view = std::make_unique<View>();
    // A failed check returns from init() at once, and QtTest then skips the test function.
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
    BoardInput::choose(ActionFillColor);
}

void TestFillColorTool::cleanup()
{
    m_view.reset();
    m_fixture.reset();
    // The current tool is global and would otherwise carry over into the next test.
    BoardInput::choose(ActionNone);
}

void TestFillColorTool::click(const QPointF &p)
{
    // The events go to the native window, so they take the normal delivery path through the view.
    // A widget has this handle only once its window is created, which showing it in init()
    // ensures.
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(p));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(p));
}

KindItem *TestFillColorTool::kindAt(int type, const QPointF &pos)
{
    // The bounds start at the item's own origin and setPos() does the placing. An item at (200,
    // 200) therefore covers x 200 to 300 and y 200 to 250, and a click at (250, 220) lands inside
    // it.
    auto *item = new KindItem(type, QRectF(0, 0, 100, 50), m_fixture->page->parentItem());
    item->setPos(pos);
    return item;
}

void TestFillColorTool::fillsByKind_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("filled");

    // The casts matter: QtTest wants each value to have exactly the type of its column, and an
    // enum value isn't an int to it.
    QTest::newRow("writing") << int(CustomItemTypeWriting) << true;
    QTest::newRow("path") << int(CustomItemTypePath) << true;
    QTest::newRow("brush line") << int(CustomItemTypeBrushLine) << true;
    QTest::newRow("polygon") << int(CustomItemTypePolygon) << true;
    QTest::newRow("ellipse") << int(CustomItemTypeEllipse) << true;
    QTest::newRow("solid figure") << int(CustomItemTypeSolidFigure) << true;
    QTest::newRow("arc") << int(CustomItemTypeArc) << true;
    QTest::newRow("mask") << int(CustomItemTypeMask) << true;
    // The last four kinds refuse the fill, and for them the test expects no new brush, no command
    // and no record.
    QTest::newRow("calligraphy") << int(CustomItemTypeChineseBrushLine) << false;
    QTest::newRow("line") << int(CustomItemTypeLine) << false;
    QTest::newRow("picture") << int(CustomItemTypePixmap) << false;
    QTest::newRow("text") << int(CustomItemTypeText) << false;
}

void TestFillColorTool::fillsByKind()
{
    QFETCH(int, type);
    QFETCH(bool, filled);

    KindItem *item = kindAt(type, {200, 200});
    // Items tell the page of every change; the fill's report carries the
    // new brush.
    QList<QColor> reported;
    // The lambda holds references to locals of this function, so the connection is kept and cut
    // right after the click; left in place, a later change would write to a dead list.
    const QMetaObject::Connection connection = connect(m_fixture->page, &WorkSpace::itemChanged, this,
                                                       [&](CustomAbstractItem *changed) {
                                                           if (changed == item)
                                                               reported << changed->brush().color();
                                                       });
    click({250, 220});
    disconnect(connection);

    // Comparing the equality with the flag tests both outcomes in one line: green where the kind
    // takes the fill, anything but green where it doesn't.
    QCOMPARE(item->brush() == QBrush(Qt::green), filled);
    QCOMPARE(item->brushFile() == QStringLiteral("green.png"), filled);
    QCOMPARE(m_fixture->stack.count(), filled ? 1 : 0);
    // Looks for green among the reports instead of counting them, as one fill may change more than
    // one property of the item.
    QCOMPARE(reported.contains(QColor(Qt::green)), filled);
    const QStringList expected = filled ? QStringList{QStringLiteral("fillColor %1 #00ff00").arg(ToolRecorder::name(item->id()))}
                                        : QStringList();
    QCOMPARE(m_log->log, expected);
    if (filled) {
        // What shows is the fill.
        QCOMPARE(renderPage(*m_fixture->page).pixelColor(250, 220), QColor(Qt::green));
    }
    // Posted events are delivered first, so a tool change queued by the click would show up here.
    // The fill tool has to stay chosen whether or not it filled.
    QCoreApplication::processEvents();
    QCOMPARE(UserAction::currentAction(), ActionFillColor);
}

void TestFillColorTool::lockedItemKeepsItsBrush()
{
    KindItem *item = kindAt(CustomItemTypeEllipse, {200, 200});
    // The lock is set directly on the item and not through a command, so the stack is still empty
    // and a count of 0 afterwards speaks for the click alone.
    item->lock(true);
    click({250, 220});
    QCOMPARE(item->brush(), QBrush(Qt::white));
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.isEmpty());
}

void TestFillColorTool::groupMembersOneByOne()
{
    QGraphicsItem *root = m_fixture->page->parentItem();
    auto *group = new CustomGroupItem(root);
    KindItem *ellipse = kindAt(CustomItemTypeEllipse, {100, 100});
    KindItem *mask = kindAt(CustomItemTypeMask, {250, 100});
    KindItem *text = kindAt(CustomItemTypeText, {400, 100});
    KindItem *lockedPolygon = kindAt(CustomItemTypePolygon, {100, 200});
    auto *inner = new CustomGroupItem(root);
    KindItem *innerArc = kindAt(CustomItemTypeArc, {250, 200});
    inner->addToGroup(innerArc);
    group->addToGroup(ellipse);
    group->addToGroup(mask);
    group->addToGroup(text);
    group->addToGroup(lockedPolygon);
    group->addToGroup(inner);
    // The five are ellipse, mask, text, polygon and the inner group; the arc is a child of the
    // inner group and isn't counted.
    QCOMPARE(group->childItems().size(), 5);
    // Locked only after joining, because a group refuses to add a locked item.
    lockedPolygon->lock(true);

    // A press on a member counts as a press on its group.
    click({150, 120});
    // Two of the five members take the fill. The text is refused for its kind, the polygon for its
    // lock, and the arc because the fill doesn't descend into the inner group.
    QCOMPARE(ellipse->brush(), QBrush(Qt::green));
    QCOMPARE(mask->brush(), QBrush(Qt::green));
    QCOMPARE(text->brush(), QBrush(Qt::white));
    QCOMPARE(lockedPolygon->brush(), QBrush(Qt::white));
    QCOMPARE(innerArc->brush(), QBrush(Qt::white));
    QCOMPARE(m_fixture->stack.count(), 2);
    // The records follow the order in which the members joined the group, ellipse before mask.
    QCOMPARE(m_log->log, (QStringList{QStringLiteral("fillColor %1 #00ff00").arg(ToolRecorder::name(ellipse->id())),
                                      QStringLiteral("fillColor %1 #00ff00").arg(ToolRecorder::name(mask->id()))}));
    // Each member has its own command, so one undo takes back the mask alone and the ellipse stays
    // green.
    m_fixture->stack.undo();
    QCOMPARE(mask->brush(), QBrush(Qt::white));
    QCOMPARE(ellipse->brush(), QBrush(Qt::green));
}

void TestFillColorTool::lockedGroupKeepsItsMembers()
{
    QGraphicsItem *root = m_fixture->page->parentItem();
    auto *group = new CustomGroupItem(root);
    KindItem *ellipse = kindAt(CustomItemTypeEllipse, {100, 100});
    KindItem *mask = kindAt(CustomItemTypeMask, {250, 100});
    group->addToGroup(ellipse);
    group->addToGroup(mask);
    // Both members are of kinds that take the fill, so it's the group's lock that has to stop it.
    group->lock(true);
    click({150, 120});
    QCOMPARE(ellipse->brush(), QBrush(Qt::white));
    QCOMPARE(mask->brush(), QBrush(Qt::white));
    QCOMPARE(m_fixture->stack.count(), 0);
}

void TestFillColorTool::onlyPressesFill()
{
    KindItem *item = kindAt(CustomItemTypeEllipse, {200, 200});
    // Pressed off the item, moved and let go over it: nothing.
    QWindow *window = m_view->windowHandle();
    // (100, 100) lies outside the item, which begins at (200, 200), while the move and the release
    // end inside it. A tool that filled on release would turn the item green.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(window, at({250, 220}));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({250, 220}));
    QCOMPARE(item->brush(), QBrush(Qt::white));
    QCOMPARE(m_fixture->stack.count(), 0);
}

void TestFillColorTool::undoRestoresBrushAndFile()
{
    KindItem *item = kindAt(CustomItemTypeEllipse, {200, 200});
    // Gives the item a file of its own, so undo has something other than an empty name to bring
    // back.
    item->setBrushFile(QStringLiteral("old.png"));
    click({250, 220});
    QCOMPARE(m_fixture->stack.count(), 1);
    // Makes sure that the undo and redo below run the fill command and not some other command the
    // click might have pushed.
    QVERIFY(dynamic_cast<const FillColorCommand *>(m_fixture->stack.command(0)));
    m_fixture->stack.undo();
    QCOMPARE(item->brush(), QBrush(Qt::white));
    QCOMPARE(item->brushFile(), QStringLiteral("old.png"));
    m_fixture->stack.redo();
    QCOMPARE(item->brush(), QBrush(Qt::green));
    QCOMPARE(item->brushFile(), QStringLiteral("green.png"));
}

// The test class is declared in a .cpp file, so its moc output has to be included after it for the
// program to link.
QTEST_MAIN(TestFillColorTool)
#include "tst_fillcolortool.moc"
