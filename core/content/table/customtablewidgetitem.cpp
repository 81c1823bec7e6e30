/*
 * Runs the cell grid inside a table item: merged blocks, row and column changes, mouse input and
 * the cells' part of the record. Each shape change touches three things that have to stay in step:
 * the Qt view, the block list m_spans and the end point of the owner. The menu slots note the old
 * state, call the matching change method, which reports nothing itself, and then pass a
 * TableShapeChange to the page's host. A mouse press decides where the following moves and release
 * go: to an open cell editor, to a picture being dragged out, or to Qt's own selection.
 */
#include "content/table/customtablewidgetitem.h"

#include "content/table/tablemenu.h"
#include "canvas/page/workspace.h"
#include "content/table/spreadsheetdelegate.h"
#include "content/table/spreadsheetitem.h"
#include "content/table/tablegridowner.h"
#include "content/table/tablelineedit.h"
#include "content/table/tablespans.h"
#include "items/customabstractitem.h"
#include "items/itemhost.h"
#include "platform/corelog.h"
#include "records/recordreader.h"

#include <QApplication>
#include <QCursor>
#include <QDataStream>
#include <QDebug>
#include <QGraphicsRectItem>
#include <QGraphicsView>
#include <QHeaderView>
#include <QLineF>
#include <QMouseEvent>
#include <QScrollBar>

using namespace RecordReader;

namespace {
constexpr int MinCellBytes = CustomTableWidgetItem::MinCellRecordBytes;
// A block record: top, left, columns, rows.
constexpr int BlockBytes = 4 * 4;

// Both ends of a block are inclusive, hence the + 1: top 1 and bottom 3 make 3 rows. This changes
// the view only; callers keep m_spans in step themselves.
void applySpan(QTableView *view, const Span &s)
{
    view->setSpan(s.top, s.left, s.bottom - s.top + 1, s.right - s.left + 1);
}

// Tells a cell that sits in a table from one that was taken out of it. The pointer must still be
// alive, which is why forgetCells() runs before cells are deleted.
bool stillInView(QTableWidgetItem *cell)
{
    return cell && cell->tableWidget();
}
} // namespace

CustomTableWidgetItem::CustomTableWidgetItem(int rows, int columns, TableGridOwner *owner)
    : QTableWidget(rows, columns)
    , m_rows(rows)
    , m_columns(columns)
    , m_owner(owner)
{
    setUp();
    fillEmpty();
}

// The copy reports to the owner given here, not to the owner of other. Blocks arrive with the
// copied list and are then only applied to the view, because addSpan() would append each of them a
// second time.
CustomTableWidgetItem::CustomTableWidgetItem(const CustomTableWidgetItem &other, TableGridOwner *owner)
    : QTableWidget(other.m_rows, other.m_columns)
    , m_rows(other.m_rows)
    , m_columns(other.m_columns)
    , m_owner(owner)
    , m_spans(other.m_spans)
{
    qCDebug(lcCore) << "copy table widget item";
    setUp();
    for (int r = 0; r < m_rows; ++r) {
        for (int c = 0; c < m_columns; ++c) {
            SpreadSheetItem *source = other.cell(r, c);
            // A place without a SpreadSheetItem gets an empty one, so the copy has a cell at each
            // position.
            setItem(r, c, source ? new SpreadSheetItem(*source) : new SpreadSheetItem);
        }
    }
    for (const Span &s : qAsConst(m_spans))
        applySpan(this, s);
}

CustomTableWidgetItem::~CustomTableWidgetItem()
{
    qCDebug(lcCore) << "Destroy CustomTableWidgetItem";
}

