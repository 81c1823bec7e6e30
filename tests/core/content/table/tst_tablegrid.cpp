// Over 800 lines: every case edits the grid of one table item on the same page fixture.
#include "content/table/tablemenu.h"
#include "canvas/page/workspace.h"
#include "commands/changetableshapecommand.h"
#include "commands/undocommandtype.h"
#include "content/table/customtablewidgetitem.h"
#include "content/table/spreadsheetdelegate.h"
#include "content/table/spreadsheetitem.h"
#include "content/table/tablegridowner.h"
#include "content/table/tablelineedit.h"
#include "content/table/tablespans.h"
#include "platform/coreplatform.h"
#include "pagefixture.h"
#include "testitem.h"

#include <QBuffer>
#include <QGraphicsView>
#include <QHeaderView>
#include <QPainter>
#include <QTextCursor>
#include <QtTest>
#include <memory>

// Drives the grid through its slots, mouse events on its viewport and the shared menu's signals,
// then compares cells, blocks, the owner's end point and the undo stack. A small page item hosts
// the grid and records what it is asked for. Edits act on the current cell or the selection, which
// therefore has to be set first. An owner on a page gets each change as a command on the fixture's
// stack; one without a page gets just the change. Blocks pass through the data tables as flat
// lists of four integers, hence the metatype.
Q_DECLARE_METATYPE(QList<int>)

// The cell grid of a table: row and column edits with their block shifts
// and undo, merge and split, the cell and block records, picture drags out
// of cells, the delegate and the shared menu.
class TestTableGrid : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    // Qt Test runs this before each data row, not just before each function, while initTestCase
    // runs once at the start.
    void init();
    void newGrid();
    void spanShifting_data();
    void spanShifting();
    void deleteColumnUndoRestoresCellsWidthAndBlocks();
    void deleteRowUndoAndRedo();
    void addColumnTakesTheCurrentPlace();
    void mergeTakesTheBoundingBox();
    void mergeRefusesOverlaps_data();
    void mergeRefusesOverlaps();
    void splitAndItsUndo();
    void withoutPageNoCommand();
    void sectionResizeMovesTheOwnerOnlyOnceDrawn();
    void cellRecordAndBlockOrder();
    void cellRecordsAreBounded_data();
    void cellRecordsAreBounded();
    void truncatedCellsFailCleanly();
    void cellCopy();
    void pictureDragOutOfACell();
    void pictureDragBringsTheDroppedItemBack();
    void commandsOwnTheirCellCopies();
    void delegateHighlight_data();
    void delegateHighlight();
    void delegatePaintsTheHighlight();
    void delegateStretchesThePicture();
    void clickInsideAnOpenEditorGoesToTheEditor();
    void rightClickKeepsTheDragSelectionAndWiresTheMenu();
    void sharedMenuFollowsTheLastGrid();
};

namespace {

// A board item hosting a grid the way the table item does, logging what the
// grid asks of it.
class GridOwner : public TestItem, public TableGridOwner
{
public:
    // The grid gets its labels and size before the owner counts as drawn, so the end point starts
    // out equal to the grid's size, 400 x 300.
    GridOwner(int rows, int columns, QGraphicsItem *parent = nullptr)
        : TestItem(QRectF(0, 0, 100, 50), parent)
        , grid(new CustomTableWidgetItem(rows, columns, this))
    {
        grid->setColumnLabels();
        grid->resize(400, 300);
        end = QPointF(400, 300);
        // From here on each resized row or column moves the end point, so a case that sets widths
        // must read the end point afterwards.
        drawEnd = true;
    }
    // The owner deletes the grid, so cells and grid pointers taken by a case are good only while
    // the owner lives.
    ~GridOwner() override { delete grid; }

    bool isDrawEnd() const override { return drawEnd; }
    QPointF endPos() const override { return end; }
    void setEndPos(const QPointF &pos) override { end = pos; }
    // Lays nothing out; the calls are only counted, for the case on section resizes.
    void setRect() override { ++layouts; }
    void setRow(int r) override { rows = r; }
    void setColumn(int c) override { columns = c; }
    // Null when the item is in no scene or in one that is not a page. This is what decides whether
    // an edit makes an undo command.
    WorkSpace *ownerPage() const override { return qobject_cast<WorkSpace *>(scene()); }
    CustomAbstractItem *tableItem() override { return this; }
    CustomTableWidgetItem *tableWidget() const override { return grid; }

    CustomTableWidgetItem *grid;
    QPointF end;
    bool drawEnd = false;
    int layouts = 0;
    // -1 means that the grid has not reported a count yet, which lets a case check that a column
    // edit says nothing about rows.
    int rows = -1;
    int columns = -1;
};

// All four edges are inclusive: (0, 0, 1, 2) covers two rows and three columns. The stream record
// uses another order and sizes instead of edges.
Span block(int top, int left, int bottom, int right)
{
    return TableSpans::block(top, left, bottom, right);
}

// Blocks as flat lists (top, left, bottom, right, ...) for table rows.
QList<int> flat(const QList<Span> &spans)
{
    // The list order is kept, so comparing flat lists also checks the order in which the grid
    // holds its blocks.
    QList<int> out;
    for (const Span &s : spans)
        out << s.top << s.left << s.bottom << s.right;
    return out;
}

QList<Span> blocks(const QList<int> &values)
{
    QList<Span> out;
    // Takes four numbers at a time; an incomplete group at the end is dropped.
    for (int i = 0; i + 3 < values.size(); i += 4)
        out << block(values.at(i), values.at(i + 1), values.at(i + 2), values.at(i + 3));
    return out;
}

QStringList columnLabels(const QTableWidget *grid)
{
    QStringList labels;
    // A column without a header item adds an empty label, so the result has one entry for each
    // column and positions can be compared.
    for (int c = 0; c < grid->columnCount(); ++c)
        labels << (grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString());
    return labels;
}

QStringList texts(const QList<SpreadSheetItem *> &cells)
{
    QStringList out;
    for (const SpreadSheetItem *cell : cells)
        out << cell->text();
    return out;
}

// Gives each cell a text that names its first place, letter for column and digit for row: row 2,
// column 1 gets "b2". After an edit the text tells where a cell came from.
void fillTexts(CustomTableWidgetItem *grid)
{
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            grid->cell(r, c)->setText(QStringLiteral("%1%2").arg(QChar('a' + c)).arg(r));
}

// One flat colour in a fixed format, because QImage equality compares size and format as well as
// pixels.
QImage picture(const QColor &color, const QSize &size = QSize(8, 6))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// Looks at the newest command by count, so it is found even after an undo. The cast is unchecked:
// call this only when the last push was a table shape command.
const ChangeTableShapeCommand *topCommand(const QUndoStack &stack)
{
    return static_cast<const ChangeTableShapeCommand *>(stack.command(stack.count() - 1));
}

// A move with the left button held, sent as the platform would.
void dragTo(QWidget *viewport, const QPoint &pos)
{
    QMouseEvent move(QEvent::MouseMove, pos, viewport->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
}

// The visual rectangle covers the whole block when the cell is the top-left one of a merge, so the
// centre then lies in the middle of the block.
QPoint cellCentre(QTableWidget *grid, int row, int column)
{
    return grid->visualItemRect(grid->item(row, column)).center();
}

// Counts the cells destroyed while it lives.
struct DestroyedCells
{
    // Static because a Qt message handler is a plain function without an object; so only one
    // counter may be alive at a time.
    static int count;
    static QtMessageHandler previous;
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // The whole message has to match, so the counts depend on the exact text a cell logs when
        // it is destroyed. Other messages go on to the handler that was there before.
        if (message == QLatin1String("Destroy SpreadSheetItem"))
            ++count;
        else if (previous)
            previous(type, context, message);
    }
    // The cells say so in the library's category, once it is turned on.
    DestroyedCells()
    {
        // The count is cleared and the handler is in place before the category is turned on, so no
        // message is missed or printed.
        count = 0;
        previous = qInstallMessageHandler(handler);
        QLoggingCategory::setFilterRules(QStringLiteral("core.debug=true"));
    }
    ~DestroyedCells()
    {
        // Undoes the constructor in reverse: first the rules, then the handler, so messages are
        // still caught while the rules change.
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previous);
    }
};
int DestroyedCells::count = 0;
QtMessageHandler DestroyedCells::previous = nullptr;

} // namespace

