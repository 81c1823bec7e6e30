// Over 800 lines: every case drives one table item on the same shown page fixture.
// The table item: its frame band and geometry, even cell sharing from the
// live header sizes, band drags by mouse and by one finger, cell presses,
// pictures dropped into cells, cell colours, font and text colour, the
// record (placement kept), the copy, the creation record and the replay.
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/playerbuildcontext.h"
#include "records/itemkinds.h"
#include "canvas/page/workspace.h"
#include "commands/abstractundocommand.h"
#include "commands/changetableshapecommand.h"
#include "commands/undocommandtype.h"
#include "content/customproxywidget.h"
#include "content/media/custompixmapitem.h"
#include "content/table/customtableitem.h"
#include "content/table/customtablewidgetitem.h"
#include "content/table/spreadsheetitem.h"
#include "content/table/tablespans.h"
#include "items/customitemtype.h"
#include "platform/coreplatform.h"
#include "platform/trackclock.h"
#include "records/itemrecord.h"
#include "livecopybuild.h"
#include "pagefixture.h"
#include "recordbytes.h"
#include "replayrig.h"
#include "scenepointer.h"

#include <QGraphicsBlurEffect>
#include <QHeaderView>
#include <QLinearGradient>
#include <QPainter>
#include <QtTest>
#include <memory>