void CustomTableWidgetItem::setUp()
{
    // With tracking on, moves also arrive while no button is down; mouseMoveEvent() drops those
    // through m_leftPressed.
    setMouseTracking(true);
    // A click on a cell that is already selected opens its editor; the first click only selects.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    // A transparent grid, so that the page shows through the cells. Under a
    // style sheet Qt 5 draws the grid lines in the sheet's grid colour,
    // transparent unless the sheet names one: the cells would have no
    // borders at all.
    setStyleSheet(QStringLiteral("QTableWidget { background-color: rgba(255, 255, 255, 0); "
                                 "gridline-color: rgb(128, 128, 128); }"));
    // No frame: the owner shares its cell rectangle out to the sections
    // minus the headers alone, so a frame would push the last column's and
    // the last row's grid lines out of sight and leave the grid open there.
    setFrameShape(QFrame::NoFrame);
    setState(QAbstractItemView::NoState);
    setItemDelegate(new SpreadSheetDelegate(this));
    // The owner's size follows the sections, so the grid has nothing to scroll to. The methods
    // that insert or remove call scrollToTop(), as the user has no bar to undo a leftover offset.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Dragging a header edge reaches the owner through these two connections; without them the
    // sections would outgrow the item around them.
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, &CustomTableWidgetItem::changeBoundingrectWidth);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, &CustomTableWidgetItem::changeBoundingrectHeight);
}

void CustomTableWidgetItem::fillEmpty()
{
    for (int r = 0; r < rowCount(); ++r) {
        for (int c = 0; c < columnCount(); ++c)
            setItem(r, c, new SpreadSheetItem);
    }
}

// Null for a position outside the grid, for an empty place and for an item that is not a
// SpreadSheetItem. Callers here treat null as an empty cell.
SpreadSheetItem *CustomTableWidgetItem::cell(int row, int column) const
{
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return nullptr;
    return dynamic_cast<SpreadSheetItem *>(item(row, column));
}

// Labels count up from 'A', which is 65: column 2 gets 'C'. All headings are rewritten, since
// inserting or removing a column shifts the letters of those after it.
void CustomTableWidgetItem::setColumnLabels()
{
    for (int c = 0; c < columnCount(); ++c)
        setHorizontalHeaderItem(c, new QTableWidgetItem(QString(QChar(ushort(65 + c)))));
}

// Gives the grid a new size and empty cells, dropping its blocks. It leaves the owner's counts and
// corners alone, so the caller sets those.
void CustomTableWidgetItem::resetGrid(int rows, int columns)
{
    forgetCells();
    clearSpans();
    m_spans.clear();
    setRowCount(rows);
    setColumnCount(columns);
    m_rows = rows;
    m_columns = columns;
    fillEmpty();
    setColumnLabels();
}

// Drops the raw pointers to cells kept between mouse events. It has to run before cells are
// removed or replaced, because Qt deletes them then and the next event would use a dead pointer.
void CustomTableWidgetItem::forgetCells()
{
    m_pressedCell = nullptr;
    m_savedSelection.clear();
}

int CustomTableWidgetItem::indexOfSpan(const Span &span) const
{
    return TableSpans::indexOf(m_spans, span);
}

// Merges without an overlap check: spanTable() and readTableCells() each test the block first, in
// their own way. An editor held open on the pressed cell is closed, as the merge changes the place
// it covers.
void CustomTableWidgetItem::addSpan(const Span &span)
{
    applySpan(this, span);
    m_spans.append(span);
    if (m_pressedCell)
        closePersistentEditor(m_pressedCell);
}

void CustomTableWidgetItem::removeSpan(const Span &span)
{
    const int i = indexOfSpan(span);
    if (i < 0)
        return;
    m_spans.removeAt(i);
    // The view is cleared and rebuilt from the remaining list, so list and view agree again
    // whatever the removed block covered.
    clearSpans();
    for (const Span &s : qAsConst(m_spans))
        applySpan(this, s);
}

// Replaces the blocks with a saved list, such as the spansBefore of a change. The list passed in
// has to be separate from the grid's own, which is emptied before the loop reads.
void CustomTableWidgetItem::restoreSpans(const QList<Span> &spans)
{
    clearSpans();
    m_spans.clear();
    for (const Span &s : spans) {
        applySpan(this, s);
        m_spans.append(s);
    }
}