// The shared menu comes from the page's static tools. Later cases use it without a null check, and
// a failure here keeps them from running.
void TestTableGrid::initTestCase()
{
    WorkSpace::initializeStaticTool();
    QVERIFY(WorkSpace::tableMenu());
    TestItem::registerKind();
}

void TestTableGrid::init()
{
    // The cursor is shared by the whole process and one case below moves it; each case starts with
    // it in the same place.
    QCursor::setPos(QPoint(0, 0));
}

void TestTableGrid::newGrid()
{
    GridOwner owner(3, 2);
    CustomTableWidgetItem *grid = owner.grid;
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->columnCount(), 2);
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 2; ++c) {
            SpreadSheetItem *cell = grid->cell(r, c);
            QVERIFY(cell);
            QCOMPARE(cell->type(), int(QTableWidgetItem::Type));
            QVERIFY(cell->text().isEmpty());
            QVERIFY(cell->image().isNull());
            QVERIFY(!cell->droppedItem());
        }
    }
    QCOMPARE(columnLabels(grid), QStringList({QStringLiteral("A"), QStringLiteral("B")}));
    QVERIFY(!grid->verticalHeaderItem(0));
    // No row has a header item of its own, so the number is the model's default, which counts from
    // 1: row 2 shows 3.
    QCOMPARE(grid->model()->headerData(2, Qt::Vertical).toInt(), 3);
    QVERIFY(grid->spanList().isEmpty());
    QCOMPARE(grid->editTriggers(), QAbstractItemView::SelectedClicked);
    QCOMPARE(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(grid->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QVERIFY(qobject_cast<SpreadSheetDelegate *>(grid->itemDelegate()));
    QVERIFY(grid->hasMouseTracking());

    // Past "Z" the labels go on with the characters that follow.
    GridOwner wide(1, 28);
    // Labels are 'A' plus the column index: column 25 is 90, "Z", and the next two codes are 91
    // and 92, "[" and "\".
    QCOMPARE(columnLabels(wide.grid).mid(25),
             QStringList({QStringLiteral("Z"), QStringLiteral("["), QStringLiteral("\\")}));
}

// An edit at the index moves the edges of a block that lie behind it. Deleting inside a block
// shrinks it and deleting before it shifts it; adding follows the same scheme in the other
// direction.
void TestTableGrid::spanShifting_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("index");
    QTest::addColumn<QList<int>>("before");
    QTest::addColumn<QList<int>>("after");
    // Blocks are (top, left, bottom, right) on a 4 x 5 grid.
    QTest::newRow("delete column inside") << "deleteColumn" << 1 << QList<int>{0, 0, 1, 2} << QList<int>{0, 0, 1, 1};
    // The deleted column 1 lies left of the block, so both edges move: 2 to 3 becomes 1 to 2.
    QTest::newRow("delete column before") << "deleteColumn" << 1 << QList<int>{0, 2, 1, 3} << QList<int>{0, 1, 1, 2};
    QTest::newRow("delete column after") << "deleteColumn" << 3 << QList<int>{0, 0, 1, 1} << QList<int>{0, 0, 1, 1};
    // When a block loses its first column the left edge stays and only the right one drops: 2 to 3
    // becomes 2 to 2.
    QTest::newRow("delete column at left") << "deleteColumn" << 2 << QList<int>{1, 2, 2, 3} << QList<int>{1, 2, 2, 2};
    // The block runs out of columns and stays in the list with its right edge, 1, before its left
    // one, 2. The comparison with the view's spans skips such a block.
    QTest::newRow("delete only column of block")
        << "deleteColumn" << 2 << QList<int>{0, 2, 2, 2} << QList<int>{0, 2, 2, 1};
    QTest::newRow("add column inside") << "addColumn" << 1 << QList<int>{0, 0, 1, 2} << QList<int>{0, 0, 1, 3};
    // Inserting at a block's first column counts as before it: the block moves to 2 to 3 and does
    // not grow.
    QTest::newRow("add column at left") << "addColumn" << 1 << QList<int>{0, 1, 1, 2} << QList<int>{0, 2, 1, 3};
    QTest::newRow("add column after") << "addColumn" << 3 << QList<int>{0, 0, 1, 1} << QList<int>{0, 0, 1, 1};
    QTest::newRow("delete row inside") << "deleteRow" << 1 << QList<int>{0, 0, 2, 1} << QList<int>{0, 0, 1, 1};
    QTest::newRow("delete row before") << "deleteRow" << 0 << QList<int>{1, 1, 2, 2} << QList<int>{0, 1, 1, 2};
    QTest::newRow("delete row after") << "deleteRow" << 3 << QList<int>{0, 0, 1, 1} << QList<int>{0, 0, 1, 1};
    QTest::newRow("add row inside") << "addRow" << 1 << QList<int>{0, 0, 1, 1} << QList<int>{0, 0, 2, 1};
    QTest::newRow("add row at top") << "addRow" << 1 << QList<int>{1, 0, 2, 1} << QList<int>{2, 0, 3, 1};
    // One deletion treats each block by its own place: the first spans the column and shrinks, the
    // second lies behind it and shifts.
    QTest::newRow("two blocks") << "deleteColumn" << 1 << QList<int>{0, 0, 0, 2, 2, 2, 3, 3}
                                << QList<int>{0, 0, 0, 1, 2, 1, 3, 2};
}