namespace {

// A fixed id, so that the two record tests that look at single fields or bytes know beforehand
// which id must come out.
const QUuid TableId(QStringLiteral("{7ab1e000-1111-4222-8333-944455556666}"));

// A table drawn from (100, 100) to (400, 250) in item coordinates.
CustomTableItem *drawnTable(int rows, int columns, QGraphicsItem *parent = nullptr)
{
    // The two corners become the begin and end points, and the table comes back already laid out
    // and finished. Without a parent the caller owns it, so those tests hold it in a unique_ptr;
    // with a parent Qt deletes it along with that parent.
    return CustomTableItem::createTable(rows, columns, QRectF(QPointF(100, 100), QPointF(400, 250)), parent);
}

// The scene point at the centre of a cell.
QPointF cellScenePos(const CustomTableItem *table, int row, int column)
{
    // The point goes through three coordinate systems: visualItemRect answers in viewport
    // coordinates, mapTo adds the offset that the headers give the viewport inside the grid, and
    // the begin point is where the proxy places the grid in the item. Without the mapTo step the
    // point would be off by one header width and height. The final mapToScene brings in the
    // table's position and transform, so this also works for moved and rotated tables.
    const CustomTableWidgetItem *grid = table->tableWidget();
    const QRect rect = grid->visualItemRect(grid->item(row, column));
    const QPoint inGrid = grid->viewport()->mapTo(grid, rect.center());
    return table->mapToScene(table->beginPos() + QPointF(inGrid));
}

// A scene point on the left band, halfway down.
QPointF bandScenePos(const CustomTableItem *table)
{
    // The band is 15 wide, so 7 to the left of the begin point lies near its middle. For a drawn
    // table this is (93, 160) in item coordinates.
    return table->mapToScene(table->beginPos() + QPointF(-7, 60));
}

// The cast needs every grid cell to be a SpreadSheetItem, which the grid's own cell() also
// returns. Cells come in the order of selectedItems(), so tests with several cells compare only
// the size.
QList<SpreadSheetItem *> selectedCells(const CustomTableItem *table)
{
    QList<SpreadSheetItem *> cells;
    for (QTableWidgetItem *item : table->tableWidget()->selectedItems())
        cells << static_cast<SpreadSheetItem *>(item);
    return cells;
}

// ARGB32 keeps the alpha of the colour. The width and height differ, so an image with swapped
// sides would not compare equal.
QImage filled(const QColor &color, const QSize &size = QSize(12, 10))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

// A column without a header item gives an empty string, so a missing label shows up as a failed
// comparison and not as a crash.
QStringList columnLabels(const QTableWidget *grid)
{
    QStringList labels;
    for (int c = 0; c < grid->columnCount(); ++c)
        labels << (grid->horizontalHeaderItem(c) ? grid->horizontalHeaderItem(c)->text() : QString());
    return labels;
}

// Returns null both for an empty stack and for a last command of another type, so callers can test
// the kind of step as well as its presence. It looks at the last command pushed, not at the undo
// position: after an undo it still returns the undone step.
const ChangeTableShapeCommand *topTableCommand(const QUndoStack &stack)
{
    if (stack.count() == 0)
        return nullptr;
    return dynamic_cast<const ChangeTableShapeCommand *>(stack.command(stack.count() - 1));
}

// Pixels of a region that are not transparent.
int paintedPixels(const QImage &image, const QRect &region)
{
    // QRect's bottom() and right() are the last pixels inside, hence the inclusive loops: a region
    // at x = 86 with width 12 covers 86 to 97. The region has to lie within the image.
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase before the
// first of them. A slot ending in _data fills the rows for the test of the same name, which then
// runs once per row and reads its columns with QFETCH. Each test builds its own table, so apart
// from the clock no state passes from one to the next.
class TestTableItem : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void newTableIsInvisibleUntilLaidOut();
    void drawnTableGeometry();
    void cellsShareTheUsableSizeEvenly_data();
    void cellsShareTheUsableSizeEvenly();
    void sharingFollowsTheLiveHeaders();
    void relayoutOfADrawnTableKeepsItsCorners();
    void bandDragMovesTheTableAndIsUndoable_data();
    void bandDragMovesTheTableAndIsUndoable();
    void cellPressSelectsACellAndNeverMoves_data();
    void cellPressSelectsACellAndNeverMoves();
    void deselectingClearsTheCellSelection();
    void bandIsDrawnOnlyWhenSelected();
    void pictureOfTheTableShowsItsCells();
    void lockedTableIgnoresThePointer_data();
    void lockedTableIgnoresThePointer();
    void dropPixmapHitRules_data();
    void dropPixmapHitRules();
    void dropIntoACellAndUndo();
    void cellColour_data();
    void cellColour();
    void cellColourUndoGivesTheOldColourBack();
    void fontAndTextColourFollowTheSelection();
    void recordFieldWalker();
    void recordRoundTrip();
    void movedAndTurnedTableReloadsInPlace();
    void badRecordsFailCleanly_data();
    void badRecordsFailCleanly();
    void copyHasItsOwnCellsAndDroppedItems();
    void erasersLeaveItAlone();
    void creationRecordHasNoFields();
    void builderCopiesTheLiveTable();
    void replayCopiesTheLiveTable();
};

void TestTableItem::initTestCase()
{
    // A clock that stands still: drags never glide, so every move ends
    // with its undo step at the release.
    TrackClock::setSource([]() -> qint64 { return 1000; });
}

void TestTableItem::newTableIsInvisibleUntilLaidOut()
{
    // Rows come first, then columns. No corners are set and no layout is run, so this checks what
    // the constructor alone leaves behind.
    CustomTableItem table(3, 2);
    QCOMPARE(table.type(), int(CustomItemTypeTable));
    QVERIFY(table.boundingRect().isEmpty());
    QVERIFY(table.tableWidget()->isHidden());
    QCOMPARE(table.row(), 3);
    QCOMPARE(table.column(), 2);
    QVERIFY(!table.isDrawEnd());
    QCOMPARE(table.font().pointSize(), 12);
    QCOMPARE(columnLabels(table.tableWidget()), QStringList({"A", "B"}));
    QCOMPARE(table.flags(), QGraphicsItem::ItemIsMovable | QGraphicsItem::ItemIsSelectable
                                | QGraphicsItem::ItemIsFocusable | QGraphicsItem::ItemSendsGeometryChanges
                                | QGraphicsItem::ItemSendsScenePositionChanges);
    QVERIFY(table.proxy());
    QCOMPARE(table.proxy()->parentItem(), &table);
    QCOMPARE(table.proxy()->widget(), table.tableWidget());
    // Stacked behind its parent, the proxy is drawn below the table and the pointer reaches the
    // table first. It is neither movable nor selectable, so it cannot be dragged out of the table
    // on its own.
    QCOMPARE(table.proxy()->flags(), QGraphicsItem::ItemStacksBehindParent | QGraphicsItem::ItemIsFocusable);
}

void TestTableItem::drawnTableGeometry()
{
    CustomTableItem table(3, 2);
    // These are the separate steps for drawing a table: both corners first, then the layout, which
    // reads them and shows the grid.
    table.setBeginPos(QPointF(100, 100));
    table.setEndPos(QPointF(400, 250));
    table.setRectAndDefaultCellSize();
    // The band adds 15 on each side of the cells: 100 - 15 = 85 for the corner, 300 + 30 = 330 for
    // the width and 150 + 30 = 180 for the height.
    QCOMPARE(table.boundingRect(), QRectF(85, 85, 330, 180));
    QCOMPARE(table.cellRect(), QRectF(100, 100, 300, 150));
    QCOMPARE(table.shape().boundingRect(), QRectF(85, 85, 330, 180));
    QVERIFY(!table.tableWidget()->isHidden());
    QCOMPARE(table.tableWidget()->size(), QSize(300, 150));
    QCOMPARE(table.proxy()->pos(), QPointF(100, 100));
    // The band is 15 wide on every side and holds nothing of the cells.
    for (const QPointF &p : {QPointF(86, 150), QPointF(399 + 15, 150), QPointF(200, 86), QPointF(200, 264)})
        QVERIFY2(table.framePath().contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
    // The points sit one unit beyond an edge: (101, 101) is just inside the cells, x = 84 just
    // left of the outer edge at 85, and y = 266 just below the outer edge at 265. The middle of
    // the cells must be a hole in the path as well.
    for (const QPointF &p : {QPointF(101, 101), QPointF(250, 175), QPointF(84, 150), QPointF(200, 266)})
        QVERIFY2(!table.framePath().contains(p), qPrintable(QStringLiteral("%1,%2").arg(p.x()).arg(p.y())));
}

void TestTableItem::cellsShareTheUsableSizeEvenly_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("1 x 1") << 1 << 1 << 200 << 120;
    QTest::newRow("3 x 2") << 3 << 2 << 300 << 150;
    // Odd sizes that are meant to leave a remainder for the last row and column; whether they do
    // depends on the header sizes of the style.
    QTest::newRow("4 x 3, remainders") << 4 << 3 << 301 << 157;
    QTest::newRow("7 x 5") << 7 << 5 << 523 << 411;
    // With no rows or no columns the layout must not divide by the count, and the loops that check
    // the sums are skipped.
    QTest::newRow("no rows") << 0 << 2 << 300 << 150;
    QTest::newRow("no columns") << 2 << 0 << 300 << 150;
    // At 6 by 4 the headers take more than there is, so the usable size is held at 0 and the cells
    // must add up to 0, not to a negative number.
    QTest::newRow("smaller than its headers") << 3 << 2 << 6 << 4;
}

void TestTableItem::cellsShareTheUsableSizeEvenly()
{
    QFETCH(int, rows);
    QFETCH(int, columns);
    QFETCH(int, width);
    QFETCH(int, height);
    std::unique_ptr<CustomTableItem> table(CustomTableItem::createTable(rows, columns, QRectF(10, 20, width, height)));
    CustomTableWidgetItem *grid = table->tableWidget();
    // The expected sizes are worked out from the header sizes the grid has after its layout, since
    // these depend on the style and the font.
    const int usableWidth = qMax(0, width - grid->verticalHeader()->width());
    const int usableHeight = qMax(0, height - grid->horizontalHeader()->height());
    // A header with no sections may have no width or height, so it is only required to have one
    // when there is something to label.
    QVERIFY(grid->verticalHeader()->width() > 0 || rows == 0);
    QVERIFY(grid->horizontalHeader()->height() > 0 || columns == 0);
    int sum = 0;
    for (int r = 0; r < rows; ++r) {
        sum += grid->rowHeight(r);
        // All rows but the last get the whole-number share, and the last one takes what is left.
        // With 137 units for 4 rows that makes 34, 34, 34 and 35. The last row is covered by the
        // sum below, which also proves that no unit is lost.
        if (r < rows - 1)
            QCOMPARE(grid->rowHeight(r), usableHeight / rows);
    }
    if (rows > 0)
        QCOMPARE(sum, usableHeight);
    sum = 0;
    for (int c = 0; c < columns; ++c) {
        sum += grid->columnWidth(c);
        if (c < columns - 1)
            QCOMPARE(grid->columnWidth(c), usableWidth / columns);
    }
    if (columns > 0)
        QCOMPARE(sum, usableWidth);
    // Sharing a finished table does not move its corners.
    QCOMPARE(table->endPos(), QPointF(10 + width, 20 + height));
}

void TestTableItem::sharingFollowsTheLiveHeaders()
{
    // With 280 units left for 3 columns beside the row numbers and 125 for
    // 4 rows under the labels: 93, 93, 94 wide and 31, 31, 31, 32 high,
    // whatever size the style gives the headers.
    CustomTableItem table(4, 3);
    // The first layout only serves to find out how large the headers are; the end point is then
    // set so that exactly 280 by 125 units remain for the cells.
    table.setBeginPos(QPointF(0, 0));
    table.setEndPos(QPointF(300, 150));
    table.setRectAndDefaultCellSize();
    const int headerWidth = table.tableWidget()->verticalHeader()->width();
    const int headerHeight = table.tableWidget()->horizontalHeader()->height();
    table.setEndPos(QPointF(280 + headerWidth, 125 + headerHeight));
    table.setRectAndDefaultCellSize();
    // The expected cell sizes only hold if the second layout left the headers as they were
    // measured, so this is checked before the cells.
    QCOMPARE(table.tableWidget()->verticalHeader()->width(), headerWidth);
    QCOMPARE(table.tableWidget()->horizontalHeader()->height(), headerHeight);
    const CustomTableWidgetItem *grid = table.tableWidget();
    // 280 / 3 is 93 with 1 left over, and 125 / 4 is 31 with 1 left over; both leftovers go to the
    // last section.
    QCOMPARE(QList<int>({grid->columnWidth(0), grid->columnWidth(1), grid->columnWidth(2)}), QList<int>({93, 93, 94}));
    QCOMPARE(QList<int>({grid->rowHeight(0), grid->rowHeight(1), grid->rowHeight(2), grid->rowHeight(3)}),
             QList<int>({31, 31, 31, 32}));
}

void TestTableItem::relayoutOfADrawnTableKeepsItsCorners()
{
    std::unique_ptr<CustomTableItem> table(drawnTable(2, 2));
    QVERIFY(table->isDrawEnd());
    // Once drawn, a user's section resize moves the end point...
    CustomTableWidgetItem *grid = table->tableWidget();
    // Widening a column by 20 moves the right edge from 400 to 420, and the bounding rectangle
    // grows with it from 330 to 350.
    grid->setColumnWidth(0, grid->columnWidth(0) + 20);
    QCOMPARE(table->endPos(), QPointF(420, 250));
    QCOMPARE(table->boundingRect(), QRectF(85, 85, 350, 180));
    // ...but sharing the cells again is the layout's own resize.
    table->setRectAndDefaultCellSize();
    QCOMPARE(table->endPos(), QPointF(420, 250));
    // The new width of 320 is shared out afresh, less the row numbers. If the layout's own resizes
    // were taken for those of a user, the end point would move again while the cells are being
    // shared.
    QCOMPARE(grid->columnWidth(0) + grid->columnWidth(1), 320 - grid->verticalHeader()->width());
}

void TestTableItem::bandDragMovesTheTableAndIsUndoable_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse") << false;
    QTest::newRow("one finger") << true;
}

