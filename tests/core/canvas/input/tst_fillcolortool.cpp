// The fill tool through a real View: which kinds take the fill, locked
// items, groups member by member with one command and one record each,
// tables cell by cell, presses only, and undo.
#include "canvas/page/view.h"
#include "canvas/page/workspace.h"
#include "commands/changetableshapecommand.h"
#include "commands/fillcolorcommand.h"
#include "content/table/customtableitem.h"
#include "content/table/customtablewidgetitem.h"
#include "content/table/spreadsheetitem.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "boardinput.h"
#include "pagefixture.h"
#include "state/globalpen.h"
#include "state/useraction.h"
#include "testitem.h"
#include "toolrecorder.h"

#include "content/customproxywidget.h"
#include <QGraphicsProxyWidget>
#include <QHeaderView>
#include <QtTest>

namespace {
// A test item that reports the kind it is given.
class KindItem : public TestItem
{
public:
    KindItem(int type, const QRectF &bounds, QGraphicsItem *parent)
        : TestItem(bounds, parent)
        , m_type(type)
    {
        // White is the baseline of the checks below: an item that was not filled is still white, a
        // filled one has the pen's green.
        setBrush(QBrush(Qt::white));
    }
    // One class can stand for every kind in the data table this way. The object stays a KindItem
    // whatever it reports, so the table tests use a real CustomTableItem instead.
    int type() const override { return m_type; }

private:
    int m_type;
};

// The centre of a cell in scene coordinates, from the grid's own layout.
QPointF cellCentre(CustomTableItem *table, int row, int column)
{
    // visualItemRect() answers in viewport coordinates. mapTo() shifts the point into the grid
    // widget, whose headers push the viewport right and down, and the proxy then maps it to the
    // scene. Without the middle step the point would be off by the size of the headers.
    CustomTableWidgetItem *grid = table->tableWidget();
    const QPoint inViewport = grid->visualItemRect(grid->item(row, column)).center();
    return table->proxy()->mapToScene(QPointF(grid->viewport()->mapTo(grid, inViewport)));
}

// The cells' background colours, row by row; invalid where none is set.
QList<QColor> cellColours(CustomTableItem *table)
{
    // Cell (r, c) lands at index r * columnCount + c, so (1, 2) of a 3 x 3 table is entry 5. The
    // expected lists below are built in the same order.
    QList<QColor> colours;
    CustomTableWidgetItem *grid = table->tableWidget();
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c)
            colours << grid->cell(r, c)->backgroundColor();
    }
    return colours;
}
} // namespace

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
    void tableFillsTheCellUnderThePointer_data();
    void tableFillsTheCellUnderThePointer();
    void tableOutsideTheCells_data();
    void tableOutsideTheCells();
    void lockedTableKeepsItsCells();
    void tableCellFillIsUndone();

private:
    // A 3 x 3 table whose grid covers (100, 100) to (460, 280).
    CustomTableItem *tableOnPage();
    void click(const QPointF &p);
    // A 100 x 50 item of the kind on the page at pos.
    KindItem *kindAt(int type, const QPointF &pos);
    QPoint at(const QPointF &p) const { return BoardInput::windowPoint(*m_view, p); }

    // Members are destroyed in reverse order of declaration, which would take the fixture first.
    // cleanup() resets both by hand so that the view goes before the page it shows.
    std::unique_ptr<View> m_view;
    std::unique_ptr<PageFixture> m_fixture;
    // Made anew by init() and handed to the page through setRecorder(). Treat it as valid only
    // between init() and cleanup().
    ToolRecorder *m_log = nullptr;
};

void TestFillColorTool::init()
{
    // The pen is global and outlives a test, and tableCellFillIsUndone() leaves it blue, so brush
    // and file are set again for each test.
    GlobalPen::setBrush(QBrush(Qt::green));
    GlobalPen::setBrushFile(QStringLiteral("green.png"));
    m_fixture = std::make_unique<PageFixture>();
    m_log = new ToolRecorder(m_fixture->page->id());
    m_fixture->page->setRecorder(m_log);
    m_view = std::make_unique<View>();
    // The view has to be shown before a test presses on it, because click() sends its events to
    // the native window behind windowHandle(). If this check fails, Qt Test does not run the test
    // function.
    QVERIFY(BoardInput::show(*m_view, m_fixture->page));
    BoardInput::choose(ActionFillColor);
}