void TestTableGrid::spanShifting()
{
    QFETCH(QString, edit);
    QFETCH(int, index);
    QFETCH(QList<int>, before);
    QFETCH(QList<int>, after);
    PageFixture fixture;
    auto *owner = new GridOwner(4, 5, fixture.page->parentItem());
    CustomTableWidgetItem *grid = owner->grid;
    fillTexts(grid);
    grid->restoreSpans(blocks(before));
    const bool column = edit.endsWith(QLatin1String("Column"));
    // Unusual sizes at the edited index show that a deletion takes away that section's own size
    // and not a default one.
    grid->setColumnWidth(index, 61);
    grid->setRowHeight(qMin(index, 3), 40);
    // Read only now, because the two resizes above have moved the end point already.
    const QPointF end = owner->end;
    const int size = column ? 61 : 40;
    // The slots act on the current cell.
    grid->setCurrentCell(column ? 0 : index, column ? index : 0);
    // Taken from the grid before the edit, for the comparison after the undo.
    const QList<Span> spansBefore = grid->spanList();
    if (edit == QLatin1String("deleteColumn"))
        grid->deleteColumn();
    else if (edit == QLatin1String("deleteRow"))
        grid->deleteRow();
    else if (edit == QLatin1String("addColumn"))
        grid->addColumn();
    else
        grid->addRow();
    QCOMPARE(flat(grid->spanList()), after);
    // The view's own spans agree with the list.
    for (const Span &s : grid->spanList()) {
        // An emptied block has no counterpart in the view: the formula would give a span of 0,
        // while the view reports at least 1.
        if (s.right < s.left || s.bottom < s.top)
            continue;
        QCOMPARE(grid->rowSpan(s.top, s.left), s.bottom - s.top + 1);
        QCOMPARE(grid->columnSpan(s.top, s.left), s.right - s.left + 1);
    }
    const bool added = edit.startsWith(QLatin1String("add"));
    // From 4 x 5 a column edit reports 6 or 4 columns and leaves the row count at -1; a row edit
    // reports 5 or 3 rows and leaves the columns alone.
    QCOMPARE(owner->columns, column ? (added ? 6 : 4) : -1);
    QCOMPARE(owner->rows, column ? -1 : (added ? 5 : 3));
    {
        const QPointF moved = owner->end - end;
        const int sign = added ? 1 : -1;
        // A new section comes with the header's default size; a deleted one takes its 61 or 40
        // with it.
        const int expected = added ? (column ? grid->horizontalHeader()->defaultSectionSize()
                                             : grid->verticalHeader()->defaultSectionSize())
                                   : size;
        QCOMPARE(moved, column ? QPointF(sign * expected, 0) : QPointF(0, sign * expected));
        // Undo puts the blocks back as they were.
        QCOMPARE(fixture.stack.count(), 1);
        fixture.stack.undo();
        QCOMPARE(flat(grid->spanList()), flat(spansBefore));
        QCOMPARE(owner->end, end);
        // The redo has to give the same blocks as the first run, although it starts from what the
        // undo restored.
        fixture.stack.redo();
        QCOMPARE(flat(grid->spanList()), after);
    }
    QCOMPARE(columnLabels(grid).size(), grid->columnCount());
    // Labels follow the number of columns, not the cells: 6 columns end with "F", 4 with "D", and
    // row edits keep "E".
    QCOMPARE(columnLabels(grid).last(), QString(QChar('A' + grid->columnCount() - 1)));
}

void TestTableGrid::deleteColumnUndoRestoresCellsWidthAndBlocks()
{
    PageFixture fixture;
    auto *owner = new GridOwner(3, 4, fixture.page->parentItem());
    CustomTableWidgetItem *grid = owner->grid;
    fillTexts(grid);
    // Each of the three cells in the doomed column carries a different property, so the undo is
    // tested for background, text colour and picture separately.
    grid->cell(0, 1)->setBackground(QColor(250, 100, 0, 150));
    grid->cell(1, 1)->setForeground(QColor(Qt::blue));
    grid->cell(2, 1)->setImage(picture(Qt::green));
    grid->setColumnWidth(1, 77);
    grid->restoreSpans({block(0, 0, 1, 2), block(2, 2, 2, 3)});
    // The width of 77 is already part of this end point, so the deletion has to take off exactly
    // 77.
    const QPointF end = owner->end;
    grid->setCurrentCell(1, 1);
    grid->deleteColumn();
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(owner->end, end - QPointF(77, 0));
    QCOMPARE(grid->cell(0, 1)->text(), QStringLiteral("c0"));
    // Deleting column 1 shrinks the first block from columns 0 to 2 to 0 to 1 and shifts the
    // second from 2 to 3 to 1 to 2.
    QCOMPARE(flat(grid->spanList()), QList<int>({0, 0, 1, 1, 2, 1, 2, 2}));
    QCOMPARE(fixture.stack.count(), 1);
    const ChangeTableShapeCommand *command = topCommand(fixture.stack);
    QCOMPARE(command->type(), int(UndoCommandTypeChangeTableShape));
    QCOMPARE(command->kind(), ChangeTableShapeTypeDeleteColumn);
    // The command lists the removed cells from top to bottom, which the undo needs to match them
    // to their rows.
    QCOMPARE(texts(command->deleteItems()), QStringList({"b0", "b1", "b2"}));

    fixture.stack.undo();
    QCOMPARE(grid->columnCount(), 4);
    QCOMPARE(owner->columns, 4);
    QCOMPARE(grid->cell(0, 1)->text(), QStringLiteral("b0"));
    QCOMPARE(grid->cell(0, 1)->backgroundColor(), QColor(250, 100, 0, 150));
    QCOMPARE(grid->cell(1, 1)->textColor(), QColor(Qt::blue));
    QCOMPARE(grid->cell(2, 1)->image(), picture(Qt::green));
    QCOMPARE(grid->columnWidth(1), 77);
    // The table grew back by the width it lost.
    QCOMPARE(owner->end, end);
    QCOMPARE(flat(grid->spanList()), QList<int>({0, 0, 1, 2, 2, 2, 2, 3}));
    // The view's span has to be restored along with the list: columns 0 to 2 make 3.
    QCOMPARE(grid->columnSpan(0, 0), 3);
    // The command keeps its own copies: the cells in the grid are new.
    QVERIFY(!command->deleteItems().contains(grid->cell(0, 1)));

    fixture.stack.redo();
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->cell(0, 1)->text(), QStringLiteral("c0"));
    QCOMPARE(owner->end, end - QPointF(77, 0));
    // A second undo works only if the first one left the command's own cells intact.
    fixture.stack.undo();
    QCOMPARE(grid->cell(2, 1)->image(), picture(Qt::green));
}

void TestTableGrid::deleteRowUndoAndRedo()
{
    PageFixture fixture;
    auto *owner = new GridOwner(3, 2, fixture.page->parentItem());
    CustomTableWidgetItem *grid = owner->grid;
    fillTexts(grid);
    grid->setRowHeight(1, 44);
    // The block spans all three rows of the first column, so deleting row 1 has to shrink it from
    // the inside.
    grid->restoreSpans({block(0, 0, 2, 0)});
    const QPointF end = owner->end;
    grid->setCurrentCell(1, 0);
    grid->deleteRow();
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(owner->rows, 2);
    QCOMPARE(owner->end, end - QPointF(0, 44));
    // The row below has moved up into the gap, bringing "b2" to row 1.
    QCOMPARE(grid->cell(1, 1)->text(), QStringLiteral("b2"));
    QCOMPARE(texts(topCommand(fixture.stack)->deleteItems()), QStringList({"a1", "b1"}));
    QVERIFY(!grid->pressedCell());
    fixture.stack.undo();
    QCOMPARE(grid->rowCount(), 3);
    QCOMPARE(grid->cell(1, 1)->text(), QStringLiteral("b1"));
    QCOMPARE(grid->rowHeight(1), 44);
    QCOMPARE(owner->end, end);
    // The block regains its last row, 2, together with the restored height and end point.
    QCOMPARE(flat(grid->spanList()), QList<int>({0, 0, 2, 0}));
    fixture.stack.redo();
    QCOMPARE(grid->rowCount(), 2);
}