void TestTableItem::bandDragMovesTheTableAndIsUndoable()
{
    QFETCH(bool, touch);
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 2, fixture.page->parentItem());
    // A position other than zero shows that the drag adds to the old position and that undo
    // returns to it: (40, 30) + (50, 25) = (90, 55).
    table->setPos(40, 30);
    const QPointF from = bandScenePos(table);
    ScenePointer pointer(table, touch);
    pointer.drag(from, from + QPointF(50, 25));
    QCOMPARE(table->pos(), QPointF(90, 55));
    // A press on the band must not reach the cells below it, whatever the drag passes over.
    QVERIFY(selectedCells(table).isEmpty());
    // However many move events the drag consists of, it has to end as a single undo step.
    QCOMPARE(fixture.stack.count(), 1);
    QCOMPARE(static_cast<const AbstractUndoCommand *>(fixture.stack.command(0))->type(), int(UndoCommandTypeMoveItem));
    fixture.stack.undo();
    QCOMPARE(table->pos(), QPointF(40, 30));
    fixture.stack.redo();
    QCOMPARE(table->pos(), QPointF(90, 55));
}

void TestTableItem::cellPressSelectsACellAndNeverMoves_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse") << false;
    QTest::newRow("one finger") << true;
}

void TestTableItem::cellPressSelectsACellAndNeverMoves()
{
    QFETCH(bool, touch);
    PageFixture fixture;
    CustomTableItem *table = drawnTable(3, 2, fixture.page->parentItem());
    table->setPos(20, 10);
    // The point is taken after setPos, since it is a scene point and would miss the cell if the
    // table moved afterwards.
    const QPointF at = cellScenePos(table, 1, 1);
    ScenePointer pointer(table, touch);
    pointer.press(at);
    // A press with a small slip of 2 units still counts as a press on the one cell and must not
    // start a move of the table.
    pointer.move(at + QPointF(2, 0));
    pointer.release(at + QPointF(2, 0));
    QCOMPARE(selectedCells(table), QList<SpreadSheetItem *>({table->tableWidget()->cell(1, 1)}));
    QCOMPARE(table->pos(), QPointF(20, 10));
    QCOMPARE(fixture.stack.count(), 0);

    // A drag over cells selects them all, as on the grid itself.
    const QPointF start = cellScenePos(table, 0, 0);
    const QPointF end = cellScenePos(table, 2, 1);
    // The second gesture gets its own pointer, so nothing of the finished press is carried over.
    ScenePointer again(table, touch);
    again.drag(start, end);
    // From the first cell to the last of a 3 by 2 grid: all 6 cells. The drag covers a long way,
    // and the table still has to stay at its place.
    QCOMPARE(selectedCells(table).size(), 6);
    QCOMPARE(table->pos(), QPointF(20, 10));
}

void TestTableItem::deselectingClearsTheCellSelection()
{
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 2, fixture.page->parentItem());
    // The table has to be selected first: Qt ignores a setSelected call that does not change the
    // state, so the later deselection would go unnoticed.
    table->setSelected(true);
    table->tableWidget()->cell(0, 1)->setSelected(true);
    table->tableWidget()->cell(1, 1)->setSelected(true);
    QCOMPARE(selectedCells(table).size(), 2);
    table->setSelected(false);
    QVERIFY(selectedCells(table).isEmpty());
}

void TestTableItem::bandIsDrawnOnlyWhenSelected()
{
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 2, fixture.page->parentItem());
    // The left band in scene pixels, clear of the grid's own frame.
    const QRect band(86, 90, 12, 150);
    QCOMPARE(paintedPixels(renderPage(*fixture.page), band), 0);
    table->setSelected(true);
    const QImage selected = renderPage(*fixture.page);
    const int dots = paintedPixels(selected, band);
    // A dot pattern: many pixels, but far from all of them, and black.
    QVERIFY2(dots > band.width() * band.height() / 20, qPrintable(QString::number(dots)));
    QVERIFY2(dots < band.width() * band.height() / 2, qPrintable(QString::number(dots)));
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (qAlpha(selected.pixel(x, y)) > 0)
                QVERIFY(qGray(selected.pixel(x, y)) < 60);
    // The grid is drawn either way.
    table->setSelected(false);
    // This region lies well inside the cell area, so it proves that only the band depends on the
    // selection and not the whole drawing.
    QVERIFY(paintedPixels(renderPage(*fixture.page), QRect(110, 110, 280, 130)) > 0);
}