// Grows or shrinks the table by moving its end corner while the begin corner stays. setRect() must
// follow setEndPos() to lay the item out from the new corner, and it keeps the section sizes.
void CustomTableWidgetItem::moveOwnerEnd(const QPointF &delta)
{
    if (!m_owner)
        return;
    m_owner->setEndPos(m_owner->endPos() + delta);
    m_owner->setRect();
}

// Returns copies of the removed cells, top to bottom, which the caller then owns; an index outside
// the grid returns an empty list and changes nothing.
QList<SpreadSheetItem *> CustomTableWidgetItem::removeColumnAt(int column)
{
    QList<SpreadSheetItem *> copies;
    if (column < 0 || column >= columnCount())
        return copies;
    // The width has to be read while the column exists; afterwards the same index means its right
    // neighbour. Removing a column 80 wide moves the end point by (-80, 0).
    moveOwnerEnd(QPointF(-columnWidth(column), 0));
    for (int r = 0; r < rowCount(); ++r) {
        SpreadSheetItem *source = cell(r, column);
        // Qt deletes the originals along with the column, so what an undo needs is copied first.
        copies.append(source ? new SpreadSheetItem(*source) : new SpreadSheetItem);
    }
    forgetCells();
    removeColumn(column);
    m_columns = columnCount();
    if (m_owner)
        m_owner->setColumn(m_columns);
    setColumnLabels();
    // The block list is separate from the view's own spans, so it has to be adjusted for the
    // missing column as well.
    TableSpans::removeColumn(m_spans, column);
    scrollToTop();
    return copies;
}

// Works as removeColumnAt() does, along the other axis: the copies run left to right and the end
// point moves up by the row's height.
QList<SpreadSheetItem *> CustomTableWidgetItem::removeRowAt(int row)
{
    QList<SpreadSheetItem *> copies;
    if (row < 0 || row >= rowCount())
        return copies;
    moveOwnerEnd(QPointF(0, -rowHeight(row)));
    for (int c = 0; c < columnCount(); ++c) {
        SpreadSheetItem *source = cell(row, c);
        copies.append(source ? new SpreadSheetItem(*source) : new SpreadSheetItem);
    }
    forgetCells();
    removeRow(row);
    m_rows = rowCount();
    if (m_owner)
        m_owner->setRow(m_rows);
    setColumnLabels();
    TableSpans::removeRow(m_spans, row);
    scrollToTop();
    return copies;
}

// An index equal to the column count appends at the right edge. The cells in kept are copied, so
// they stay with the caller and the same list can serve again.
void CustomTableWidgetItem::insertColumnAt(int column, const QList<SpreadSheetItem *> &kept)
{
    if (column < 0 || column > columnCount())
        return;
    insertColumn(column);
    m_columns = columnCount();
    if (m_owner)
        m_owner->setColumn(m_columns);
    setColumnLabels();
    for (int r = 0; r < rowCount(); ++r) {
        // value() gives null past the end of the list, so an empty or short list fills the
        // remaining rows with empty cells.
        SpreadSheetItem *source = kept.value(r);
        setItem(r, column, source ? new SpreadSheetItem(*source) : new SpreadSheetItem);
    }
    // The end point moves after the insertion, because the new column has a width only then.
    moveOwnerEnd(QPointF(columnWidth(column), 0));
    TableSpans::insertColumn(m_spans, column);
    scrollToTop();
}

void CustomTableWidgetItem::insertRowAt(int row, const QList<SpreadSheetItem *> &kept)
{
    if (row < 0 || row > rowCount())
        return;
    insertRow(row);
    m_rows = rowCount();
    if (m_owner)
        m_owner->setRow(m_rows);
    for (int c = 0; c < columnCount(); ++c) {
        SpreadSheetItem *source = kept.value(c);
        setItem(row, c, source ? new SpreadSheetItem(*source) : new SpreadSheetItem);
    }
    moveOwnerEnd(QPointF(0, rowHeight(row)));
    TableSpans::insertRow(m_spans, row);
    scrollToTop();
}

WorkSpace *CustomTableWidgetItem::page() const
{
    return m_owner ? m_owner->ownerPage() : nullptr;
}

