/*
 * Puts a live table grid on the page: the grid sits in a proxy widget, and the item itself paints
 * only a frame around it. The begin and end points are the source of the geometry; applyGeometry
 * derives the rectangles, frame path, grid size and proxy position from them. The setters for
 * points, rows and columns only store values, so a layout call has to follow. Touch is turned into
 * mouse events, and a press on the frame drags the table while a press inside goes to the grid.
 */
#include "content/table/customtableitem.h"

#include "canvas/recording/playerbuildcontext.h"
#include "canvas/page/workspace.h"
#include "content/customproxywidget.h"
#include "content/table/customtablewidgetitem.h"
#include "content/table/spreadsheetitem.h"
#include "items/customitemtype.h"
#include "items/itemhost.h"
#include "items/paintguard.h"
#include "items/toolitemprivate.h"
#include "platform/corelog.h"
#include "records/graphicseffect.h"
#include "records/recordreader.h"
#include "shapes/shapeitemsupport.h"
#include "records/itemkinds.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QGraphicsSceneMouseEvent>
#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <memory>

using namespace RecordReader;

namespace {

// Movable, selectable, focusable, sends geometry and scene-position changes.
constexpr QGraphicsItem::GraphicsItemFlags TableFlags = ShapeItemSupport::ItemFlags | QGraphicsItem::ItemIsFocusable;
// The proxy is drawn behind the item, so the item gets the mouse first,
// and the grid can take the keyboard focus.
constexpr QGraphicsItem::GraphicsItemFlags ProxyFlags = QGraphicsItem::ItemStacksBehindParent
                                                        | QGraphicsItem::ItemIsFocusable;
constexpr int DefaultPointSize = 12;
// Row heights and column widths a record may give; beyond this a section
// is no table any page shows.
constexpr qint32 MaxSectionSize = 1000000;

// The creation record has no fields after the head: the player copies the
// table from the live item.
CustomAbstractItem *buildTableItem(QDataStream &, PlayerBuildContext &context)
{
    // A missing source, or one that is no table, gives null instead of an item.
    auto *source = qobject_cast<CustomTableItem *>(context.liveSource());
    if (!source)
        return nullptr;
    CustomTableWidgetItem *from = source->tableWidget();
    auto *item = new CustomTableItem(source->row(), source->column(), context.parent);
    item->setBeginPos(source->beginPos());
    item->setEndPos(source->endPos());
    // The even default sizes come first and the live table's sizes replace them below; in the
    // other order the layout would wipe out the copied sizes.
    item->setRectAndDefaultCellSize();
    CustomTableWidgetItem *to = item->tableWidget();
    for (int r = 0; r < qMin(from->rowCount(), to->rowCount()); ++r)
        to->setRowHeight(r, from->rowHeight(r));
    for (int c = 0; c < qMin(from->columnCount(), to->columnCount()); ++c)
        to->setColumnWidth(c, from->columnWidth(c));
    to->forgetCells();
    for (int r = 0; r < to->rowCount(); ++r) {
        for (int c = 0; c < to->columnCount(); ++c) {
            // Each cell is cloned because a table widget owns its items and an item can belong to
            // one table only. Empty places stay empty.
            if (SpreadSheetItem *cell = from->cell(r, c))
                to->setItem(r, c, new SpreadSheetItem(*cell));
        }
    }
    // The replay shows the merged blocks and the font too, or its cells
    // would not look like the live table's.
    to->restoreSpans(from->spanList());
    // With nothing selected the font goes to every existing cell, so the cells must be in place by
    // now.
    item->setFont(source->font());
    return item;
}

// Runs during static initialisation, so the table kind is registered without an explicit call. The
// 1 by 1 table is just a starting point, as readTableItem resets the grid to the recorded counts.
const bool registered = ItemKinds::add([] {
    ItemKind kind = itemKind<CustomTableItem, readTableItem, writeTableItem>(
        CustomItemTypeTable,
        [](QGraphicsItem *parent) -> CustomAbstractItem * { return new CustomTableItem(1, 1, parent); });
    kind.writeCreation = creationWriter<CustomTableItem, ShapeItemSupport::writeNoCreationFields<CustomTableItem>>();
    kind.buildReplay = buildTableItem;
    return kind;
}());

} // namespace