void TestTableItem::pictureOfTheTableShowsItsCells()
{
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 2, fixture.page->parentItem());
    table->setPos(50, 40);
    table->tableWidget()->cell(1, 0)->setBackground(QColor(255, 0, 0));
    // With the position (50, 40) the bounds start at (135, 125) in the scene and are 330 by 180 in
    // size. The picture starts at that corner, so it is subtracted from every scene point before a
    // pixel is read.
    const QRectF bounds = table->sceneBoundingRect();
    QImage picture(bounds.size().toSize(), QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    fixture.page->renderItem(&painter, table);
    painter.end();
    // The grid inside the proxy is part of the table's own picture.
    const QPoint red = (cellScenePos(table, 1, 0) - bounds.topLeft()).toPoint();
    const QColor inCell = picture.pixelColor(red);
    // Limits are used instead of an exact red, because the painting may blend the colour slightly.
    // The second cell is checked against the same limits, so a picture that is red all over fails
    // too.
    QVERIFY2(inCell.red() > 200 && inCell.green() < 60 && inCell.blue() < 60, qPrintable(inCell.name(QColor::HexArgb)));
    const QColor otherCell = picture.pixelColor((cellScenePos(table, 0, 1) - bounds.topLeft()).toPoint());
    QVERIFY2(otherCell.red() < 200 || otherCell.green() > 60, qPrintable(otherCell.name(QColor::HexArgb)));
}

void TestTableItem::lockedTableIgnoresThePointer_data()
{
    QTest::addColumn<bool>("touch");
    QTest::newRow("mouse") << false;
    QTest::newRow("one finger") << true;
}

void TestTableItem::lockedTableIgnoresThePointer()
{
    QFETCH(bool, touch);
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 2, fixture.page->parentItem());
    table->lock(true);
    // The same two gestures that move an unlocked table and select one of its cells; here neither
    // may have an effect or leave an undo step.
    const QPointF from = bandScenePos(table);
    ScenePointer band(table, touch);
    band.drag(from, from + QPointF(40, 40));
    QCOMPARE(table->pos(), QPointF(0, 0));
    const QPointF cell = cellScenePos(table, 0, 0);
    ScenePointer click(table, touch);
    click.press(cell);
    click.release(cell);
    QVERIFY(selectedCells(table).isEmpty());
    QCOMPARE(fixture.stack.count(), 0);
}

void TestTableItem::dropPixmapHitRules_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("dropped");
    // Only a point over a cell accepts the picture. The other rows are the near misses: on the
    // table but in its band or headers, and off the table altogether.
    QTest::newRow("band") << "band" << false;
    QTest::newRow("column labels") << "labels" << false;
    QTest::newRow("row numbers") << "numbers" << false;
    QTest::newRow("outside") << "outside" << false;
    QTest::newRow("cell") << "cell" << true;
}

void TestTableItem::dropPixmapHitRules()
{
    QFETCH(QString, where);
    QFETCH(bool, dropped);
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 3, fixture.page->parentItem());
    table->setPos(30, 40);
    // The rotation makes the hit test depend on mapping the scene point back into the table. Code
    // that only subtracted the position would find the wrong cell or none.
    table->setTransform(QTransform().rotate(10));
    const CustomTableWidgetItem *grid = table->tableWidget();
    const int headerWidth = grid->verticalHeader()->width();
    const int headerHeight = grid->horizontalHeader()->height();
    QPointF at;
    if (where == "band")
        at = bandScenePos(table);
    else if (where == "labels")
        at = table->mapToScene(table->beginPos() + QPointF(headerWidth + 30, headerHeight / 2));
    else if (where == "numbers")
        at = table->mapToScene(table->beginPos() + QPointF(headerWidth / 2, headerHeight + 20));
    else if (where == "outside")
        at = table->mapToScene(QPointF(600, 400));
    else
        at = cellScenePos(table, 1, 2);
    auto *picture = new CustomPixmapItem(QPixmap::fromImage(filled(Qt::green)), fixture.page->parentItem());
    const QImage image = filled(Qt::green);
    QCOMPARE(table->dropPixmapToTable(QPixmap::fromImage(image), at, picture), dropped);
    // Images are counted over the whole grid, so a picture that lands in a wrong cell, or in two
    // cells, is noticed and not only one missing from the target.
    int pictures = 0;
    for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c)
            pictures += !grid->cell(r, c)->image().isNull();
    QCOMPARE(pictures, dropped ? 1 : 0);
    QCOMPARE(fixture.stack.count(), dropped ? 1 : 0);
    if (dropped) {
        // The image has been through a QPixmap, which may change its pixel format, so the expected
        // image is converted to the cell's format before the comparison.
        QCOMPARE(grid->cell(1, 2)->image(), image.convertToFormat(grid->cell(1, 2)->image().format()));
        QCOMPARE(grid->cell(1, 2)->droppedItem(), picture);
    }
}

void TestTableItem::dropIntoACellAndUndo()
{
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 2, fixture.page->parentItem());
    auto *picture = new CustomPixmapItem(QPixmap::fromImage(filled(Qt::blue)), fixture.page->parentItem());
    picture->setPos(500, 300);
    // This is the place that undo has to return to. The drag then puts the picture at (200, 150),
    // so the check for (500, 300) after undo shows that the position from before the drag is used
    // and not the last one.
    picture->setPosBeforeMoved(QPointF(500, 300));
    // Dragged over the table, then dropped there by the page.
    picture->setPos(200, 150);
    const QPointF at = cellScenePos(table, 0, 1);
    QVERIFY(table->dropPixmapToTable(QPixmap::fromImage(filled(Qt::blue)), at, picture));
    // The picture leaves the page only after the cell has taken hold of it. It must stay alive
    // through this: the cell still points to it, and undo has to show the same object again.
    fixture.page->removeCustomItem(picture);
    SpreadSheetItem *cell = table->tableWidget()->cell(0, 1);
    QVERIFY(!cell->image().isNull());
    QCOMPARE(cell->droppedItem(), picture);
    QCOMPARE(cell->droppedItemId(), picture->id().toString());
    QVERIFY(!picture->isVisible());
    const ChangeTableShapeCommand *command = topTableCommand(fixture.stack);
    QVERIFY(command);
    // The kind tells a drop apart from the other table changes that share this command class.
    QCOMPARE(command->kind(), ChangeTableShapeTypeDropPicture);

    fixture.stack.undo();
    // Undo has to take back both halves of the drop, the image in the cell and the picture hidden
    // from the page. Redo then restores both with the same picture item, not a new one.
    QVERIFY(cell->image().isNull());
    QVERIFY(!cell->droppedItem());
    QVERIFY(picture->isVisible());
    QCOMPARE(picture->pos(), QPointF(500, 300));
    fixture.stack.redo();
    QVERIFY(!cell->image().isNull());
    QCOMPARE(cell->droppedItem(), picture);
    QVERIFY(!picture->isVisible());
}

