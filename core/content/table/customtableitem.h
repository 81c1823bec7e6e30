#pragma once

#include "content/table/tablegridowner.h"
#include "content/table/tableshapechange.h"
#include "core_global.h"
#include "items/customabstractitem.h"

#include <QFont>
#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>

class CustomProxyWidget;
class CustomTableWidgetItem;
class QGraphicsSceneMouseEvent;
class QTableWidgetItem;
class SpreadSheetItem;

// A table on a page: a cell grid (CustomTableWidgetItem) embedded through a
// proxy child that stacks behind the item, inside a frame band FrameWidth
// wide. A press on the band drags the item; every other press, with its
// moves and release, and every one-finger touch there, goes on to the grid.
// The band is drawn as a dotted frame only while the item is selected.
//
// Geometry (item coordinates): the item rectangle runs from the begin point
// minus (15, 15) to the end point plus (15, 15); the grid covers the begin
// to the end point. A new table is invisible until the first
// setRectAndDefaultCellSize() or setRect(). While the drawing-ended flag is
// false (being drawn, read or replayed) resizing grid sections leaves the
// item's size alone; once it is true every section resize moves the end
// point. The item owns its proxy, which owns the grid; the grid's cells
// never own the board items they show.
class CORE_EXPORT CustomTableItem : public CustomAbstractItem, public TableGridOwner
{
    Q_OBJECT

public:
    static constexpr double FrameWidth = 15;
    // Alpha of the background colour a fill gives a cell.
    static constexpr int CellColorAlpha = 150;

    // rows x columns empty cells, the grid hidden until the first layout.
    explicit CustomTableItem(int rows, int columns, QGraphicsItem *parent = nullptr);
    // The copy factory's copy: no parent, a new id, copies of the cells
    // (dropped board items copied too), sizes, blocks, font, placement and
    // look; drawn to the end, so its grid sections resize it at once.
    CustomTableItem(const CustomTableItem &other);
    ~CustomTableItem() override;

    // A finished table whose grid covers rect (the parent's coordinates,
    // the item at position 0): begin and end points from its corners, the
    // cells shared evenly, drawing ended. No handles, no command, no
    // record: the caller adds those as its tool does.
    static CustomTableItem *createTable(int rows, int columns, const QRectF &rect, QGraphicsItem *parent = nullptr);

    void setBeginPos(const QPointF &pos);
    QPointF beginPos() const { return m_beginPos; }
    void setEndPos(const QPointF &pos) override;
    QPointF endPos() const override { return m_endPos; }
    int row() const { return m_rows; }
    void setRow(int rows) override;
    int column() const { return m_columns; }
    void setColumn(int columns) override;
    void drawEnd(bool end);
    bool isDrawEnd() const override;
    QFont font() const { return m_font; }
    // The selected cells get the font; without a selection every cell and
    // the grid (headers and new editors) do. The selection stays.
    void setFont(const QFont &font);
    // Text colour of the selected cells (the selection is then cleared), or
    // of every cell when none is selected.
    void setTextColor(const QColor &color);

    CustomTableWidgetItem *tableWidget() const override { return m_grid; }
    CustomProxyWidget *proxy() const { return m_proxy; }
    // The grid's place and the band around it, item coordinates.
    QRectF cellRect() const { return m_cellRect; }
    QPainterPath framePath() const { return m_framePath; }

    // Lays the item out from its corners and shares the cell area evenly:
    // the usable size is the grid's size less the live header sizes; every
    // row (column) gets the integer share and the last one the remainder.
    // A count of 0 sets no sizes in that direction.
    void setRectAndDefaultCellSize();
    // Lays the item out from its corners, keeping row and column sizes.
    void setRect() override;

    // The cell under a scene point takes the picture and keeps item as the
    // board item it came from; one undo step on a page with an undo stack.
    // False, with nothing changed, on the band, a header or no cell. The
    // caller takes item off the page.
    bool dropPixmapToTable(const QPixmap &pixmap, QPointF scenePos, CustomAbstractItem *item);
    // The cell under a scene point gets the brush colour at alpha
    // CellColorAlpha as its background; one undo step. Nothing outside the
    // cells, and nothing for an empty, texture or gradient brush.
    void setCellColor(QPointF scenePos, QBrush brush);
    // The cell under a scene point; null on the band, a header or no cell.
    SpreadSheetItem *cellAt(const QPointF &scenePos) const;

    // Table changes the undo command replays.
    void addColumn(int column, const QList<SpreadSheetItem *> &cells);
    void addRow(int row, const QList<SpreadSheetItem *> &cells);
    void deleteColumn(int column);
    void deleteRow(int row);
    void spanTable(Span span);
    void cancleSpan(Span span);

    WorkSpace *ownerPage() const override;
    CustomAbstractItem *tableItem() override { return this; }

    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget = nullptr) override;
    int type() const override;

    // One finger acts as the left mouse button (the band drags the item,
    // the cells get the rest); two fingers scale and turn as any item.
    // Only the press takes the position before the move, so a one-finger
    // drag of the band ends with its move step.
    void touchEvent(const QList<QTouchEvent::TouchPoint> &points) override;
    // Erasers leave a table alone.
    bool isPixelErasable() const override { return false; }

protected:
    // Hands a scene mouse event to the item's own press, move or release
    // handler by its type; other types are ignored.
    void changeToMouseEvent(QGraphicsSceneMouseEvent *event);

    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    void makeProxy();
    // Item rectangle, cell rectangle, frame path, grid size and proxy place
    // from the corners.
    void applyGeometry();
    // Every cell, row by row.
    QList<QTableWidgetItem *> allCells() const;

    bool m_frameDrag = false;
    QRectF m_itemRect;
    QRectF m_cellRect;
    QPainterPath m_framePath;
    CustomTableWidgetItem *m_grid = nullptr;
    CustomProxyWidget *m_proxy = nullptr;
    int m_rows = 0;
    int m_columns = 0;
    QPointF m_beginPos;
    QPointF m_endPos;
    bool m_drawEnd = false;
    // An even share is being laid out: the section resizes it makes are
    // the layout's own, not the user's.
    bool m_sharing = false;
    QFont m_font;
    // Where the finger of a one-finger touch went down (scene).
    QPointF m_touchDownScenePos;
};

// Record body: id, counts, begin and end points, the placement (the
// transform with the position folded in, so the table reads back at the
// same scene place at position 0), font, effect field, row heights, column
// widths, then the cells and blocks.
CORE_EXPORT QDataStream &writeTableItem(QDataStream &stream, CustomTableItem *item);
// Reads a body written by writeTableItem into a table made with one row and
// one column, through the checked readers; the table ends drawn.
CORE_EXPORT QDataStream &readTableItem(QDataStream &stream, CustomTableItem *item);