void TestTableGrid::addColumnTakesTheCurrentPlace()
{
    PageFixture fixture;
    auto *owner = new GridOwner(2, 3, fixture.page->parentItem());
    CustomTableWidgetItem *grid = owner->grid;
    fillTexts(grid);
    grid->setCurrentCell(0, 1);
    // The new column takes index 1 and pushes the old one to the right: "b0" moves from column 1
    // to column 2.
    grid->addColumn();
    QCOMPARE(grid->columnCount(), 4);
    QVERIFY(grid->cell(0, 1)->text().isEmpty());
    QCOMPARE(grid->cell(0, 2)->text(), QStringLiteral("b0"));
    // Letters belong to places, so they are given out again and the moved column now reads "C".
    QCOMPARE(columnLabels(grid), QStringList({"A", "B", "C", "D"}));
    fixture.stack.undo();
    QCOMPARE(grid->columnCount(), 3);
    QCOMPARE(grid->cell(0, 1)->text(), QStringLiteral("b0"));
    QCOMPARE(columnLabels(grid), QStringList({"A", "B", "C"}));
    fixture.stack.redo();
    QCOMPARE(grid->columnCount(), 4);
    // The redo has to create cells as well, since a place without a cell would have no text to ask
    // for.
    QVERIFY(grid->cell(1, 1)->text().isEmpty());

    // No current cell: nothing happens.
    GridOwner lone(2, 2);
    lone.grid->setCurrentCell(-1, -1);
    lone.grid->addRow();
    lone.grid->deleteColumn();
    QCOMPARE(lone.grid->rowCount(), 2);
    QCOMPARE(lone.grid->columnCount(), 2);
}

void TestTableGrid::mergeTakesTheBoundingBox()
{
    PageFixture fixture;
    auto *owner = new GridOwner(4, 4, fixture.page->parentItem());
    CustomTableWidgetItem *grid = owner->grid;
    grid->setSelectionMode(QAbstractItemView::MultiSelection);
    // The two selected cells are the top-right and bottom-left corners, so the top-left cell of
    // the block, (1, 0), is not selected itself. Rows 1 to 3 and columns 0 to 2 give spans of 3 by
    // 3.
    grid->cell(1, 2)->setSelected(true);
    grid->cell(3, 0)->setSelected(true);
    grid->spanTable();
    QCOMPARE(flat(grid->spanList()), QList<int>({1, 0, 3, 2}));
    QCOMPARE(grid->rowSpan(1, 0), 3);
    QCOMPARE(grid->columnSpan(1, 0), 3);
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(topCommand(fixture.stack)->kind(), ChangeTableShapeTypeSpan);
    fixture.stack.undo();
    QVERIFY(grid->spanList().isEmpty());
    QCOMPARE(grid->rowSpan(1, 0), 1);
    fixture.stack.redo();
    // The redo has to set the view's span again, not just the list entry.
    QCOMPARE(grid->rowSpan(1, 0), 3);

    // A single cell, or none, is no block and makes no command.
    grid->clearSelection();
    grid->spanTable();
    grid->cell(0, 3)->setSelected(true);
    grid->spanTable();
    // Still the one command from the first merge: neither attempt has pushed anything.
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(grid->spanList().size(), 1);
}

void TestTableGrid::mergeRefusesOverlaps_data()
{
    QTest::addColumn<QList<int>>("existing");
    // Only the two opposite corners of this box get selected; the grid works out the rest.
    QTest::addColumn<QList<int>>("selection");
    QTest::addColumn<bool>("merged");
    // The view alone would accept these: its test looks at the top-left cell.
    QTest::newRow("covers an existing block") << QList<int>{1, 1, 2, 2} << QList<int>{0, 0, 3, 3} << false;
    // The two boxes share just the cell (2, 2), and a single shared cell is enough to refuse.
    QTest::newRow("crosses its corner") << QList<int>{1, 1, 2, 2} << QList<int>{2, 2, 3, 3} << false;
    QTest::newRow("same top-left") << QList<int>{0, 0, 1, 1} << QList<int>{0, 0, 2, 2} << false;
    QTest::newRow("starts inside") << QList<int>{0, 0, 2, 2} << QList<int>{1, 1, 3, 3} << false;
    // Columns 0 to 1 and 2 to 3 touch without sharing a cell, so the merge goes ahead.
    QTest::newRow("beside it") << QList<int>{0, 0, 1, 1} << QList<int>{0, 2, 1, 3} << true;
}

void TestTableGrid::mergeRefusesOverlaps()
{
    QFETCH(QList<int>, existing);
    QFETCH(QList<int>, selection);
    QFETCH(bool, merged);
    PageFixture fixture;
    auto *owner = new GridOwner(4, 4, fixture.page->parentItem());
    CustomTableWidgetItem *grid = owner->grid;
    grid->restoreSpans(blocks(existing));
    grid->setSelectionMode(QAbstractItemView::MultiSelection);
    grid->cell(selection.at(0), selection.at(1))->setSelected(true);
    grid->cell(selection.at(2), selection.at(3))->setSelected(true);
    grid->spanTable();
    QCOMPARE(fixture.stack.count(), merged ? 1 : 0);
    // A new block goes to the end of the list; a refused one leaves both the list and the stack as
    // they were.
    QCOMPARE(flat(grid->spanList()), merged ? existing + selection : existing);
}

void TestTableGrid::splitAndItsUndo()
{
    PageFixture fixture;
    auto *owner = new GridOwner(3, 3, fixture.page->parentItem());
    CustomTableWidgetItem *grid = owner->grid;
    grid->restoreSpans({block(0, 0, 1, 1), block(2, 1, 2, 2)});
    // Not the top-left cell of a block: nothing.
    grid->setCurrentCell(1, 1);
    // Cell (1, 1) is covered by the first block but is not its top-left cell, so the split has
    // nothing to act on.
    grid->cancleSpan();
    QCOMPARE(fixture.stack.count(), 0);
    QCOMPARE(grid->spanList().size(), 2);
    grid->setCurrentCell(0, 0);
    grid->cancleSpan();
    QCOMPARE(flat(grid->spanList()), QList<int>({2, 1, 2, 2}));
    QCOMPARE(grid->rowSpan(0, 0), 1);
    // The other block keeps its span; a split touches only the block at the current cell.
    QCOMPARE(grid->columnSpan(2, 1), 2);
    QCOMPARE(topCommand(fixture.stack)->kind(), ChangeTableShapeTypeCancelSpan);
    fixture.stack.undo();
    QCOMPARE(grid->rowSpan(0, 0), 2);
    // The undo appends the block again, so it comes back behind the other one and not at its old
    // first place.
    QCOMPARE(flat(grid->spanList()), QList<int>({2, 1, 2, 2, 0, 0, 1, 1}));
}