void TestTableItem::cellColour_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QBrush>("brush");
    QTest::addColumn<QColor>("expected");
    // An invalid colour stands for rows in which nothing may change: the cell keeps no background
    // and no undo step is made.
    const QColor none;
    // The colour of the brush is kept but its alpha is always replaced by 150, whether it was 255
    // as here or 20 as in the next row.
    QTest::newRow("opaque red") << "cell" << QBrush(Qt::red) << QColor(255, 0, 0, 150);
    QTest::newRow("translucent blue") << "cell" << QBrush(QColor(0, 0, 255, 20)) << QColor(0, 0, 255, 150);
    QTest::newRow("pattern keeps its colour")
        << "cell" << QBrush(Qt::green, Qt::Dense3Pattern) << QColor(0, 255, 0, 150);
    QLinearGradient gradient(0, 0, 10, 0);
    gradient.setColorAt(0, Qt::red);
    gradient.setColorAt(1, Qt::blue);
    // Gradients and textures have no single colour to give to a cell, so they are refused, just
    // like an empty brush.
    QTest::newRow("gradient") << "cell" << QBrush(gradient) << none;
    QTest::newRow("texture") << "cell" << QBrush(QPixmap::fromImage(filled(Qt::red))) << none;
    QTest::newRow("no brush") << "cell" << QBrush() << none;
    QTest::newRow("band") << "band" << QBrush(Qt::red) << none;
}

void TestTableItem::cellColour()
{
    QFETCH(QString, where);
    QFETCH(QBrush, brush);
    QFETCH(QColor, expected);
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 2, fixture.page->parentItem());
    const QPointF at = where == "cell" ? cellScenePos(table, 1, 0) : bandScenePos(table);
    table->setCellColor(at, brush);
    SpreadSheetItem *cell = table->tableWidget()->cell(1, 0);
    QCOMPARE(cell->backgroundColor(), expected);
    // A fill that is refused must not push a step either, or the user would have to undo something
    // that changed nothing.
    QCOMPARE(fixture.stack.count(), expected.isValid() ? 1 : 0);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            if (r != 1 || c != 0)
                QVERIFY(!table->tableWidget()->cell(r, c)->backgroundColor().isValid());
}

void TestTableItem::cellColourUndoGivesTheOldColourBack()
{
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 2, fixture.page->parentItem());
    const QPointF at = cellScenePos(table, 0, 0);
    SpreadSheetItem *cell = table->tableWidget()->cell(0, 0);
    // Two fills of the same cell must stay two steps. If they were merged into one, the first undo
    // would skip red and go straight back to no colour.
    table->setCellColor(at, QBrush(Qt::red));
    table->setCellColor(at, QBrush(Qt::yellow));
    QCOMPARE(cell->backgroundColor(), QColor(255, 255, 0, 150));
    QCOMPARE(fixture.stack.count(), 2);
    QCOMPARE(topTableCommand(fixture.stack)->kind(), ChangeTableShapeTypeCellColor);
    fixture.stack.undo();
    QCOMPARE(cell->backgroundColor(), QColor(255, 0, 0, 150));
    fixture.stack.undo();
    // No visible background, as before the first fill.
    QCOMPARE(cell->backgroundColor().alpha(), 0);
    fixture.stack.redo();
    QCOMPARE(cell->backgroundColor(), QColor(255, 0, 0, 150));

    // Without an undo stack the colour changes all the same.
    fixture.page->setUndoStack(nullptr);
    table->setCellColor(cellScenePos(table, 1, 1), QBrush(Qt::blue));
    // The second cell had no colour before, so this value can only come from the call made without
    // a stack.
    QCOMPARE(table->tableWidget()->cell(1, 1)->backgroundColor(), QColor(0, 0, 255, 150));
}

void TestTableItem::fontAndTextColourFollowTheSelection()
{
    std::unique_ptr<CustomTableItem> table(drawnTable(2, 2));
    CustomTableWidgetItem *grid = table->tableWidget();
    QFont big;
    big.setPointSize(20);
    // With no cell selected the font applies to every cell and also to the grid itself.
    table->setFont(big);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            QCOMPARE(grid->cell(r, c)->font().pointSize(), 20);
    QCOMPARE(grid->font().pointSize(), 20);

    grid->cell(1, 0)->setSelected(true);
    QFont small;
    small.setPointSize(9);
    // With a selection only the selected cell changes. The table reports the new size 9 as its
    // font, while the grid and the other cells keep 20.
    table->setFont(small);
    QCOMPARE(table->font().pointSize(), 9);
    QCOMPARE(grid->cell(1, 0)->font().pointSize(), 9);
    QCOMPARE(grid->cell(0, 0)->font().pointSize(), 20);
    QCOMPARE(grid->font().pointSize(), 20);
    // Setting the font keeps the selection, but setting the text colour clears it. That is why the
    // second setTextColor call below, made without any selection, reaches all four cells.
    QVERIFY(grid->cell(1, 0)->isSelected());

    table->setTextColor(Qt::red);
    QCOMPARE(grid->cell(1, 0)->textColor(), QColor(Qt::red));
    QVERIFY(!grid->cell(0, 0)->textColor().isValid());
    QVERIFY(grid->selectedItems().isEmpty());
    table->setTextColor(Qt::blue);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            QCOMPARE(grid->cell(r, c)->textColor(), QColor(Qt::blue));
}