void TestFillColorTool::cleanup()
{
    m_view.reset();
    m_fixture.reset();
    // The chosen tool is global state too and would otherwise carry over once the view and page
    // are gone.
    BoardInput::choose(ActionNone);
}

void TestFillColorTool::click(const QPointF &p)
{
    // The events go to the window and not straight to a handler, so they take Qt's normal delivery
    // path into the view. That is why at() has to give window coordinates.
    QWindow *window = m_view->windowHandle();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(p));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(p));
}

KindItem *TestFillColorTool::kindAt(int type, const QPointF &pos)
{
    // The bounds start at (0, 0), so pos is the top left corner: an item at (200, 200) covers x
    // 200 to 300 and y 200 to 250, and a press at (250, 220) hits it. The presses are scene
    // points, so the tests count on the parent item's coordinates matching the scene's.
    auto *item = new KindItem(type, QRectF(0, 0, 100, 50), m_fixture->page->parentItem());
    item->setPos(pos);
    return item;
}

void TestFillColorTool::fillsByKind_data()
{
    // The kinds are cast to int in the rows because Qt Test requires the data to have exactly the
    // type of its column, and QFETCH reads that same type.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("filled");

    QTest::newRow("writing") << int(CustomItemTypeWriting) << true;
    QTest::newRow("path") << int(CustomItemTypePath) << true;
    QTest::newRow("brush line") << int(CustomItemTypeBrushLine) << true;
    QTest::newRow("polygon") << int(CustomItemTypePolygon) << true;
    QTest::newRow("ellipse") << int(CustomItemTypeEllipse) << true;
    QTest::newRow("solid figure") << int(CustomItemTypeSolidFigure) << true;
    QTest::newRow("arc") << int(CustomItemTypeArc) << true;
    QTest::newRow("mask") << int(CustomItemTypeMask) << true;
    // From here on the kinds must come through unfilled. Calligraphy is one of them although the
    // brush line above takes the fill.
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
    // Connected before the press so that no report is missed. The lambda refers to the local list,
    // while the context object outlives this function, hence the explicit disconnect after the
    // press.
    const QMetaObject::Connection connection = connect(m_fixture->page, &WorkSpace::itemChanged, this,
                                                       [&](CustomAbstractItem *changed) {
                                                           // The signal is the page's and can concern another
                                                           // item, so only changes of the pressed one count.
                                                           if (changed == item)
                                                               reported << changed->brush().color();
                                                       });
    click({250, 220});
    disconnect(connection);

    // Comparing the result of == with the flag lets one line serve both outcomes: a kind that
    // takes no fill must not be green, must not have the file and must leave the stack empty.
    QCOMPARE(item->brush() == QBrush(Qt::green), filled);
    QCOMPARE(item->brushFile() == QStringLiteral("green.png"), filled);
    QCOMPARE(m_fixture->stack.count(), filled ? 1 : 0);
    QCOMPARE(reported.contains(QColor(Qt::green)), filled);
    const QStringList expected =
        filled ? QStringList{QStringLiteral("fillColor %1 #00ff00").arg(ToolRecorder::name(item->id()))}
               : QStringList();
    // The whole log is compared, so a second record for the same press would fail as surely as a
    // missing one.
    QCOMPARE(m_log->log, expected);
    if (filled) {
        // What shows is the fill.
        QCOMPARE(renderPage(*m_fixture->page).pixelColor(250, 220), QColor(Qt::green));
    }
    // Pending events run first, so that a queued change of tool would show up here. The fill tool
    // is expected to stay chosen after a press.
    QCoreApplication::processEvents();
    QCOMPARE(UserAction::currentAction(), ActionFillColor);
}