void TestTableGrid::withoutPageNoCommand()
{
    // An owner on no page: the change is made, nothing is pushed, and the
    // copies of removed cells are not left behind.
    DestroyedCells destroyed;
    // The owner is in no scene, so it has no page. It is declared after the counter and dies
    // before it; the cells left in the grid go only after the count has been read.
    GridOwner owner(2, 3);
    fillTexts(owner.grid);
    owner.grid->setCurrentCell(0, 2);
    owner.grid->deleteColumn();
    QCOMPARE(owner.grid->columnCount(), 2);
    // Two removed cells and their two copies.
    QCOMPARE(destroyed.count, 4);
}

void TestTableGrid::sectionResizeMovesTheOwnerOnlyOnceDrawn()
{
    GridOwner owner(2, 2);
    owner.drawEnd = false;
    const QPointF end = owner.end;
    // While the owner is not drawn yet, size changes must leave the end point alone; 30 and 5
    // would show up in it otherwise.
    owner.grid->setColumnWidth(0, owner.grid->columnWidth(0) + 30);
    owner.grid->setRowHeight(1, owner.grid->rowHeight(1) + 5);
    QCOMPARE(owner.end, end);
    owner.drawEnd = true;
    // Read here because earlier calls may have counted too; only the two resizes that follow are
    // of interest.
    const int layouts = owner.layouts;
    owner.grid->setColumnWidth(1, owner.grid->columnWidth(1) - 10);
    owner.grid->setRowHeight(0, owner.grid->rowHeight(0) + 12);
    // A column changes x and a row changes y, each by the difference in size: -10 and +12.
    QCOMPARE(owner.end, end + QPointF(-10, 12));
    // One layout call for each resized section.
    QCOMPARE(owner.layouts, layouts + 2);
}

// Reads the record by hand, field by field, before the real reader gets it, so a change of the
// format fails here even when writer and reader still agree with each other.
void TestTableGrid::cellRecordAndBlockOrder()
{
    GridOwner owner(2, 2);
    CustomTableWidgetItem *grid = owner.grid;
    grid->cell(0, 0)->setText(QStringLiteral("x"));
    grid->cell(0, 1)->setBackground(QColor(1, 2, 3, 4));
    grid->cell(1, 0)->setForeground(QColor(5, 6, 7));
    grid->cell(1, 1)->setImage(picture(Qt::red));
    grid->setSelectionMode(QAbstractItemView::MultiSelection);
    grid->cell(0, 0)->setSelected(true);
    grid->cell(1, 1)->setSelected(true);
    grid->spanTable();
    QByteArray bytes;
    {
        // The stream lives in its own scope, so writing is finished before the bytes are looked
        // at.
        auto s = makeCoreStream(&bytes, QIODevice::WriteOnly);
        writeTableCells(*s, grid);
    }
    auto s = makeCoreStream(&bytes, QIODevice::ReadOnly);
    // Cells row by row: text, picture, background flag [+colour], text
    // colour flag [+colour].
    struct Walk
    {
        QString text;
        bool picture;
        bool hasBg;
        QColor bg;
        bool hasFg;
        QColor fg;
    };
    const QList<Walk> expected = {{"x", false, false, {}, false, {}},
                                  {"", false, true, QColor(1, 2, 3, 4), false, {}},
                                  {"", false, false, {}, true, QColor(5, 6, 7)},
                                  {"", true, false, {}, false, {}}};
    for (const Walk &w : expected) {
        QString text;
        QImage image;
        bool hasBg = false, hasFg = false;
        *s >> text >> image >> hasBg;
        QCOMPARE(text, w.text);
        QCOMPARE(!image.isNull(), w.picture);
        QCOMPARE(hasBg, w.hasBg);
        // The colour is there only after a true flag; reading one without it would shift all
        // fields that follow.
        if (hasBg) {
            QColor c;
            *s >> c;
            QCOMPARE(c, w.bg);
        }
        *s >> hasFg;
        QCOMPARE(hasFg, w.hasFg);
        if (hasFg) {
            QColor c;
            *s >> c;
            QCOMPARE(c, w.fg);
        }
    }
    // The block as top, left, columns, rows, in raw bytes.
    const QByteArray tail = bytes.right(4 + 16);
    // clang-format off
    QCOMPARE(tail.toHex(), QByteArray("00000001" "00000000" "00000000" "00000002" "00000002"));
    // clang-format on
    // A null cell picture is the marker 0 alone: the first cell is its
    // text (4 + 2 bytes), marker 0 and two false flags.
    // clang-format off
    QCOMPARE(bytes.left(12).toHex(), QByteArray("00000002" "0078" "00000000" "00" "00"));
    // clang-format on

    GridOwner back(2, 2);
    auto in = makeCoreStream(&bytes, QIODevice::ReadOnly);
    // The record holds no row or column count. The reader takes both from the grid, which must
    // therefore have the right size beforehand.
    QVERIFY(readTableCells(*in, back.grid));
    // Nothing may be left over, or data stored behind a table would be read from the wrong place.
    QVERIFY(in->atEnd());
    // Stored as 2 columns and 2 rows from (0, 0), the block comes back with its inclusive edges, 1
    // and 1.
    QCOMPARE(flat(back.grid->spanList()), QList<int>({0, 0, 1, 1}));
    QCOMPARE(back.grid->rowSpan(0, 0), 2);
    QCOMPARE(back.grid->cell(0, 0)->text(), QStringLiteral("x"));
    QCOMPARE(back.grid->cell(0, 1)->backgroundColor(), QColor(1, 2, 3, 4));
    // A colour that was not set stays invalid after reading and does not turn into some default.
    QVERIFY(!back.grid->cell(0, 0)->backgroundColor().isValid());
    QCOMPARE(back.grid->cell(1, 0)->textColor(), QColor(5, 6, 7));
    QCOMPARE(back.grid->cell(1, 1)->image(), picture(Qt::red));
    QVERIFY(!back.grid->cell(1, 1)->droppedItem());
}

// An empty cell takes ten bytes: a null text, the picture marker 0 and two false flags. The first
// row has three of them for four cells, so the fourth runs out of bytes. The block outside the
// grid starts at (1, 1) with 2 columns and would end at column 2, where the last one is 1.
void TestTableGrid::cellRecordsAreBounded_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    // clang-format off
    const QByteArray emptyCell = QByteArray::fromHex("ffffffff" "00000000" "00" "00");
    // clang-format on
    QTest::newRow("more cells than bytes") << emptyCell.repeated(3) + QByteArray(4, 0) << 2 << 2;
    // Announces 2147483647 blocks with no byte behind them; the count must not be trusted for a
    // loop or an allocation.
    QTest::newRow("huge block count") << emptyCell + QByteArray::fromHex("7fffffff") << 1 << 1;
    // Read as a signed number the count is -1.
    QTest::newRow("negative block count") << emptyCell + QByteArray::fromHex("ffffffff") << 1 << 1;
    // clang-format off
    QTest::newRow("block outside the grid")
        << emptyCell.repeated(4) + QByteArray::fromHex("00000001" "00000001" "00000001" "00000002" "00000001")
        << 2 << 2;
    // The third number of a block is its column count, here -1.
    QTest::newRow("block with negative size")
        << emptyCell.repeated(4) + QByteArray::fromHex("00000001" "00000000" "00000000" "ffffffff" "00000001")
        << 2 << 2;
    // Top 2147483647 plus 1 row no longer fits an int, so a bounds check that simply adds the two
    // would go wrong.
    QTest::newRow("block overflowing int")
        << emptyCell.repeated(4) + QByteArray::fromHex("00000001" "7fffffff" "00000000" "7fffffff" "00000001")
        << 2 << 2;
    // clang-format on
}