// The grid must exist before makeProxy embeds it. It starts hidden because the item has no
// geometry yet; setRectAndDefaultCellSize or setRect shows it.
CustomTableItem::CustomTableItem(int rows, int columns, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
    , m_rows(rows)
    , m_columns(columns)
{
    m_font.setPointSize(DefaultPointSize);
    setFlags(TableFlags);
    m_grid = new CustomTableWidgetItem(rows, columns, this);
    m_grid->setColumnLabels();
    m_grid->setVisible(false);
    m_grid->setFont(m_font);
    makeProxy();
    *m_boundingRect = m_itemRect;
}

// The copy has no parent. It clones the grid and takes over the rectangles, but works out the
// frame path again from them.
CustomTableItem::CustomTableItem(const CustomTableItem &other)
    : CustomAbstractItem(nullptr)
    , m_itemRect(other.m_itemRect)
    , m_cellRect(other.m_cellRect)
    , m_rows(other.m_rows)
    , m_columns(other.m_columns)
    , m_beginPos(other.m_beginPos)
    , m_endPos(other.m_endPos)
    , m_font(other.m_font)
{
    QPainterPath outer;
    outer.addRect(m_itemRect);
    QPainterPath inner;
    inner.addRect(m_cellRect);
    m_framePath = outer.subtracted(inner);
    m_grid = new CustomTableWidgetItem(*other.m_grid, this);
    m_grid->setColumnLabels();
    m_grid->resize(m_cellRect.size().toSize());
    for (int r = 0; r < qMin(m_grid->rowCount(), other.m_grid->rowCount()); ++r)
        m_grid->setRowHeight(r, other.m_grid->rowHeight(r));
    for (int c = 0; c < qMin(m_grid->columnCount(), other.m_grid->columnCount()); ++c)
        m_grid->setColumnWidth(c, other.m_grid->columnWidth(c));
    setFont(m_font);
    // isHidden, used below, reports the explicit hide flag alone, so an original whose page is not
    // showing still counts as laid out.
    m_grid->setVisible(false);
    makeProxy();
    // A table that was never laid out stays hidden like its original.
    m_grid->setVisible(!other.m_grid->isHidden());
    // Done by hand because applyGeometry, which otherwise places the proxy, is not called on this
    // path.
    m_proxy->setPos(m_beginPos);
    *m_boundingRect = m_itemRect;
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
    ShapeItemSupport::copyLook(this, other);
    // The copy counts as finished even if the original is still being drawn.
    m_drawEnd = true;
}

CustomTableItem::~CustomTableItem()
{
    qCDebug(lcCore) << "Destroy CustomTableItem";
    // The proxy takes the grid and its cells with it. It goes now, while
    // the grid's owner is still whole: the base destructor would delete it
    // after this item's table part is gone.
    CustomProxyWidget *proxy = m_proxy;
    // Both members are cleared before the delete, so itemChange, which tests m_grid, finds null if
    // the teardown reaches it.
    m_proxy = nullptr;
    m_grid = nullptr;
    delete proxy;
}

// The points must be set before the layout reads them. drawEnd comes last, so the table does not
// report itself finished before it has its sizes.
CustomTableItem *CustomTableItem::createTable(int rows, int columns, const QRectF &rect, QGraphicsItem *parent)
{
    auto *item = new CustomTableItem(rows, columns, parent);
    item->setBeginPos(rect.topLeft());
    item->setEndPos(rect.bottomRight());
    item->setRectAndDefaultCellSize();
    item->drawEnd(true);
    return item;
}

// Both constructors call this once the grid exists. setWidget hands the grid to the proxy, so from
// here on deleting the proxy deletes the grid.
void CustomTableItem::makeProxy()
{
    m_proxy = new CustomProxyWidget(this, Qt::WindowFlags());
    m_proxy->setWidget(m_grid);
    m_proxy->setFlags(ProxyFlags);
}

void CustomTableItem::setBeginPos(const QPointF &pos)
{
    m_beginPos = pos;
}

void CustomTableItem::setEndPos(const QPointF &pos)
{
    m_endPos = pos;
}

void CustomTableItem::setRow(int rows)
{
    m_rows = rows;
}

void CustomTableItem::setColumn(int columns)
{
    m_columns = columns;
}

void CustomTableItem::drawEnd(bool end)
{
    m_drawEnd = end;
}

// Also false while the layout resizes the sections itself, so code that asks during a section
// resize can tell it from a change made on a finished table.
bool CustomTableItem::isDrawEnd() const
{
    return m_drawEnd && !m_sharing;
}

WorkSpace *CustomTableItem::ownerPage() const
{
    return workSpace();
}

void CustomTableItem::applyGeometry()
{
    // Must precede the change of the rectangles, or the scene would keep looking for the item in
    // its old bounds. Begin (10, 10) and end (210, 110) give a cell area of 200 by 100, with the
    // item rectangle reaching FrameWidth further on each side.
    prepareGeometryChange();
    m_itemRect = QRectF(m_beginPos - QPointF(FrameWidth, FrameWidth), m_endPos + QPointF(FrameWidth, FrameWidth));
    m_cellRect = QRectF(m_beginPos, m_endPos);
    *m_boundingRect = m_itemRect;
    // Outer rectangle minus cell area leaves just the frame. paint fills this path, and
    // mousePressEvent tests against it to choose between dragging the table and using the grid.
    QPainterPath outer;
    outer.addRect(m_itemRect);
    QPainterPath inner;
    inner.addRect(m_cellRect);
    m_framePath = outer.subtracted(inner);
    m_grid->resize(m_cellRect.size().toSize());
    m_proxy->setPos(m_beginPos);
}

// Gives every row and column a new, even size, whereas setRect assigns no section sizes itself.
// Callers with sizes of their own must apply them after this call.
void CustomTableItem::setRectAndDefaultCellSize()
{
    m_grid->setVisible(true);
    applyGeometry();
    // The headers take their size from the style and font: read them as
    // they are now.
    m_grid->refreshHeaders();
    const QSize size = m_cellRect.size().toSize();
    // A table smaller than its headers (the first steps of a drag) has no
    // room for its cells; sections never get a negative size.
    const int usableWidth = qMax(0, size.width() - m_grid->verticalHeader()->width());
    const int usableHeight = qMax(0, size.height() - m_grid->horizontalHeader()->height());
    // Held only while the sections are resized; left set, it would keep isDrawEnd false.
    m_sharing = true;
    const int rows = m_grid->rowCount();
    if (rows > 0) {
        // The division drops the remainder and the last row takes it, so the heights add up
        // exactly: 100 px over 3 rows gives 33, 33 and 34. Without usable room each row gets 0.
        const int height = usableHeight / rows;
        for (int r = 0; r < rows - 1; ++r)
            m_grid->setRowHeight(r, height);
        m_grid->setRowHeight(rows - 1, usableHeight - (rows - 1) * height);
    }
    const int columns = m_grid->columnCount();
    // Columns are shared out in the same way. The test avoids a division by zero, since a record
    // may hold a table with no columns.
    if (columns > 0) {
        const int width = usableWidth / columns;
        for (int c = 0; c < columns - 1; ++c)
            m_grid->setColumnWidth(c, width);
        m_grid->setColumnWidth(columns - 1, usableWidth - (columns - 1) * width);
    }
    m_sharing = false;
    update();
}

void CustomTableItem::setRect()
{
    if (m_grid->isHidden())
        m_grid->setVisible(true);
    applyGeometry();
    // The tool items follow the new rectangle. There may be none, and a hidden table does not need
    // them placed.
    if (m_toolItemPrivate && isVisible())
        m_toolItemPrivate->layoutToolItems();
    update();
}

// With cells selected, only those take the font and the grid keeps its own. Otherwise all existing
// cells and the grid change. m_font holds the latest font in both cases.
void CustomTableItem::setFont(const QFont &font)
{
    m_font = font;
    const QList<QTableWidgetItem *> selected = m_grid->selectedItems();
    if (!selected.isEmpty()) {
        for (QTableWidgetItem *cell : selected)
            cell->setFont(font);
        return;
    }
    for (QTableWidgetItem *cell : allCells())
        cell->setFont(font);
    // Cells with no font of their own fall back on the widget's font.
    m_grid->setFont(font);
}

void CustomTableItem::setTextColor(const QColor &color)
{
    const QList<QTableWidgetItem *> selected = m_grid->selectedItems();
    if (!selected.isEmpty()) {
        for (QTableWidgetItem *cell : selected)
            cell->setForeground(color);
        // Unlike setFont, this drops the selection afterwards, so a second call straight after it
        // colours the whole table.
        m_grid->clearSelection();
        return;
    }
    for (QTableWidgetItem *cell : allCells())
        cell->setForeground(color);
}

// Lists existing cells only, as item() gives null for a place never filled. The grid keeps
// ownership of them.
QList<QTableWidgetItem *> CustomTableItem::allCells() const
{
    QList<QTableWidgetItem *> cells;
    for (int r = 0; r < m_grid->rowCount(); ++r) {
        for (int c = 0; c < m_grid->columnCount(); ++c) {
            if (QTableWidgetItem *cell = m_grid->item(r, c))
                cells << cell;
        }
    }
    return cells;
}

SpreadSheetItem *CustomTableItem::cellAt(const QPointF &scenePos) const
{
    // p is measured from the outer corner of the frame and serves only the bounds test. inGrid
    // below is measured from the begin point, which lies FrameWidth further in on both axes.
    const QPointF p = mapFromScene(scenePos) - m_itemRect.topLeft();
    const double headerWidth = m_grid->verticalHeader()->width();
    const double headerHeight = m_grid->horizontalHeader()->height();
    // Written as a negated "inside" test so that a NaN coordinate, for which every comparison is
    // false, also ends in null.
    if (!(p.x() >= headerWidth + FrameWidth && p.x() <= m_itemRect.width() - FrameWidth
          && p.y() >= headerHeight + FrameWidth && p.y() <= m_itemRect.height() - FrameWidth))
        return nullptr;
    // The grid stands at the begin point; its viewport lies inside its
    // frame and headers.
    const QPoint inGrid = (mapFromScene(scenePos) - m_beginPos).toPoint();
    const QPoint inViewport = m_grid->viewport()->mapFrom(m_grid, inGrid);
    // Null for an empty place, and for a cell that is not a SpreadSheetItem.
    return dynamic_cast<SpreadSheetItem *>(m_grid->itemAt(inViewport));
}

// Returns false and changes nothing when no existing cell lies under the position. item is where
// the picture came from and may be null; the reported position before the drop is then (0, 0).
bool CustomTableItem::dropPixmapToTable(const QPixmap &pixmap, QPointF scenePos, CustomAbstractItem *item)
{
    SpreadSheetItem *cell = cellAt(scenePos);
    if (!cell)
        return false;
    const QImage image = pixmap.toImage();
    cell->setImage(image);
    cell->setDroppedItem(item);
    // The cell is already changed at this point; without a host the picture stays but no change is
    // reported.
    if (ItemHost *page = host()) {
        TableShapeChange change;
        change.kind = ChangeTableShapeTypeDropPicture;
        change.cell = cell;
        change.dropInPixmap = image;
        change.originItem = item;
        change.row = m_grid->row(cell);
        change.column = m_grid->column(cell);
        change.posBeforeDropIn = item ? item->posBeforeMoved() : QPointF();
        page->changeTable(this, change);
    }
    m_grid->viewport()->update();
    update();
    return true;
}

void CustomTableItem::setCellColor(QPointF scenePos, QBrush brush)
{
    SpreadSheetItem *cell = cellAt(scenePos);
    if (!cell)
        return;
    // Only a plain colour fills a cell.
    if (brush.style() == Qt::NoBrush || brush.gradient() || !brush.textureImage().isNull()
        || brush.style() == Qt::TexturePattern)
        return;
    // A cell with no background is reported as fully transparent white, so the change carries a
    // valid old colour in either case.
    const QColor old = cell->backgroundColor().isValid() ? cell->backgroundColor() : QColor(255, 255, 255, 0);
    const QColor colour = brush.color();
    // The brush's own alpha is dropped: opaque red and half-clear red both become red with
    // CellColorAlpha.
    const QColor fill(colour.red(), colour.green(), colour.blue(), CellColorAlpha);
    cell->setBackground(fill);
    if (ItemHost *page = host()) {
        TableShapeChange change;
        change.kind = ChangeTableShapeTypeCellColor;
        change.cell = cell;
        change.oriColor = old;
        change.fillColor = fill;
        change.row = m_grid->row(cell);
        change.column = m_grid->column(cell);
        page->changeTable(this, change);
    }
    m_grid->viewport()->update();
}

void CustomTableItem::addColumn(int column, const QList<SpreadSheetItem *> &cells)
{
    m_grid->insertColumnAt(column, cells);
}

void CustomTableItem::addRow(int row, const QList<SpreadSheetItem *> &cells)
{
    m_grid->insertRowAt(row, cells);
}

void CustomTableItem::deleteColumn(int column)
{
    // The grid gives back the cells it took out and they are deleted here. A caller that wants to
    // keep them must call the grid's method directly.
    qDeleteAll(m_grid->removeColumnAt(column));
}

void CustomTableItem::deleteRow(int row)
{
    qDeleteAll(m_grid->removeRowAt(row));
}

void CustomTableItem::spanTable(Span span)
{
    m_grid->addSpan(span);
}

void CustomTableItem::cancleSpan(Span span)
{
    m_grid->removeSpan(span);
}

QRectF CustomTableItem::boundingRect() const
{
    return m_itemRect;
}

// Covers the whole rectangle, not just the frame, so presses over the cells also arrive here and
// can be forwarded.
QPainterPath CustomTableItem::shape() const
{
    QPainterPath path;
    path.addRect(m_itemRect);
    return path;
}

void CustomTableItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget)
{
    Q_UNUSED(widget);
    // The grid draws itself through the proxy, so an unselected table has nothing to paint here. A
    // null option counts as unselected.
    if (!should_paint_item(workSpace(), this) || !option || !(option->state & QStyle::State_Selected))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->fillPath(m_framePath, QBrush(Qt::black, Qt::Dense6Pattern));
    painter->restore();
}