void TestFillColorTool::lockedItemKeepsItsBrush()
{
    KindItem *item = kindAt(CustomItemTypeEllipse, {200, 200});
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
    // Five are the direct members: ellipse, mask, text, polygon and the inner group. The arc is a
    // child of the inner group and is not counted.
    QCOMPARE(group->childItems().size(), 5);
    lockedPolygon->lock(true);

    // A press on a member counts as a press on its group.
    click({150, 120});
    // The press hits only the ellipse, which covers x 100 to 200 and y 100 to 150. The mask turns
    // green because it is in the same group.
    QCOMPARE(ellipse->brush(), QBrush(Qt::green));
    QCOMPARE(mask->brush(), QBrush(Qt::green));
    QCOMPARE(text->brush(), QBrush(Qt::white));
    QCOMPARE(lockedPolygon->brush(), QBrush(Qt::white));
    // An arc on its own takes the fill, as fillsByKind() shows, so it stays white here because it
    // sits in a nested group.
    QCOMPARE(innerArc->brush(), QBrush(Qt::white));
    QCOMPARE(m_fixture->stack.count(), 2);
    QCOMPARE(m_log->log, (QStringList{QStringLiteral("fillColor %1 #00ff00").arg(ToolRecorder::name(ellipse->id())),
                                      QStringLiteral("fillColor %1 #00ff00").arg(ToolRecorder::name(mask->id()))}));
    // Members are filled in the order they joined the group, each with its own command. One undo
    // therefore takes back the mask alone, and the ellipse would need a second.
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
    // The test locks only the group. Both members are of kinds that would otherwise be filled.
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
    // The item starts at (200, 200), so this press misses it, while the move and the release are
    // well inside.
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at({100, 100}));
    QTest::mouseMove(window, at({250, 220}));
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at({250, 220}));
    QCOMPARE(item->brush(), QBrush(Qt::white));
    QCOMPARE(m_fixture->stack.count(), 0);
}

void TestFillColorTool::undoRestoresBrushAndFile()
{
    KindItem *item = kindAt(CustomItemTypeEllipse, {200, 200});
    // A file of its own gives undo something to bring back that differs from both the pen's file
    // and an empty name.
    item->setBrushFile(QStringLiteral("old.png"));
    click({250, 220});
    QCOMPARE(m_fixture->stack.count(), 1);
    QVERIFY(dynamic_cast<const FillColorCommand *>(m_fixture->stack.command(0)));
    m_fixture->stack.undo();
    QCOMPARE(item->brush(), QBrush(Qt::white));
    QCOMPARE(item->brushFile(), QStringLiteral("old.png"));
    m_fixture->stack.redo();
    QCOMPARE(item->brush(), QBrush(Qt::green));
    QCOMPARE(item->brushFile(), QStringLiteral("green.png"));
}

CustomTableItem *TestFillColorTool::tableOnPage()
{
    // The grid's headers lie within this rectangle, so a cell is not simply 120 x 60. Tests get
    // their press points from cellCentre() instead of dividing the size.
    return CustomTableItem::createTable(3, 3, QRectF(100, 100, 360, 180), m_fixture->page->parentItem());
}

void TestFillColorTool::tableFillsTheCellUnderThePointer_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");

    QTest::newRow("top left") << 0 << 0;
    QTest::newRow("middle") << 1 << 1;
    QTest::newRow("bottom right") << 2 << 2;
    // The other rows have equal row and column numbers, so only this one would notice the two
    // being swapped.
    QTest::newRow("top right") << 0 << 2;
}

void TestFillColorTool::tableFillsTheCellUnderThePointer()
{
    QFETCH(int, row);
    QFETCH(int, column);

    CustomTableItem *table = tableOnPage();
    // Taken before the press, for the comparison with the neighbouring cell at the end.
    const QImage before = renderPage(*m_fixture->page);
    click(cellCentre(table, row, column));

    // The brush's colour at the table's cell alpha, in that cell only.
    QList<QColor> expected;
    // For row 0 and column 2 the filled index is 0 * 3 + 2 = 2. The other eight entries stay
    // invalid colours, meaning no background was set.
    for (int i = 0; i < 9; ++i)
        expected << (i == row * 3 + column ? QColor(0, 255, 0, CustomTableItem::CellColorAlpha) : QColor());
    QCOMPARE(cellColours(table), expected);
    // One undo step of the table's own; the table records no fill.
    QCOMPARE(m_fixture->stack.count(), 1);
    auto *command = dynamic_cast<const ChangeTableShapeCommand *>(m_fixture->stack.command(0));
    QVERIFY(command);
    QVERIFY(m_log->log.isEmpty());
    QVERIFY(table->brush() != QBrush(Qt::green));

    // What shows: the filled cell turned green, its neighbour did not change.
    const QImage after = renderPage(*m_fixture->page);
    const QPoint filled = cellCentre(table, row, column).toPoint();
    const QColor shown = after.pixelColor(filled);
    // The fill is translucent, so the pixel is not pure green. At alpha 150 over white, for
    // example, red and blue come to about 105 and green stays 255, which clears the margin of 60.
    QVERIFY2(shown.green() > shown.red() + 60 && shown.green() > shown.blue() + 60,
             qPrintable(shown.name(QColor::HexArgb)));
    // The neighbour is the cell below in the same column, wrapping from the last row to the first:
    // (2 + 1) % 3 = 0.
    const QPoint neighbour = cellCentre(table, (row + 1) % 3, column).toPoint();
    QCOMPARE(after.pixelColor(neighbour), before.pixelColor(neighbour));
    QCoreApplication::processEvents();
    QCOMPARE(UserAction::currentAction(), ActionFillColor);
}