void TestTableItem::recordFieldWalker()
{
    std::unique_ptr<CustomTableItem> table(drawnTable(2, 3));
    table->setId(TableId);
    table->setPos(40, 30);
    table->setTransform(QTransform().rotate(30));
    CustomTableWidgetItem *grid = table->tableWidget();
    grid->cell(0, 1)->setText(QStringLiteral("x"));
    grid->cell(1, 2)->setBackground(QColor(1, 2, 3, 150));
    // The arguments are first row, first column, last row and last column, with the last ones
    // included: 0, 0, 1, 1 merges 2 by 2 cells.
    grid->addSpan(TableSpans::block(0, 0, 1, 1));
    QFont font;
    font.setPointSize(15);
    table->setFont(font);
    const QByteArray bytes = RecordBytes::write(table.get());

    // The stream helper takes a pointer it could write through; the cast is harmless because the
    // stream is opened for reading only.
    auto s = makeCoreStream(const_cast<QByteArray *>(&bytes), QIODevice::ReadOnly);
    qint32 type = 0, rows = 0, columns = 0;
    QUuid id;
    QPointF begin, end;
    QTransform transform;
    QFont readFont;
    // It starts as true, so the check for false below shows that the flag was really read from the
    // record.
    bool effect = true;
    *s >> type >> id >> rows >> columns >> begin >> end >> transform >> readFont >> effect;
    QCOMPARE(type, qint32(CustomItemTypeTable));
    QCOMPARE(id, TableId);
    QCOMPARE(rows, 2);
    QCOMPARE(columns, 3);
    QCOMPARE(begin, QPointF(100, 100));
    QCOMPARE(end, QPointF(400, 250));
    // The position is folded into the transform: no field of its own.
    QCOMPARE(transform, QTransform().rotate(30) * QTransform::fromTranslate(40, 30));
    QCOMPARE(readFont.pointSize(), 15);
    QCOMPARE(effect, false);
    // Row heights come before column widths, one number for each section, so a reader needs the
    // counts from above to find the start of the cells.
    for (int r = 0; r < 2; ++r) {
        qint32 height = 0;
        *s >> height;
        QCOMPARE(height, qint32(grid->rowHeight(r)));
    }
    for (int c = 0; c < 3; ++c) {
        qint32 width = 0;
        *s >> width;
        QCOMPARE(width, qint32(grid->columnWidth(c)));
    }
    QStringList texts;
    // Cells are stored row by row. Cell (1, 2) is therefore entry 1 * 3 + 2 = 5, the only one with
    // a background, and the text of cell (0, 1) is entry 1. A colour follows its flag only if the
    // flag is set; reading it regardless would shift every later field.
    for (int i = 0; i < 6; ++i) {
        QString text;
        QImage image;
        bool hasBackground = false, hasForeground = false;
        QColor background, foreground;
        *s >> text >> image >> hasBackground;
        if (hasBackground)
            *s >> background;
        *s >> hasForeground;
        if (hasForeground)
            *s >> foreground;
        texts << text;
        QVERIFY(image.isNull());
        QCOMPARE(hasBackground, i == 5);
        if (hasBackground)
            QCOMPARE(background, QColor(1, 2, 3, 150));
    }
    QCOMPARE(texts, QStringList({"", "x", "", "", "", ""}));
    qint32 blocks = 0, top = -1, left = -1, blockColumns = 0, blockRows = 0;
    *s >> blocks >> top >> left >> blockColumns >> blockRows;
    // One block, starting at row 0 and column 0, with a size of 2 by 2: the record holds the start
    // and the number of cells, not the last row and column.
    QCOMPARE(QList<qint32>({blocks, top, left, blockColumns, blockRows}), QList<qint32>({1, 0, 0, 2, 2}));
    QCOMPARE(s->status(), QDataStream::Ok);
    // Nothing may be left over. A field added to the writer alone would pass every check above and
    // only be caught here.
    QVERIFY(s->atEnd());
}

void TestTableItem::recordRoundTrip()
{
    std::unique_ptr<CustomTableItem> table(drawnTable(2, 3));
    CustomTableWidgetItem *grid = table->tableWidget();
    // Uneven sections show that the stored sizes are used: a reader that shared the space evenly
    // would get the outer size right but not these. They also move the end point from (400, 250)
    // to (412, 257).
    grid->setColumnWidth(1, grid->columnWidth(1) + 12);
    grid->setRowHeight(0, grid->rowHeight(0) + 7);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            grid->cell(r, c)->setText(QStringLiteral("%1%2").arg(r).arg(c));
    // The image is set directly, without a drop, so there is no picture item behind it, and the
    // table read back must not claim one either.
    grid->cell(1, 1)->setImage(filled(Qt::magenta));
    grid->cell(0, 2)->setForeground(QColor(Qt::darkGreen));
    grid->addSpan(TableSpans::block(0, 0, 1, 1));
    QFont font;
    font.setPointSize(14);
    table->setFont(font);
    auto *blur = new QGraphicsBlurEffect;
    blur->setBlurRadius(2);
    table->setGraphicsEffect(blur);
    // Both values differ from the defaults, so the checks further down can tell that they were
    // left out of the record.
    table->setZValue(4);
    table->setOpacity(0.5);

    // The parent is declared before the pointer to its child, so the child is deleted first and
    // leaves the parent. The other way round, the parent would delete it and the pointer would
    // delete it again.
    QGraphicsRectItem root;
    // It starts as an error, so Ok can only come from the reader.
    QDataStream::Status status = QDataStream::ReadPastEnd;
    std::unique_ptr<CustomAbstractItem> read(RecordBytes::read(RecordBytes::write(table.get()), &root, &status));
    QCOMPARE(status, QDataStream::Ok);
    auto *back = qobject_cast<CustomTableItem *>(read.get());
    QVERIFY(back);
    CustomTableWidgetItem *readGrid = back->tableWidget();
    QCOMPARE(back->id(), table->id());
    QVERIFY(back->isDrawEnd());
    QCOMPARE(back->row(), 2);
    QCOMPARE(back->column(), 3);
    QCOMPARE(back->beginPos(), table->beginPos());
    QCOMPARE(back->endPos(), table->endPos());
    QCOMPARE(back->boundingRect(), table->boundingRect());
    QCOMPARE(columnLabels(readGrid), QStringList({"A", "B", "C"}));
    for (int r = 0; r < 2; ++r)
        QCOMPARE(readGrid->rowHeight(r), grid->rowHeight(r));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(readGrid->columnWidth(c), grid->columnWidth(c));
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            QCOMPARE(readGrid->cell(r, c)->text(), grid->cell(r, c)->text());
    QCOMPARE(readGrid->cell(1, 1)->image().pixelColor(3, 3), QColor(Qt::magenta));
    QVERIFY(!readGrid->cell(1, 1)->droppedItem());
    QCOMPARE(readGrid->cell(0, 2)->textColor(), QColor(Qt::darkGreen));
    QCOMPARE(readGrid->spanList().size(), 1);
    QVERIFY(TableSpans::same(readGrid->spanList().first(), TableSpans::block(0, 0, 1, 1)));
    QCOMPARE(readGrid->rowSpan(0, 0), 2);
    QCOMPARE(readGrid->columnSpan(0, 0), 2);
    QCOMPARE(back->font().pointSize(), 14);
    QCOMPARE(readGrid->cell(1, 0)->font().pointSize(), 14);
    auto *readBlur = qobject_cast<QGraphicsBlurEffect *>(back->graphicsEffect());
    QVERIFY(readBlur);
    QCOMPARE(readBlur->blurRadius(), 2.0);
    // Neither z nor opacity is kept.
    QCOMPARE(back->zValue(), 0.0);
    QCOMPARE(back->opacity(), 1.0);
    // Read tables are finished: a section resize grows the item at once.
    readGrid->setColumnWidth(2, readGrid->columnWidth(2) + 10);
    QCOMPARE(back->endPos(), table->endPos() + QPointF(10, 0));
}