void TestTableGrid::cellRecordsAreBounded()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(int, columns);
    GridOwner owner(rows, columns);
    // A mark in the first cell: most records begin with a valid empty cell, which would wipe it
    // out if cells were applied while reading.
    owner.grid->cell(0, 0)->setText(QStringLiteral("kept"));
    auto s = makeCoreStream(&bytes, QIODevice::ReadOnly);
    QVERIFY(!readTableCells(*s, owner.grid));
    // The stream is marked as failed too, so that a caller reading on from it can notice.
    QVERIFY(s->status() != QDataStream::Ok);
    // Nothing of a bad record reached the grid.
    QCOMPARE(owner.grid->cell(0, 0)->text(), QStringLiteral("kept"));
    QVERIFY(owner.grid->spanList().isEmpty());
}

void TestTableGrid::truncatedCellsFailCleanly()
{
    GridOwner owner(2, 2);
    fillTexts(owner.grid);
    owner.grid->cell(1, 1)->setBackground(Qt::yellow);
    // With a colour and a block in the record, the cuts also land inside those fields and not only
    // in texts.
    owner.grid->restoreSpans({block(0, 0, 0, 1)});
    QByteArray whole;
    {
        auto s = makeCoreStream(&whole, QIODevice::WriteOnly);
        writeTableCells(*s, owner.grid);
    }
    // Tries each length short of the whole record, from no bytes at all to one byte missing.
    for (int size = 0; size < whole.size(); ++size) {
        GridOwner back(2, 2);
        QByteArray part = whole.left(size);
        auto s = makeCoreStream(&part, QIODevice::ReadOnly);
        QVERIFY2(!readTableCells(*s, back.grid), qPrintable(QString::number(size)));
        // The longer parts contain the first cell, "a0", complete; it must stay out of the grid
        // all the same.
        QCOMPARE(back.grid->cell(0, 0)->text(), QString());
    }
    // A picture cut short.
    owner.grid->cell(1, 0)->setImage(picture(Qt::blue));
    QByteArray withPicture;
    {
        auto s = makeCoreStream(&withPicture, QIODevice::WriteOnly);
        writeTableCells(*s, owner.grid);
    }
    GridOwner back(2, 2);
    QByteArray part = withPicture.left(withPicture.size() - 40);
    auto s = makeCoreStream(&part, QIODevice::ReadOnly);
    QVERIFY(!readTableCells(*s, back.grid));
}

void TestTableGrid::cellCopy()
{
    PageFixture fixture;
    auto *item = new TestItem(QRectF(0, 0, 30, 20), fixture.page->parentItem());
    SpreadSheetItem cell;
    cell.setText(QStringLiteral("t"));
    cell.setForeground(QColor(Qt::red));
    cell.setBackground(QColor(0, 255, 0, 150));
    cell.setFont(QFont(QStringLiteral("Serif"), 31));
    cell.setTextAlignment(Qt::AlignRight);
    cell.setImage(picture(Qt::blue));
    cell.setDroppedItem(item);
    // The cell keeps the item's id as text beside the pointer, and both have to change together.
    QCOMPARE(cell.droppedItemId(), item->id().toString());
    SpreadSheetItem copy(cell);
    QCOMPARE(copy.text(), QStringLiteral("t"));
    QCOMPARE(copy.textColor(), QColor(Qt::red));
    QCOMPARE(copy.backgroundColor(), QColor(0, 255, 0, 150));
    QCOMPARE(copy.image(), picture(Qt::blue));
    // Font and alignment are not copied.
    QVERIFY(copy.font().pointSize() != 31);
    // An invalid value means that the role was never set, so the copy falls back to the default
    // alignment.
    QVERIFY(!copy.data(Qt::TextAlignmentRole).isValid());
    // The dropped item is copied, with a new id and handles.
    QVERIFY(copy.droppedItem());
    QVERIFY(copy.droppedItem() != item);
    QVERIFY(copy.droppedItem()->id() != item->id());
    QVERIFY(copy.droppedItem()->toolItemInstalled());
    // The copy's id text must belong to its new item and not be carried over from the source cell.
    QCOMPARE(copy.droppedItemId(), copy.droppedItem()->id().toString());
    // The copied item is deleted by hand here; the cell is not asked to do it.
    delete copy.droppedItem();

    SpreadSheetItem plain;
    SpreadSheetItem plainCopy(plain);
    // Unset colours stay unset in a copy. Copying them as real colours would give plain cells a
    // background.
    QVERIFY(!plainCopy.textColor().isValid());
    QVERIFY(!plainCopy.backgroundColor().isValid());
    QVERIFY(!plainCopy.droppedItem());
    QVERIFY(plainCopy.droppedItemId().isEmpty());
    plain.setDroppedItem(item);
    // Taking the item away has to clear the id text as well.
    plain.setDroppedItem(nullptr);
    QVERIFY(plain.droppedItemId().isEmpty());
}

void TestTableGrid::pictureDragOutOfACell()
{
    PageFixture fixture;
    auto *owner = new GridOwner(2, 2, fixture.page->parentItem());
    CustomTableWidgetItem *grid = owner->grid;
    // The grid is shown as a window of its own, so that its viewport is laid out and cell
    // positions are real.
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    grid->cell(0, 1)->setImage(picture(Qt::magenta));
    const QPoint from = cellCentre(grid, 0, 1);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    // The press remembers the cell; the drag and the release take the picture from it, wherever
    // the mouse is by then.
    QCOMPARE(grid->pressedCell(), grid->cell(0, 1));
    // A drag begins only once the mouse has gone Qt's start distance, so the move goes 5 pixels
    // further.
    dragTo(grid->viewport(), from + QPoint(QApplication::startDragDistance() + 5, 0));
    QVERIFY(grid->isDraggingPicture());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                        from + QPoint(QApplication::startDragDistance() + 5, 0));
    QVERIFY(!grid->isDraggingPicture());
    // A cell without a dropped item just loses its picture.
    QVERIFY(grid->cell(0, 1)->image().isNull());
    // The whole gesture is one undo step.
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(topCommand(fixture.stack)->kind(), ChangeTableShapeTypeTakePicture);
    fixture.stack.undo();
    QCOMPARE(grid->cell(0, 1)->image(), picture(Qt::magenta));
    fixture.stack.redo();
    QVERIFY(grid->cell(0, 1)->image().isNull());

    // A short move is no drag, and a cell without a picture never drags.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, 1, 0));
    dragTo(grid->viewport(), cellCentre(grid, 1, 0) + QPoint(2, 0));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, 1, 0) + QPoint(2, 0));
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, 0, 0));
    // 30 pixels is well beyond Qt's usual start distance, so here it is the missing picture that
    // prevents the drag.
    dragTo(grid->viewport(), cellCentre(grid, 0, 0) + QPoint(30, 0));
    QVERIFY(!grid->isDraggingPicture());
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, 0, 0) + QPoint(30, 0));
    // Neither gesture has pushed a command; the one on the stack is the picture taken before.
    QCOMPARE(fixture.stack.count(), 1);
}