void TestFillColorTool::tableOutsideTheCells_data()
{
    QTest::addColumn<QPointF>("point");

    // The frame band around the grid.
    QTest::newRow("left band") << QPointF(100 - CustomTableItem::FrameWidth / 2, 200);
    QTest::newRow("bottom band") << QPointF(300, 280 + CustomTableItem::FrameWidth / 2);
    // The grid's own headers.
    QTest::newRow("column header") << QPointF(300, 102);
    QTest::newRow("row header") << QPointF(102, 200);
}

void TestFillColorTool::tableOutsideTheCells()
{
    QFETCH(QPointF, point);

    CustomTableItem *table = tableOnPage();
    // The headers are where the test expects them.
    QVERIFY(table->tableWidget()->horizontalHeader()->height() > 4);
    // The header points lie 2 units inside the grid's edge, so a header larger than 4 is sure to
    // contain them.
    QVERIFY(table->tableWidget()->verticalHeader()->width() > 4);
    click(point);
    QCOMPARE(cellColours(table), QList<QColor>() << QColor() << QColor() << QColor() << QColor() << QColor() << QColor()
                                                 << QColor() << QColor() << QColor());
    QCOMPARE(m_fixture->stack.count(), 0);
    QVERIFY(m_log->log.isEmpty());
}

void TestFillColorTool::lockedTableKeepsItsCells()
{
    CustomTableItem *table = tableOnPage();
    table->lock(true);
    click(cellCentre(table, 1, 1));
    QVERIFY(!table->tableWidget()->cell(1, 1)->backgroundColor().isValid());
    QCOMPARE(m_fixture->stack.count(), 0);
}

void TestFillColorTool::tableCellFillIsUndone()
{
    CustomTableItem *table = tableOnPage();
    // Starting from a colour shows two things: the fill takes over the cell's own alpha of 150,
    // and undo has a real colour to restore.
    table->tableWidget()->cell(1, 0)->setBackground(QColor(255, 0, 0, 150));
    click(cellCentre(table, 1, 0));
    QCOMPARE(table->tableWidget()->cell(1, 0)->backgroundColor(), QColor(0, 255, 0, 150));
    // The pen changes between the two presses, so the redo of the first one below proves that the
    // command kept its own green and does not read the pen again.
    GlobalPen::setBrush(QBrush(Qt::blue));
    click(cellCentre(table, 0, 0));
    QCOMPARE(m_fixture->stack.count(), 2);
    m_fixture->stack.undo();
    // The cell had no colour before the press. Undo may leave it invalid or fully transparent, as
    // neither shows anything.
    QVERIFY(!table->tableWidget()->cell(0, 0)->backgroundColor().isValid()
            || table->tableWidget()->cell(0, 0)->backgroundColor().alpha() == 0);
    m_fixture->stack.undo();
    QCOMPARE(table->tableWidget()->cell(1, 0)->backgroundColor(), QColor(255, 0, 0, 150));
    m_fixture->stack.redo();
    QCOMPARE(table->tableWidget()->cell(1, 0)->backgroundColor(), QColor(0, 255, 0, 150));
    m_fixture->stack.redo();
    QCOMPARE(table->tableWidget()->cell(0, 0)->backgroundColor(), QColor(0, 0, 255, 150));
}

// The Q_OBJECT class is defined in this source file, so its moc output has to be included after
// the class.
QTEST_MAIN(TestFillColorTool)
#include "tst_fillcolortool.moc"