int CustomTableItem::type() const
{
    return CustomItemTypeTable;
}

void CustomTableItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    // The grid has its own menu; the item menu never opens on a table.
    Q_UNUSED(event);
}

// The press decides for the whole gesture: m_frameDrag holds until the release, so a drag begun on
// the frame goes on moving the table when the pointer crosses the cells. A locked table neither
// moves nor passes the event to the grid.
void CustomTableItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked)
        return;
    if (m_framePath.contains(mapFromScene(event->scenePos()))) {
        m_frameDrag = true;
        m_grid->clearSelection();
        CustomAbstractItem::mousePressEvent(event);
        return;
    }
    m_frameDrag = false;
    m_proxy->forwardMouseEvent(event);
}

void CustomTableItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked)
        return;
    if (m_frameDrag) {
        CustomAbstractItem::mouseMoveEvent(event);
        return;
    }
    m_proxy->forwardMouseEvent(event);
    update();
}

void CustomTableItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_locked)
        return;
    if (m_frameDrag) {
        // From here on, moves without a new press on the frame go to the grid again.
        m_frameDrag = false;
        CustomAbstractItem::mouseReleaseEvent(event);
        return;
    }
    m_proxy->forwardMouseEvent(event);
    update();
}

// Sends a ready-made event to the ordinary mouse handlers, so that touch obeys the same lock and
// frame rules. Other event types, such as double clicks, are dropped.
void CustomTableItem::changeToMouseEvent(QGraphicsSceneMouseEvent *event)
{
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove:
        mouseMoveEvent(event);
        break;
    case QEvent::GraphicsSceneMousePress:
        mousePressEvent(event);
        break;
    case QEvent::GraphicsSceneMouseRelease:
        mouseReleaseEvent(event);
        break;
    default:
        break;
    }
}

void CustomTableItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    if (m_locked)
        return;
    // One finger acts as the left mouse button; any other number is left to the base class.
    if (points.size() != 1) {
        CustomAbstractItem::touchEvent(points);
        return;
    }
    const QTouchEvent::TouchPoint &point = points.first();
    // NaN or infinite coordinates are dropped before they can enter the position arithmetic.
    if (!isFinite(point.scenePos()) || !isFinite(point.lastScenePos()))
        return;
    QEvent::Type type = QEvent::None;
    switch (point.state()) {
    case Qt::TouchPointPressed:
        setPosBeforeMoved(pos());
        // Kept between calls, because every later event of the gesture has to carry the place of
        // the press.
        m_touchDownScenePos = point.scenePos();
        type = QEvent::GraphicsSceneMousePress;
        break;
    case Qt::TouchPointMoved:
        type = QEvent::GraphicsSceneMouseMove;
        break;
    case Qt::TouchPointReleased:
        // The position before the move stays as the press left it: the
        // release compares with it to make the move step.
        type = QEvent::GraphicsSceneMouseRelease;
        break;
    default:
        return;
    }
    QGraphicsSceneMouseEvent event(type);
    event.setScenePos(point.scenePos());
    event.setScreenPos(point.screenPos().toPoint());
    event.setPos(mapFromScene(point.scenePos()));
    event.setLastScenePos(point.lastScenePos());
    event.setLastScreenPos(point.lastScreenPos().toPoint());
    event.setLastPos(mapFromScene(point.lastScenePos()));
    event.setButtonDownScenePos(Qt::LeftButton, m_touchDownScenePos);
    event.setButtonDownPos(Qt::LeftButton, mapFromScene(m_touchDownScenePos));
    event.setButton(Qt::LeftButton);
    event.setButtons(Qt::LeftButton);
    event.setAccepted(true);
    changeToMouseEvent(&event);
}

