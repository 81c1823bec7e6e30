#pragma once

#include "canvas/input/pagetool.h"
#include "canvas/input/slottable.h"
#include "core_global.h"

#include <QList>
#include <QPointF>
#include <QString>

class CustomAbstractItem;
class QGraphicsSceneMouseEvent;
class QTouchEvent;
class WorkSpace;

// The shape tools of one page: polygons, solid figures, lines, ellipses and
// circles, tables, and the lines and arcs the measuring instruments leave.
//
// A shape is made at the press under the page's root, pushed at once as an
// AddItemCommand, fed the pointer's scene positions while it moves and
// reported to the recorder (createItem) when the drawing ends; a polygon
// reports itself when it is complete. The mouse draws in slot 0, each finger
// in the slot of its touch id (slots 0..254 from TouchSlotMap); the tool
// holds each slot's drawing until it ends. A handler only acts on a slot holding the kind
// of item it makes; anything else there is left alone. The outline pen is
// always the mouse's hard pen, touch included.
//
// The tool that follows a finished drawing: selecting after a polygon,
// solid figure, ellipse or table; the line tool stays. A table has no pen
// and takes the page-wide row and column counts.
class CORE_EXPORT ShapeTool : public PageTool
{
public:
    explicit ShapeTool(WorkSpace *page);

    bool takesTouch(Action action) const override;
    // Mouse press (or double click), move and release, for the tool
    // latched at the press. Touch: ids are slots; stationary points do
    // nothing, a moved point only when its position changed.
    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // A free polygon still being drawn ends with the vertices placed so far
    // and the pointer's last spot; then every slot forgets its drawing.
    void cancel() override;

    // An instrument's line, scene coordinates: a call with isStart makes a
    // new line item in slot 0 whose origin is start (replacing whatever the
    // slot held, which then stays on the page unrecorded; a free polygon
    // still being drawn there is completed first), later calls span
    // it from start to end, and a call with isEnd records it and frees the
    // slot. A call without a begun line does nothing, so an instrument may
    // send an end without a start. Non-finite points change nothing.
    void drawLine(const QPointF &start, const QPointF &end, bool isEnd, bool isStart);
    // An instrument's arc: the ellipse rectangle's top-left (scene) and
    // size, angles in degrees as CustomArcItem::setArc takes them, an
    // ArcType. Begin, follow and end as drawLine; every call repaints the
    // whole page.
    void drawArc(const QPointF &rectTopLeft, qreal width, qreal height, qreal startAngle, qreal sweepLength, int type,
                 bool isEnd, bool isStart);

    // A shape the host offers: the tool and the kind it draws (the polygon
    // or solid-figure type, the line style; unused for ellipse, circle and
    // table, whose size the host sets with setTableRowAndColumn).
    struct Kind
    {
        Action action;
        int parameter;
        // Untranslated English name, context "ShapeTool".
        const char *name;
    };
    // Every shape the page draws, in toolbar order.
    static QList<Kind> kinds();
    // Whether the tool draws for this action (mouse and touch alike).
    static bool handles(Action action);
    static QString displayName(const Kind &kind);
    // Sets the page-wide kind of the tool, then the tool itself.
    static void choose(const Kind &kind);

    // The shape being drawn in a slot.
    CustomAbstractItem *heldItem(int slot) const override { return m_drawing.value(slot); }
    void forgetHeld() override { m_drawing.clear(); }

private:
    enum Phase { Press, Move, Release };
    struct Pointer
    {
        int slot;
        QPointF scenePos;
        QPointF lastScenePos;
        bool touch;
    };

    // One pointer's step with each tool; Release returns whether a drawing
    // ended and freed its slot.
    bool polygon(Phase phase, const Pointer &p);
    bool solidFigure(Phase phase, const Pointer &p);
    bool line(Phase phase, const Pointer &p);
    bool ellipse(Phase phase, const Pointer &p, bool circle);
    bool table(Phase phase, const Pointer &p);
    bool step(Action action, Phase phase, const Pointer &p);
    void mouse(Action action, Phase phase, QGraphicsSceneMouseEvent *e);
    void touch(Action action, QTouchEvent *e);

    // The item of the given type in a slot, or null.
    CustomAbstractItem *drawingIn(int slot, int type) const;
    // Every item made here sits under the page's root with z 0, its origin
    // at the scene point given (the scene origin: its own coordinates are
    // scene coordinates).
    void place(CustomAbstractItem *item, const QPointF &scenePos);
    // Handles, the slot, and the add command pushed at once.
    void adopt(CustomAbstractItem *item, int slot);
    void record(CustomAbstractItem *item);
    // Ends a free polygon still being drawn in slot 0, as a tool change does.
    void completeHeldPolygon();
    // Frees the slot and records item; false without an item.
    bool finish(int slot, CustomAbstractItem *item);

    WorkSpace *m_page;
    SlotTable<CustomAbstractItem *> m_drawing;
};