void TestTableItem::movedAndTurnedTableReloadsInPlace()
{
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 2, fixture.page->parentItem());
    table->setPos(120, -35);
    table->setTransform(QTransform().rotate(25).scale(1.5, 0.8));
    // The corners are noted in scene coordinates, the one measure that stays comparable once the
    // position has been merged into the transform.
    const QPolygonF corners = table->mapToScene(table->boundingRect());

    QDataStream::Status status = QDataStream::ReadPastEnd;
    CustomAbstractItem *read = RecordBytes::read(RecordBytes::write(table), fixture.page->parentItem(), &status);
    QCOMPARE(status, QDataStream::Ok);
    QVERIFY(read);
    // The position is already part of the transform that was read. If it were restored as well,
    // the table would be shifted twice.
    QCOMPARE(read->pos(), QPointF(0, 0));
    const QPolygonF readCorners = read->mapToScene(read->boundingRect());
    QCOMPARE(readCorners.size(), corners.size());
    for (int i = 0; i < corners.size(); ++i) {
        // Merging the position into the matrix rounds a little, so the corners are compared by
        // distance and not for equality.
        QVERIFY2(QLineF(corners.at(i), readCorners.at(i)).length() < 1e-9,
                 qPrintable(QStringLiteral("corner %1").arg(i)));
    }
    // Saved again after another move, it still lands where it lies.
    read->setPos(10, 20);
    const QPolygonF movedCorners = read->mapToScene(read->boundingRect());
    // This table has a shift in its transform and a position on top of it, so the second save has
    // to combine both and not replace one by the other.
    std::unique_ptr<CustomAbstractItem> again(
        RecordBytes::read(RecordBytes::write(read), fixture.page->parentItem(), &status));
    QVERIFY(again);
    const QPolygonF againCorners = again->mapToScene(again->boundingRect());
    for (int i = 0; i < movedCorners.size(); ++i)
        QVERIFY(QLineF(movedCorners.at(i), againCorners.at(i)).length() < 1e-9);
}

void TestTableItem::badRecordsFailCleanly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    std::unique_ptr<CustomTableItem> table(drawnTable(2, 2));
    table->tableWidget()->cell(0, 0)->setText(QStringLiteral("text"));
    const QByteArray good = RecordBytes::write(table.get());
    // type 4, id 16: the row count starts at 20, the column count at 24,
    // the begin point at 28.
    QTest::newRow("cut in the cells") << good.left(good.size() - 20);
    QTest::newRow("cut before the block count") << good.left(good.size() - 4);
    QByteArray negative = good;
    // Read as a signed number, these four bytes are -1.
    negative.replace(20, 4, QByteArray::fromHex("ffffffff"));
    QTest::newRow("negative row count") << negative;
    QByteArray huge = good;
    // Each count becomes 0x00100000, or 1048576. Their product is 2 to the power of 40, which does
    // not fit into 32 bits, so a check on the number of cells made in 32 bits would wrap round to
    // 0. The record must be refused before that many cells are created.
    huge.replace(20, 4, QByteArray::fromHex("00100000"));
    huge.replace(24, 4, QByteArray::fromHex("00100000"));
    QTest::newRow("more cells than bytes") << huge;
    QByteArray nan = good;
    // The begin point starts with its x value, a double of 8 bytes, which is replaced by a NaN.
    nan.replace(28, 8, QByteArray::fromHex("7ff8000000000000"));
    QTest::newRow("begin not a number") << nan;
    QByteArray infinite = good;
    // Type, id, the two counts and the two points take 4 + 16 + 8 + 32 = 60 bytes. Another 8 skip
    // the first number of the transform, so its second one becomes infinite.
    infinite.replace(4 + 16 + 8 + 32 + 8, 8, QByteArray::fromHex("7ff0000000000000"));
    QTest::newRow("transform not finite") << infinite;
    // The block count is the last but four fields; a block past the grid.
    QByteArray block = good;
    block.append(QByteArray::fromHex("00000000"));
    // The old count of 0 and the 4 bytes just appended are overwritten with a count of 1 and a top
    // row of 5. With the three numbers added below, the block starts at column 1 and covers one
    // cell, but row 5 does not exist in a grid of 2 rows.
    block.replace(good.size() - 4, 8, QByteArray::fromHex("0000000100000005"));
    block.append(QByteArray::fromHex("000000010000000100000001"));
    QTest::newRow("block outside the grid") << block;
}

void TestTableItem::badRecordsFailCleanly()
{
    QFETCH(QByteArray, bytes);
    QGraphicsRectItem root;
    // It starts as Ok, so the reader has to report the failure itself; a null result alone is not
    // enough.
    QDataStream::Status status = QDataStream::Ok;
    QVERIFY(!RecordBytes::read(bytes, &root, &status));
    QVERIFY(status != QDataStream::Ok);
    // A reader that gives up halfway must also delete the item it has begun, or an unfinished
    // table would remain under the parent.
    QVERIFY(root.childItems().isEmpty());
}

void TestTableItem::copyHasItsOwnCellsAndDroppedItems()
{
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 3, fixture.page->parentItem());
    table->setPos(33, 44);
    table->setZValue(2);
    table->setTransform(QTransform().rotate(-12));
    CustomTableWidgetItem *grid = table->tableWidget();
    grid->setColumnWidth(2, grid->columnWidth(2) + 9);
    grid->cell(1, 2)->setText(QStringLiteral("kept"));
    grid->cell(1, 2)->setBackground(QColor(9, 8, 7, 150));
    auto *picture = new CustomPixmapItem(QPixmap::fromImage(filled(Qt::cyan)), fixture.page->parentItem());
    // The table is already rotated and one column is wider, so the cell's scene point is worked
    // out at this moment, after those changes.
    QVERIFY(table->dropPixmapToTable(QPixmap::fromImage(filled(Qt::cyan)), cellScenePos(table, 0, 1), picture));
    fixture.page->removeCustomItem(picture);
    // Rows 0 to 1 of column 0, a merge in one direction only, so the copy must show a row span of
    // 2.
    grid->addSpan(TableSpans::block(0, 0, 1, 0));
    table->lock(true);

    std::unique_ptr<CustomAbstractItem> copied(copyCustomItem(table));
    auto *copy = qobject_cast<CustomTableItem *>(copied.get());
    QVERIFY(copy);
    QVERIFY(copy->id() != table->id());
    // The copy has no parent, so the test owns it and can hold it in a unique_ptr.
    QVERIFY(!copy->parentItem());
    QVERIFY(copy->isDrawEnd());
    QVERIFY(copy->locked());
    QCOMPARE(copy->pos(), table->pos());
    QCOMPARE(copy->zValue(), 2.0);
    QCOMPARE(copy->transform(), table->transform());
    QCOMPARE(copy->flags(), table->flags());
    QCOMPARE(copy->boundingRect(), table->boundingRect());
    QCOMPARE(copy->cellRect(), table->cellRect());
    QCOMPARE(copy->framePath(), table->framePath());
    // The copied grid has to sit at the begin point of the original, or the cells would be drawn
    // apart from their band.
    QCOMPARE(copy->proxy()->pos(), table->beginPos());
    QCOMPARE(copy->proxy()->flags(), table->proxy()->flags());
    CustomTableWidgetItem *copyGrid = copy->tableWidget();
    QVERIFY(copyGrid != grid);
    QVERIFY(!copyGrid->isHidden());
    QCOMPARE(copyGrid->size(), grid->size());
    QCOMPARE(columnLabels(copyGrid), QStringList({"A", "B", "C"}));
    for (int c = 0; c < 3; ++c)
        QCOMPARE(copyGrid->columnWidth(c), grid->columnWidth(c));
    for (int r = 0; r < 2; ++r)
        QCOMPARE(copyGrid->rowHeight(r), grid->rowHeight(r));
    QVERIFY(copyGrid->cell(1, 2) != grid->cell(1, 2));
    QCOMPARE(copyGrid->cell(1, 2)->text(), QStringLiteral("kept"));
    QCOMPARE(copyGrid->cell(1, 2)->backgroundColor(), QColor(9, 8, 7, 150));
    QCOMPARE(copyGrid->cell(0, 1)->image().pixelColor(2, 2), QColor(Qt::cyan));
    // The dropped picture is copied along with its cell. If both tables shared one picture item,
    // undoing a drop in one of them would affect the other as well.
    CustomAbstractItem *droppedCopy = copyGrid->cell(0, 1)->droppedItem();
    QVERIFY(droppedCopy);
    QVERIFY(droppedCopy != picture);
    QCOMPARE(droppedCopy->type(), picture->type());
    QVERIFY(droppedCopy->id() != picture->id());
    QCOMPARE(copyGrid->spanList().size(), 1);
    QCOMPARE(copyGrid->rowSpan(0, 0), 2);
    // The copy is finished: its own sections resize it at once, and the
    // original stays as it was.
    const QPointF end = copy->endPos();
    copyGrid->setRowHeight(0, copyGrid->rowHeight(0) + 5);
    QCOMPARE(copy->endPos(), end + QPointF(0, 5));
    QCOMPARE(table->endPos(), end);
    // The test disposes of the picture's copy itself, before the copied table goes.
    delete droppedCopy;
}