QVariant CustomTableItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // This notice comes before the change takes effect: isSelected() still gives the old state and
    // value the new one, so only a real deselection clears the cells. m_grid is null during
    // destruction.
    if (change == ItemSelectedChange && isSelected() && !value.toBool() && m_grid)
        m_grid->clearSelection();
    return CustomAbstractItem::itemChange(change, value);
}

// The field order must match readTableItem: id, counts, points, transform, font, effect, heights,
// widths, cells. An untransformed table at (50, 20) is written as a translation by (50, 20), so a
// fresh item at the origin shows it in the same place.
QDataStream &writeTableItem(QDataStream &stream, CustomTableItem *item)
{
    CustomTableWidgetItem *grid = item->tableWidget();
    // Taken from the grid itself, so the counts agree with the heights, widths and cells written
    // below.
    const int rows = grid->rowCount();
    const int columns = grid->columnCount();
    // The record keeps no position of its own: folding it into the
    // transform brings the table back to the same scene place.
    stream << item->id() << qint32(rows) << qint32(columns) << item->beginPos() << item->endPos()
           << item->transform() * QTransform::fromTranslate(item->pos().x(), item->pos().y()) << item->font();
    writeGraphicsEffectField(stream, item->graphicsEffect());
    for (int r = 0; r < rows; ++r)
        stream << qint32(grid->rowHeight(r));
    for (int c = 0; c < columns; ++c)
        stream << qint32(grid->columnWidth(c));
    return writeTableCells(stream, grid);
}