void TestTableGrid::pictureDragBringsTheDroppedItemBack()
{
    PageFixture fixture;
    QGraphicsView view(fixture.page);
    view.resize(800, 600);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    auto *owner = new GridOwner(2, 2, fixture.page->parentItem());
    CustomTableWidgetItem *grid = owner->grid;
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    auto *dropped = new TestItem(QRectF(0, 0, 40, 20), fixture.page->parentItem());
    dropped->setPos(10, 10);
    // Puts the item in the state the drag has to end: off the page and, with the next line, not
    // selectable.
    fixture.page->removeCustomItem(dropped);
    dropped->setFlag(QGraphicsItem::ItemIsSelectable, false);
    grid->cell(1, 1)->setImage(picture(Qt::cyan));
    grid->cell(1, 1)->setDroppedItem(dropped);

    // The item lands centred under the cursor.
    const QPoint scenePoint(300, 200);
    // The drop place is read from the real cursor, while the mouse events below go to the grid in
    // its own window. So the cursor is placed over the page's view by hand.
    QCursor::setPos(view.viewport()->mapToGlobal(view.mapFromScene(scenePoint)));
    const QPoint from = cellCentre(grid, 1, 1);
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    dragTo(grid->viewport(), from + QPoint(20, 0));
    // During the drag the page's own view shows the copy cursor, and the release puts the arrow
    // back.
    QCOMPARE(view.viewport()->cursor().shape(), Qt::DragCopyCursor);
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(20, 0));
    QCOMPARE(view.viewport()->cursor().shape(), Qt::ArrowCursor);
    QVERIFY(dropped->isVisible());
    QVERIFY(dropped->flags() & QGraphicsItem::ItemIsSelectable);
    // Worked out from the cursor again and not taken from scenePoint, since mapping to whole
    // pixels and back may round.
    const QPointF underCursor = view.mapToScene(view.mapFromGlobal(QCursor::pos()));
    QCOMPARE(dropped->sceneBoundingRect().center(), underCursor);
    QVERIFY(!grid->cell(1, 1)->droppedItem());
    QVERIFY(grid->cell(1, 1)->droppedItemId().isEmpty());

    const QPointF placed = dropped->pos();
    // The item is moved after the drop without a command, to see which position the redo will use.
    dropped->setPos(placed + QPointF(7, 7));
    fixture.stack.undo();
    QVERIFY(!dropped->isVisible());
    // The cell gets the very same item back, not a copy as with deleted cells.
    QCOMPARE(grid->cell(1, 1)->droppedItem(), dropped);
    QCOMPARE(grid->cell(1, 1)->image(), picture(Qt::cyan));
    fixture.stack.redo();
    QVERIFY(dropped->isVisible());
    // The redo puts the item where it stood when the undo took it, 7 further each way, and not at
    // the first drop place.
    QCOMPARE(dropped->pos(), placed + QPointF(7, 7));
    QVERIFY(!grid->cell(1, 1)->droppedItem());
}

// Follows each cell copy by counting destructions, so both a leak and a double deletion would
// change a total: 3 after the deletion, 3 after the undo, 9 after the redo, 12 once the command is
// gone.
void TestTableGrid::commandsOwnTheirCellCopies()
{
    DestroyedCells destroyed;
    {
        PageFixture fixture;
        auto *owner = new GridOwner(3, 2, fixture.page->parentItem());
        owner->grid->setCurrentCell(0, 1);
        owner->grid->deleteColumn();
        // The three removed cells went with their column; the command holds
        // three copies.
        QCOMPARE(destroyed.count, 3);
        fixture.stack.undo();
        // Undo puts copies of the copies into the grid.
        QCOMPARE(destroyed.count, 3);
        fixture.stack.redo();
        // Redo removes the column again: its cells and the copies made of
        // them go, the command's copies stay.
        QCOMPARE(destroyed.count, 9);
        // Clearing the stack deletes the command, and with it the last three copies: 9 + 3 = 12.
        fixture.stack.clear();
        QCOMPARE(destroyed.count, 12);
        // A deleted graphics item leaves its parent and scene by itself, so the page does not
        // delete it a second time.
        delete owner;
    }
}

void TestTableGrid::delegateHighlight_data()
{
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("highlight");
    // Each colour channel gains 20 and stops at 255, while alpha is kept: 250 gives 255, 100 gives
    // 120, 0 gives 20 and 150 stays.
    QTest::newRow("coloured cell") << QColor(250, 100, 0, 150) << QColor(255, 120, 20, 150);
    QTest::newRow("white capped") << QColor(255, 255, 240) << QColor(255, 255, 255);
    // An invalid colour has nothing to brighten, so a fixed translucent blue is used.
    QTest::newRow("no colour") << QColor() << QColor(32, 141, 232, 50);
}

void TestTableGrid::delegateHighlight()
{
    QFETCH(QColor, background);
    QFETCH(QColor, highlight);
    QCOMPARE(SpreadSheetDelegate::highlightColor(background), highlight);
}