void TestTableItem::erasersLeaveItAlone()
{
    PageFixture fixture;
    CustomTableItem *table = drawnTable(2, 2, fixture.page->parentItem());
    // The points and the region touch both the band and the cells, so the empty result shows that
    // neither form of erasing marks any part of the table.
    table->erase(QList<QPointF>{QPointF(90, 90), QPointF(300, 200)}, 40);
    table->erase(QRegion(80, 80, 200, 200));
    QVERIFY(table->eraseRegion().isEmpty());
}

void TestTableItem::creationRecordHasNoFields()
{
    std::unique_ptr<CustomTableItem> table(drawnTable(3, 2));
    table->setId(TableId);
    table->setPos(5, 6);
    table->setZValue(2);
    QByteArray expected;
    {
        // The inner block ends the stream's life before the bytes are compared.
        auto s = makeCoreStream(&expected, QIODevice::WriteOnly);
        *s << qint32(RecordOpCreateItem) << qint32(CustomItemTypeTable) << TableId << QPointF(5, 6) << 2.0 << false;
    }
    // The expected bytes hold the operation, type, id, position, z value and one flag, and nothing
    // about rows, columns or cells. A replay therefore has to take those from the live table. Hex
    // text makes a difference readable when the test fails.
    QCOMPARE(RecordBytes::creation(table.get()).toHex(), expected.toHex());
}

void TestTableItem::builderCopiesTheLiveTable()
{
    PageFixture source;
    CustomTableItem *live = drawnTable(2, 3, source.page->parentItem());
    CustomTableWidgetItem *liveGrid = live->tableWidget();
    // A wider column, a text, an image and a merge: each has to be carried over from the live
    // grid, since a fresh table of the same size would have none of them.
    liveGrid->setColumnWidth(0, liveGrid->columnWidth(0) + 15);
    liveGrid->cell(1, 1)->setText(QStringLiteral("live"));
    liveGrid->cell(0, 2)->setImage(filled(Qt::red));
    liveGrid->addSpan(TableSpans::block(0, 0, 0, 1));
    LiveCopyBuild run(CustomItemTypeTable, source.page, live->id());
    QVERIFY(run.row() && run.row()->buildReplay);
    // The z value is part of the creation record, so the builder's table entry has to say so.
    QVERIFY(run.row()->storesZ);
    auto *built = qobject_cast<CustomTableItem *>(run.build());
    QVERIFY(built);
    QCOMPARE(built->parentItem(), run.player.page->parentItem());
    // Here the builder differs from an ordinary copy, which is finished at once and follows every
    // change to its sections.
    QVERIFY(!built->isDrawEnd());
    QCOMPARE(built->boundingRect(), live->boundingRect());
    CustomTableWidgetItem *grid = built->tableWidget();
    QVERIFY(grid != liveGrid);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(grid->columnCount(), 3);
    for (int c = 0; c < 3; ++c)
        QCOMPARE(grid->columnWidth(c), liveGrid->columnWidth(c));
    QCOMPARE(grid->cell(1, 1)->text(), QStringLiteral("live"));
    QVERIFY(grid->cell(1, 1) != liveGrid->cell(1, 1));
    QVERIFY(!grid->cell(0, 2)->image().isNull());
    QCOMPARE(grid->columnSpan(0, 0), 2);
    // Replayed tables are not finished: copying the sizes moved no corner.
    QCOMPARE(built->endPos(), live->endPos());
    QVERIFY(!built->isDrawEnd());
    QVERIFY(run.markerFollows());
    // No live table of that id, or the source page gone: nothing is made.
    QVERIFY(!run.build(QUuid::createUuid(), source.page));
    QVERIFY(!run.build(live->id(), nullptr));
}

void TestTableItem::replayCopiesTheLiveTable()
{
    ReplayRig rig;
    CustomTableItem *table = drawnTable(2, 2, rig.page->parentItem());
    // The cells are filled before recording starts. Only the creation and the move are recorded
    // here, so the text found after the replay comes from the live table.
    table->setZValue(3);
    table->tableWidget()->cell(0, 0)->setBackground(QColor(200, 0, 0, 150));
    table->tableWidget()->cell(1, 1)->setText(QStringLiteral("seen"));
    rig.recorder()->createItem(table);
    rig.move(table, QPointF(80, 60));
    // Without this check two blank pictures would compare as equal and the result of 0 below would
    // prove nothing.
    QVERIFY(ReplayRig::inkPixels(ReplayRig::render(rig.page)) > 1000);

    QCOMPARE(rig.replayAndCompare(), 0);
    auto *replayed = qobject_cast<CustomTableItem *>(rig.replayed(table->id()));
    QVERIFY(replayed);
    QVERIFY(replayed != table);
    // The table was created at position zero, so (80, 60) shows that the move was replayed on the
    // copy after its creation.
    QCOMPARE(replayed->pos(), QPointF(80, 60));
    QCOMPARE(replayed->zValue(), 3.0);
    QCOMPARE(replayed->tableWidget()->cell(1, 1)->text(), QStringLiteral("seen"));
}

// With the widgets module in use this macro creates the QApplication that the grids, proxies and
// pixmaps need before any test runs. The moc file is included at the end because the class with
// Q_OBJECT is defined in this source file and has to be known first.
QTEST_MAIN(TestTableItem)
#include "tst_tableitem.moc"