// Everything up to the section sizes is read into locals and checked first, so a record that fails
// there leaves the item untouched. If the cells fail later, the item is already laid out but stays
// marked as unfinished.
QDataStream &readTableItem(QDataStream &stream, CustomTableItem *item)
{
    qCDebug(lcCore) << "read buffer";
    QUuid id;
    qint32 rows = 0;
    qint32 columns = 0;
    QPointF begin;
    QPointF end;
    QTransform transform;
    QFont font;
    if (!readQtValue(stream, id))
        return stream;
    stream >> rows >> columns;
    if (!check(stream, rows >= 0 && columns >= 0) || !readStrokePoint(stream, begin) || !readStrokePoint(stream, end)
        || !readTransform(stream, transform) || !readFont(stream, font))
        return stream;
    // Frees the effect on every early return; release() below passes it to the item, which then
    // owns it.
    std::unique_ptr<QGraphicsEffect> effect;
    readGraphicsEffectField(stream, effect);
    if (!ok(stream))
        return stream;
    // Every row height and column width takes 4 bytes, every cell at least
    // the least cell record.
    if (!fitsBytesLeft(stream, qint64(rows) + columns, 4)
        || !fitsBytesLeft(stream, qint64(rows) * columns, CustomTableWidgetItem::MinCellRecordBytes))
        return stream;
    // Allocated only after the byte check, so a huge count in a short record fails before memory
    // is reserved. The check multiplies in 64 bits, because 100000 by 100000 would overflow a
    // qint32.
    QVector<qint32> heights(rows);
    QVector<qint32> widths(columns);
    for (qint32 &height : heights) {
        stream >> height;
        if (!check(stream, height >= 0 && height <= MaxSectionSize))
            return stream;
    }
    for (qint32 &width : widths) {
        stream >> width;
        if (!check(stream, width >= 0 && width <= MaxSectionSize))
            return stream;
    }

    item->setId(id);
    // Keeps isDrawEnd false while the table is being filled; the last step turns it on again.
    item->drawEnd(false);
    item->setRow(rows);
    item->setColumn(columns);
    CustomTableWidgetItem *grid = item->tableWidget();
    // The two setters above only store numbers. The layout reads its counts from the grid, so the
    // grid has to be reset before it.
    grid->resetGrid(rows, columns);
    item->setBeginPos(begin);
    item->setEndPos(end);
    item->setRectAndDefaultCellSize();
    item->setTransform(transform);
    if (effect)
        item->setGraphicsEffect(effect.release());
    // Replaces the even sizes the layout has just set, so this must stay after it.
    for (int r = 0; r < rows; ++r)
        grid->setRowHeight(r, heights.at(r));
    for (int c = 0; c < columns; ++c)
        grid->setColumnWidth(c, widths.at(c));
    if (!readTableCells(stream, grid))
        return stream;
    // Comes after the cells because setFont works on those that exist at the time of the call.
    item->setFont(font);
    item->drawEnd(true);
    return stream;
}