void TestTableGrid::delegatePaintsTheHighlight()
{
    GridOwner owner(1, 2);
    CustomTableWidgetItem *grid = owner.grid;
    grid->cell(0, 0)->setBackground(QColor(100, 50, 200));
    // Paints one cell straight through the delegate onto a white image and returns the middle
    // pixel, so no window is needed. White plays the part of the page.
    auto paintCell = [grid](int column, bool selected) {
        QStyleOptionViewItem option;
        option.initFrom(grid);
        option.rect = QRect(0, 0, 40, 20);
        // As the table view sets it for its cells.
        option.showDecorationSelected = true;
        if (selected)
            option.state |= QStyle::State_Selected;
        QImage image(40, 20, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        grid->itemDelegate()->paint(&painter, option, grid->model()->index(0, column));
        painter.end();
        return image.pixelColor(20, 10);
    };
    QCOMPARE(paintCell(0, false), QColor(100, 50, 200));
    // The cell's own colour plus 20 in each channel.
    QCOMPARE(paintCell(0, true), QColor(120, 70, 220));
    // Without a background the translucent blue shows over the page.
    const QColor plain = paintCell(1, true);
    QVERIFY(plain != QColor(Qt::white));
    // At alpha 50 the blue (32, 141, 232) over white gives roughly (211, 233, 250). Only the order
    // of the channels is checked, as rounding may differ.
    QVERIFY(plain.blue() > plain.green() && plain.green() > plain.red());
    QCOMPARE(paintCell(1, false), QColor(Qt::white));
}

void TestTableGrid::delegateStretchesThePicture()
{
    GridOwner owner(1, 2);
    CustomTableWidgetItem *grid = owner.grid;
    grid->cell(0, 0)->setText(QStringLiteral("WWWWWWWW"));
    // A picture of two pixels makes stretching easy to see: in a cell 60 wide each of them covers
    // about 30.
    QImage two(2, 1, QImage::Format_ARGB32);
    two.setPixelColor(0, 0, Qt::red);
    two.setPixelColor(1, 0, Qt::blue);
    grid->cell(0, 0)->setImage(two);
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.rect = QRect(10, 5, 60, 30);
    QImage image(80, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        grid->itemDelegate()->paint(&painter, option, grid->model()->index(0, 0));
    }
    // Over the whole cell and over the text, left half red, right half blue.
    QCOMPARE(image.pixelColor(12, 7), QColor(Qt::red));
    QCOMPARE(image.pixelColor(67, 32), QColor(Qt::blue));
    // x 5 lies left of the cell, which starts at 10, so the picture must not spill out.
    QCOMPARE(image.pixelColor(5, 20), QColor(Qt::white));

    // A place without a cell draws nothing.
    delete grid->takeItem(0, 1);
    QImage none(80, 40, QImage::Format_ARGB32);
    none.fill(Qt::white);
    {
        QPainter painter(&none);
        // Even the highlight of a selected cell must not be painted where no cell exists.
        option.state |= QStyle::State_Selected;
        grid->itemDelegate()->paint(&painter, option, grid->model()->index(0, 1));
    }
    QCOMPARE(none.pixelColor(40, 20), QColor(Qt::white));
}

void TestTableGrid::clickInsideAnOpenEditorGoesToTheEditor()
{
    GridOwner owner(2, 2);
    CustomTableWidgetItem *grid = owner.grid;
    grid->resize(400, 200);
    // The cell is made roomy, so that the click below falls inside both the cell and its editor.
    grid->setColumnWidth(0, 200);
    grid->setRowHeight(0, 60);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    grid->cell(0, 0)->setText(QStringLiteral("abcdefgh"));
    grid->setCurrentCell(0, 0);
    grid->editItem(grid->cell(0, 0));
    TableLineEdit *editor = grid->findEditor();
    QVERIFY(editor);
    QCOMPARE(editor->objectName(), QStringLiteral("editor"));
    QCOMPARE(editor->toPlainText(), QStringLiteral("abcdefgh"));
    QCOMPARE(editor->font(), grid->font());
    // The text cursor is sent to the end first; otherwise finding it at 0 after the click would
    // prove nothing.
    QTextCursor cursor = editor->textCursor();
    cursor.movePosition(QTextCursor::End);
    editor->setTextCursor(cursor);
    // A press at the left end of the text line puts the text cursor at the
    // start.
    const QPoint inside = editor->geometry().topLeft() + QPoint(6, 10);
    // The click goes to the grid's viewport and not to the editor, so the grid itself has to pass
    // it on.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, inside);
    QCOMPARE(grid->openEditor(), editor);
    QCOMPARE(editor->textCursor().position(), 0);
    // A forwarded click must not change the current cell, or the edit would end.
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), 0);
    // Losing the focus neither commits nor closes it.
    QFocusEvent out(QEvent::FocusOut);
    // Qt's own delegate commits and closes an editor when it loses the focus. This one has to let
    // the event through, hence false, and leave the editor open.
    QVERIFY(!grid->itemDelegate()->eventFilter(editor, &out));
    QVERIFY(grid->findEditor());
}

void TestTableGrid::rightClickKeepsTheDragSelectionAndWiresTheMenu()
{
    PageFixture fixture;
    auto *owner = new GridOwner(3, 3, fixture.page->parentItem());
    CustomTableWidgetItem *grid = owner->grid;
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid));
    TableMenu *menu = WorkSpace::tableMenu();
    // A drag over four cells.
    QTest::mousePress(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, 0, 0));
    // The first move stops 2 pixels short and the second reaches the target, as a real drag
    // arrives in several steps.
    dragTo(grid->viewport(), cellCentre(grid, 1, 1) - QPoint(2, 0));
    dragTo(grid->viewport(), cellCentre(grid, 1, 1));
    QTest::mouseRelease(grid->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(grid, 1, 1));
    QCOMPARE(grid->selectedItems().size(), 4);
    // The right press would select one cell; its release selects the four
    // again and opens the menu for this grid.
    QTest::mousePress(grid->viewport(), Qt::RightButton, Qt::NoModifier, cellCentre(grid, 1, 1));
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, Qt::NoModifier, cellCentre(grid, 1, 1));
    QVERIFY(menu->isVisible());
    QCOMPARE(grid->selectedItems().size(), 4);
    // The saved selection is used up by the release, so a later right click cannot bring it back.
    QVERIFY(grid->savedSelection().isEmpty());
    menu->hide();
    // Emitting the signal stands for choosing the entry; the wiring to the grid outlasts the
    // closing of the menu.
    emit menu->spanTable();
    QCOMPARE(flat(grid->spanList()), QList<int>({0, 0, 1, 1}));

    // "Split" shows only on a block's top-left cell.
    auto splitVisible = [menu]() {
        for (QAction *action : menu->entries()) {
            if (action->text() == QLatin1String("Split"))
                return action->isVisible();
        }
        // A missing entry reads as hidden, so the later check that expects true also proves that
        // the entry exists.
        return false;
    };
    grid->setCurrentCell(0, 0);
    // The release alone opens the menu and updates its entries for the current cell, which was set
    // by the line above.
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, Qt::NoModifier, cellCentre(grid, 0, 0));
    menu->hide();
    // Asks the action's own flag, which does not depend on the menu being open.
    QVERIFY(splitVisible());
    // This time the press is sent too, as it is what makes (2, 2) the current cell.
    QTest::mousePress(grid->viewport(), Qt::RightButton, Qt::NoModifier, cellCentre(grid, 2, 2));
    QTest::mouseRelease(grid->viewport(), Qt::RightButton, Qt::NoModifier, cellCentre(grid, 2, 2));
    menu->hide();
    QCOMPARE(grid->currentRow(), 2);
    QVERIFY(!splitVisible());
    // Qt disables a hidden action.
    for (QAction *action : menu->entries())
        QVERIFY(action->isEnabled() || !action->isVisible());
}

void TestTableGrid::sharedMenuFollowsTheLastGrid()
{
    PageFixture fixture;
    auto *first = new GridOwner(2, 2, fixture.page->parentItem());
    auto *second = new GridOwner(2, 2, fixture.page->parentItem());
    TableMenu *menu = WorkSpace::tableMenu();
    for (GridOwner *owner : {first, second}) {
        owner->grid->show();
        QVERIFY(QTest::qWaitForWindowExposed(owner->grid));
    }
    first->grid->setCurrentCell(0, 0);
    // Each right release makes its grid the target of the one shared menu, so the second has to
    // take over from the first.
    QTest::mouseRelease(first->grid->viewport(), Qt::RightButton, Qt::NoModifier, cellCentre(first->grid, 0, 0));
    menu->hide();
    second->grid->setCurrentCell(0, 0);
    QTest::mouseRelease(second->grid->viewport(), Qt::RightButton, Qt::NoModifier, cellCentre(second->grid, 0, 0));
    menu->hide();
    emit menu->addRow();
    QCOMPARE(first->grid->rowCount(), 2);
    // Going from 2 to 3 rows and not to 4 shows that the signal is connected just once.
    QCOMPARE(second->grid->rowCount(), 3);
    // Each signal reaches one grid once.
    emit menu->addColumn();
    // The wiring also serves a second signal after the first; it is not used up by one choice.
    QCOMPARE(second->grid->columnCount(), 3);
    QCOMPARE(first->grid->columnCount(), 2);
}

QTEST_MAIN(TestTableGrid)
#include "tst_tablegrid.moc"