// Passes a change that has already been made to the host, along with the ownership of its
// deletedCells. With no page or no host nobody would hold those copies, so they are deleted here.
void CustomTableWidgetItem::report(const TableShapeChange &change)
{
    CustomAbstractItem *table = m_owner && page() ? m_owner->tableItem() : nullptr;
    if (ItemHost *host = table ? table->host() : nullptr)
        host->changeTable(table, change);
    else
        qDeleteAll(change.deletedCells);
}

void CustomTableWidgetItem::deleteColumn()
{
    // This is -1 when the grid has no current cell, and then nothing is changed or reported.
    const int c = currentColumn();
    if (c < 0)
        return;
    // Width and blocks are noted before the removal, which alters both; the host gets them in the
    // change so that the old shape can be rebuilt.
    const int width = columnWidth(c);
    const QList<Span> before = m_spans;
    const QList<SpreadSheetItem *> kept = removeColumnAt(c);
    m_pressedCell = nullptr;
    TableShapeChange change;
    change.kind = ChangeTableShapeTypeDeleteColumn;
    change.column = c;
    change.columnWidth = width;
    change.deletedCells = kept;
    change.spansBefore = before;
    report(change);
}

void CustomTableWidgetItem::deleteRow()
{
    const int r = currentRow();
    if (r < 0)
        return;
    const int height = rowHeight(r);
    const QList<Span> before = m_spans;
    const QList<SpreadSheetItem *> kept = removeRowAt(r);
    m_pressedCell = nullptr;
    TableShapeChange change;
    change.kind = ChangeTableShapeTypeDeleteRow;
    change.row = r;
    change.rowHeight = height;
    change.deletedCells = kept;
    change.spansBefore = before;
    report(change);
}

void CustomTableWidgetItem::addColumn()
{
    const int c = currentColumn();
    if (c < 0)
        return;
    const QList<Span> before = m_spans;
    // The new column takes the current index, so it appears to the left of the current cell, which
    // moves one to the right.
    insertColumnAt(c, {});
    TableShapeChange change;
    change.kind = ChangeTableShapeTypeAddColumn;
    change.column = c;
    change.spansBefore = before;
    report(change);
}

void CustomTableWidgetItem::addRow()
{
    const int r = currentRow();
    if (r < 0)
        return;
    const QList<Span> before = m_spans;
    // The new row likewise goes in above the current one.
    insertRowAt(r, {});
    TableShapeChange change;
    change.kind = ChangeTableShapeTypeAddRow;
    change.row = r;
    change.spansBefore = before;
    report(change);
}

// Merges the smallest rectangle around the selection, including cells in it that were not
// selected: (1, 2) and (3, 0) give rows 1 to 3 and columns 0 to 2. A single cell is no block and
// is left alone.
void CustomTableWidgetItem::spanTable()
{
    const QList<QTableWidgetItem *> selected = selectedItems();
    if (selected.isEmpty())
        return;
    Span block = TableSpans::block(row(selected.first()), column(selected.first()), row(selected.first()),
                                   column(selected.first()));
    for (QTableWidgetItem *cellItem : selected) {
        block.top = qMin(block.top, row(cellItem));
        block.bottom = qMax(block.bottom, row(cellItem));
        block.left = qMin(block.left, column(cellItem));
        block.right = qMax(block.right, column(cellItem));
    }
    if (block.top == block.bottom && block.left == block.right)
        return;
    // The view checks only the new block's top-left cell; a block over
    // another one would leave the list, the view and the record at odds.
    if (TableSpans::overlaps(m_spans, block)) {
        qCDebug(lcCore) << "Merge refused, the block overlaps a merged block";
        return;
    }
    addSpan(block);
    TableShapeChange change;
    change.kind = ChangeTableShapeTypeSpan;
    change.span = block;
    report(change);
}

