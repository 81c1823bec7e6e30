#pragma once

#include "core_global.h"

#include <QPixmap>
#include <QPointF>

class CustomAbstractItem;
class CustomTableItem;
class QGraphicsItem;
class WorkSpace;

// The select tool's drop of a board item into a table cell: at the release
// of a drag that ends over a table, the dragged item's picture goes into the
// cell under the pointer and the item leaves the page (the cell keeps it,
// so dragging the picture out brings it back). A release over a table while
// a handle, or the table itself, had the pointer drops a copy of the one
// selected item instead. Points are scene coordinates.
class CORE_EXPORT TableDrop
{
public:
    // What the select tool does after the drop at a mouse release.
    enum class Next {
        // The scene's own release and the item toolbar follow.
        Release,
        // Neither follows (a locked item, or a group holding the table).
        Stop
    };

    // The mouse release's drop, with the scene's mouse grabber still set.
    static Next mouseRelease(WorkSpace *page, const QPointF &scenePos);
    // A released touch point whose press hit pressed (null when none).
    // True when pressed itself went into a cell: it has left the page and
    // its gesture ends here.
    static bool touchRelease(WorkSpace *page, const QPointF &scenePos, QGraphicsItem *pressed);

    // The picture that goes into a cell: item alone, at scene scale, on a
    // transparent ground; strokes give their own stroke picture. Null for
    // no item, a group holding a table or text, a table, a text item, a
    // handle, a proxy widget, a pie sector, or a picture too large to make.
    static QPixmap drawSelectToPixmap(WorkSpace *page, QGraphicsItem *item);

    // The topmost shown table at a scene point; null when none.
    static CustomTableItem *tableAt(WorkSpace *page, const QPointF &scenePos);

private:
    // item's picture into the table; on success item leaves the page.
    static bool dropItem(WorkSpace *page, CustomTableItem *table, const QPointF &scenePos, CustomAbstractItem *item);
    // A copy of the one selected item carries its picture into the table.
    // The copy is never an undo step of its own: it leaves the page again
    // at once, and is deleted unless a cell keeps it.
    static void dropCopyOfSelection(WorkSpace *page, CustomTableItem *table, const QPointF &scenePos);
};