void CustomTableWidgetItem::cancleSpan()
{
    const int i = TableSpans::indexAt(m_spans, currentRow(), currentColumn());
    if (i < 0)
        return;
    // Copied out of the list, because removeSpan() deletes the entry and the change still needs
    // its corners.
    const Span block = m_spans.at(i);
    removeSpan(block);
    TableShapeChange change;
    change.kind = ChangeTableShapeTypeCancelSpan;
    change.span = block;
    report(change);
}

// Follows a row resize with the owner's bottom edge: from 30 to 45 the end point moves down by 15.
// Before drawing has ended the corners set the section sizes, so feeding those back would change
// the size being laid out.
void CustomTableWidgetItem::changeBoundingrectHeight(int section, int oldSize, int newSize)
{
    Q_UNUSED(section);
    if (m_owner && m_owner->isDrawEnd())
        moveOwnerEnd(QPointF(0, newSize - oldSize));
}

void CustomTableWidgetItem::changeBoundingrectWidth(int section, int oldSize, int newSize)
{
    Q_UNUSED(section);
    if (m_owner && m_owner->isDrawEnd())
        moveOwnerEnd(QPointF(newSize - oldSize, 0));
}

// Looks the editor up by its object name, so an editor without that name is not found and gets no
// mouse input from here. Null when none is open.
TableLineEdit *CustomTableWidgetItem::findEditor() const
{
    return findChild<TableLineEdit *>(QStringLiteral("editor"));
}

// Selects the saved cells again on top of the present selection and empties the list, so one drag
// is restored once.
void CustomTableWidgetItem::reselectSaved()
{
    for (QTableWidgetItem *cellItem : qAsConst(m_savedSelection)) {
        if (stillInView(cellItem))
            cellItem->setSelected(true);
    }
    m_savedSelection.clear();
}

void CustomTableWidgetItem::forwardToEditor(QMouseEvent *event)
{
    if (!m_openEditor)
        return;
    // The text edit takes mouse input on its viewport.
    QWidget *target = m_openEditor->viewport();
    // The event's position is relative to the grid's viewport, while the editor expects its own
    // coordinates; a new event is therefore built instead of passing the old one on.
    const QPointF pos = target->mapFrom(viewport(), event->pos());
    QMouseEvent copy(event->type(), pos, event->windowPos(), event->screenPos(), event->button(), event->buttons(),
                     event->modifiers());
    QCoreApplication::sendEvent(target, &copy);
}

void CustomTableWidgetItem::mousePressEvent(QMouseEvent *event)
{
    // Set again below only if this press lands on a visible editor. Moves and release test this
    // pointer, so the press alone settles who gets the whole gesture.
    m_openEditor = nullptr;
    if (event->button() == Qt::LeftButton) {
        m_leftPressed = true;
    } else {
        m_leftPressed = false;
        // A press of another button brings a dragged selection of several cells back, so that the
        // menu's merge has those cells to work on.
        if (m_savedSelection.size() > 1)
            reselectSaved();
    }
    m_pressPos = event->localPos();
    m_pressedCell = itemAt(event->pos());
    qCDebug(lcCore) << "Mouse Press";
    TableLineEdit *editor = findEditor();
    if (editor && editor->isVisible() && editor->geometry().contains(event->pos())) {
        m_openEditor = editor;
        forwardToEditor(event);
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void CustomTableWidgetItem::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_leftPressed)
        return;
    const double distance = QLineF(m_pressPos, event->localPos()).length();
    // Movement of up to 3 pixels counts as a click and leaves the saved selection alone. From (10,
    // 10) to (13, 14) is 5 pixels, so that saves it.
    if (distance > 3.0)
        m_savedSelection = selectedItems();
    if (m_openEditor) {
        forwardToEditor(event);
        return;
    }
    auto *pictureCell = dynamic_cast<SpreadSheetItem *>(m_pressedCell);
    // Beyond the system's drag distance a cell with a picture starts a drag instead of a
    // selection. The base class is skipped from then on, and DraggingState tells the release to
    // call takePictureOut().
    if (distance > QApplication::startDragDistance() && pictureCell && !pictureCell->image().isNull()) {
        setState(QAbstractItemView::DraggingState);
        if (WorkSpace *workspace = page(); workspace && !workspace->views().isEmpty())
            workspace->views().first()->viewport()->setCursor(Qt::DragCopyCursor);
        return;
    }
    QTableWidget::mouseMoveEvent(event);
}

void CustomTableWidgetItem::mouseReleaseEvent(QMouseEvent *event)
{
    qCDebug(lcCore) << "mouse release";
    if (m_openEditor) {
        // A drag that began in the editor but selected several cells ends as a selection;
        // otherwise the editor needs the release to finish the press it was sent.
        if (m_savedSelection.size() > 1)
            reselectSaved();
        else
            forwardToEditor(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        reselectSaved();
        if (TableMenu *menu = WorkSpace::tableMenu()) {
            menu->setActionsEnabled(true);
            // Undoing a merge is offered only when the current cell belongs to a block.
            menu->setCancleSpanVisiable(TableSpans::indexAt(m_spans, currentRow(), currentColumn()) >= 0);
            // The one shared menu acts on the grid that opened it last.
            disconnect(menu, &TableMenu::deleteColumn, nullptr, nullptr);
            disconnect(menu, &TableMenu::addColumn, nullptr, nullptr);
            disconnect(menu, &TableMenu::deleteRow, nullptr, nullptr);
            disconnect(menu, &TableMenu::addRow, nullptr, nullptr);
            disconnect(menu, &TableMenu::spanTable, nullptr, nullptr);
            disconnect(menu, &TableMenu::cancleSpan, nullptr, nullptr);
            connect(menu, &TableMenu::deleteColumn, this, &CustomTableWidgetItem::deleteColumn);
            connect(menu, &TableMenu::addColumn, this, &CustomTableWidgetItem::addColumn);
            connect(menu, &TableMenu::deleteRow, this, &CustomTableWidgetItem::deleteRow);
            connect(menu, &TableMenu::addRow, this, &CustomTableWidgetItem::addRow);
            connect(menu, &TableMenu::spanTable, this, &CustomTableWidgetItem::spanTable);
            connect(menu, &TableMenu::cancleSpan, this, &CustomTableWidgetItem::cancleSpan);
            menu->popup(QCursor::pos());
        }
    }
    if (state() == QAbstractItemView::DraggingState)
        takePictureOut();
    m_leftPressed = false;
    QTableWidget::mouseReleaseEvent(event);
}

// Ends a picture drag: the cell loses its picture, and the board item it came from, if there is
// one, returns to the page under the pointer. Cursor and state are reset even when the cell is
// gone.
void CustomTableWidgetItem::takePictureOut()
{
    auto *pictureCell = dynamic_cast<SpreadSheetItem *>(m_pressedCell);
    WorkSpace *workspace = page();
    if (pictureCell && stillInView(pictureCell)) {
        TableShapeChange change;
        change.kind = ChangeTableShapeTypeTakePicture;
        change.cell = pictureCell;
        change.row = row(pictureCell);
        change.column = column(pictureCell);
        // Picture and board item are put in the change and reported before the cell is emptied
        // below; later there would be nothing left to record.
        change.dropInPixmap = pictureCell->image();
        change.originItem = pictureCell->droppedItem();
        report(change);
        pictureCell->setImage(QImage());
        if (CustomAbstractItem *dropped = pictureCell->droppedItem()) {
            if (workspace) {
                workspace->addCustomItem(dropped);
                dropped->setFlag(QGraphicsItem::ItemIsSelectable, true);
                QPointF p = QCursor::pos();
                if (!workspace->views().isEmpty()) {
                    QGraphicsView *view = workspace->views().first();
                    p = view->mapToScene(view->mapFromGlobal(QCursor::pos()));
                }
                p = workspace->parentItem()->mapFromScene(p);
                const QRectF sceneBounds = dropped->sceneBoundingRect();
                // Centres the item on the pointer. With p (200, 100), a size of 40 x 20 and a
                // bounding rectangle starting at (-5, -5), the position is (185, 95), so the
                // visible corner lands at (180, 90).
                dropped->setPos(p - QPointF(sceneBounds.width() / 2, sceneBounds.height() / 2)
                                - dropped->boundingRect().topLeft());
            }
            // The item now belongs to the page, so the cell lets go of it; otherwise a second drag
            // from this cell would place it again.
            pictureCell->setDroppedItem(nullptr);
        }
    }
    if (workspace && !workspace->views().isEmpty())
        workspace->views().first()->viewport()->setCursor(Qt::ArrowCursor);
    setState(QAbstractItemView::NoState);
    viewport()->update();
}

// Writes the cells row by row without their count, so the reader's grid must already have the same
// number of rows and columns. A missing cell is written as an empty one, as a gap would shift all
// that follow.
QDataStream &writeTableCells(QDataStream &stream, CustomTableWidgetItem *grid)
{
    for (int r = 0; r < grid->rowCount(); ++r) {
        for (int c = 0; c < grid->columnCount(); ++c) {
            if (SpreadSheetItem *cell = grid->cell(r, c)) {
                writeSpreadSheetItem(stream, cell);
            } else {
                SpreadSheetItem empty;
                writeSpreadSheetItem(stream, &empty);
            }
        }
    }
    const QList<Span> spans = grid->spanList();
    stream << qint32(spans.size());
    // Columns come before rows here, the reverse of setSpan(): rows 1 to 2 with columns 0 to 2 are
    // written as 1, 0, 3, 2.
    for (const Span &s : spans)
        stream << qint32(s.top) << qint32(s.left) << qint32(s.right - s.left + 1) << qint32(s.bottom - s.top + 1);
    return stream;
}

// Reads everything into local lists before touching the grid, so a failed read leaves the grid as
// it was and deletes the cells made so far. New blocks are added to any the grid already has.
bool readTableCells(QDataStream &stream, CustomTableWidgetItem *grid)
{
    const int rows = grid->rowCount();
    const int columns = grid->columnCount();
    // Tested before any cell is allocated, so a short record cannot demand a huge grid. The
    // product is taken in 64 bits because two large counts could overflow an int.
    if (!fitsBytesLeft(stream, qint64(rows) * columns, MinCellBytes))
        return false;
    QList<SpreadSheetItem *> cells;
    cells.reserve(rows * columns);
    for (int i = 0; i < rows * columns; ++i) {
        auto *cell = new SpreadSheetItem;
        // Appended before it is read, so that the clean-up also deletes the cell whose read
        // failed.
        cells.append(cell);
        if (!readSpreadSheetItem(stream, cell)) {
            qDeleteAll(cells);
            return false;
        }
    }
    qint32 n = 0;
    if (!readCount(stream, BlockBytes, n)) {
        qDeleteAll(cells);
        return false;
    }
    QList<Span> spans;
    for (qint32 i = 0; i < n; ++i) {
        qint32 top = 0, left = 0, spanColumns = 0, spanRows = 0;
        stream >> top >> left >> spanColumns >> spanRows;
        // A block lies within the grid; one that lost its last row or column
        // to deletions keeps a size of 0 there.
        const bool usable = top >= 0 && left >= 0 && spanColumns >= 0 && spanRows >= 0 && qint64(top) + spanRows <= rows
                            && qint64(left) + spanColumns <= columns;
        if (!check(stream, usable)) {
            qDeleteAll(cells);
            return false;
        }
        Span s;
        s.top = top;
        s.left = left;
        // Turns a size back into an inclusive end: top 1 with 2 rows gives bottom 2. A size of 0
        // gives an end one before the start, which writeTableCells() turns into 0 again.
        s.bottom = top + spanRows - 1;
        s.right = left + spanColumns - 1;
        spans.append(s);
    }
    // setItem() deletes the cell it replaces, so kept pointers go first. The grid owns the new
    // cells from then on.
    grid->forgetCells();
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c)
            grid->setItem(r, c, cells.at(r * columns + c));
    }
    for (const Span &s : qAsConst(spans))
        grid->addSpan(s);
    return true;
}
