/*
 * Draws shapes on a page from mouse, touch and instrument input. Mouse and touch events end in
 * step(), which picks one routine per kind of shape; the routine makes the item at the press,
 * reshapes it on moves and lets go of its slot once the shape is complete. Slots keep the items of
 * several pointers apart: a finger uses its id, while the mouse, drawLine() and drawArc() share
 * slot 0. kinds() lists the shapes on offer, and choose() stores the picked type before it
 * switches the action.
 */
#include "canvas/input/shapetool.h"

#include "canvas/page/pageactions.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/page/workspace.h"
#include "content/table/customtableitem.h"
#include "instruments/customarcitem.h"
#include "items/customitemtype.h"
#include "shapes/customellipseitem.h"
#include "shapes/customlineitem.h"
#include "shapes/custompolygonitem.h"
#include "shapes/customsolidfigureitem.h"
#include "shapes/shapetypes.h"
#include "state/boardcontext.h"
#include "state/globalpen.h"

#include <QCoreApplication>
#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QTouchEvent>
#include <QtMath>
#include <cmath>

namespace {
// drawLine() and drawArc() test their coordinates with this before they reach an item's geometry.
bool finitePoint(const QPointF &p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

// Line styles 0, 2 and 4 are solid, the others dotted; a finger's line
// carries that in its pen.
QPen touchLinePen(int lineStyle)
{
    QPen pen = GlobalPen::hardPen(0);
    const bool solid = lineStyle == LineStyleSolid || lineStyle == LineStyleSolidArrow
                       || lineStyle == LineStyleSolidDoubleArrow;
    pen.setStyle(solid ? Qt::SolidLine : Qt::DashLine);
    return pen;
}

void toSelect()
{
    UserAction::setAction(ActionSelect);
}
} // namespace

ShapeTool::ShapeTool(WorkSpace *page)
    : m_page(page)
{
}

// Keep this list in step with step(): an action accepted here but missing there would draw
// nothing.
bool ShapeTool::handles(Action action)
{
    switch (action) {
    case ActionSolidFigure:
    case ActionPolygon:
    case ActionLine:
    case ActionEllipse:
    case ActionCircle:
    case ActionTable:
        return true;
    default:
        return false;
    }
}

// The callers' static_casts rest on this type check. A slot that holds a line reads as null to
// ellipse(), so an item of another kind is never cast to the wrong class.
CustomAbstractItem *ShapeTool::drawingIn(int slot, int type) const
{
    CustomAbstractItem *item = m_drawing.value(slot);
    return item && item->type() == type ? item : nullptr;
}

void ShapeTool::place(CustomAbstractItem *item, const QPointF &scenePos)
{
    // An item's position is in its parent's coordinates, so the scene point is mapped through the
    // page's root item. This expects the item to have been made with that root as its parent, as
    // the callers here do.
    item->setPos(m_page->parentItem()->mapFromScene(scenePos));
    item->setZValue(0);
}

// The callers position the item and set its start or pen first. From here on, later phases find it
// by slot through drawingIn().
void ShapeTool::adopt(CustomAbstractItem *item, int slot)
{
    item->installToolItem();
    m_drawing.set(slot, item);
    // Recorded at the release, when the shape is drawn.
    m_page->actions().addNew({item}, PageActions::Report::Nothing);
}

void ShapeTool::record(CustomAbstractItem *item)
{
    // A page without a recorder still gets the shape; only the recording is skipped.
    if (PageRecorder *recorder = m_page->recorder())
        recorder->createItem(item);
}

// Ends the drawing of a shape, which stays on the page while its slot becomes free for the next
// press. A null item, as from a release without a press, gives false and leaves the slot as it is,
// so an item of another kind in it is not lost.
bool ShapeTool::finish(int slot, CustomAbstractItem *item)
{
    if (!item)
        return false;
    m_drawing.set(slot, nullptr);
    record(item);
    return true;
}

bool ShapeTool::polygon(Phase phase, const Pointer &p)
{
    auto *item = static_cast<CustomPolygonItem *>(drawingIn(p.slot, CustomItemTypePolygon));
    switch (phase) {
    case Press:
        // A free polygon clicked vertex by vertex stays in its slot between
        // the clicks.
        if (item) {
            item->drawPolygon(p.scenePos);
            return false;
        }
        // The item sits at the scene's origin and its points are handed over as scene points,
        // unmapped, unlike in the other shape routines.
        item = new CustomPolygonItem(PolygonType(BoardContext::instance().polygonType()), m_page->parentItem());
        place(item, QPointF(0, 0));
        item->setPen(GlobalPen::hardPen(0));
        item->setStartPoint(p.scenePos);
        adopt(item, p.slot);
        return false;
    case Move:
        if (item)
            item->drawPolygon(p.scenePos);
        return false;
    case Release:
        // The polygon reports its own creation once it is complete.
        if (item && item->endDraw(p.lastScenePos)) {
            // Only the slot is cleared; going through finish() would record the polygon a second
            // time. While endDraw() says no, the item stays in the slot, and the next press adds
            // to it instead of starting another.
            m_drawing.set(p.slot, nullptr);
            return true;
        }
        return false;
    }
    return false;
}

bool ShapeTool::solidFigure(Phase phase, const Pointer &p)
{
    auto *item = static_cast<CustomSolidFigureItem *>(drawingIn(p.slot, CustomItemTypeSolidFigure));
    switch (phase) {
    case Press:
        // A figure still in the slot, as after a lost release, is carried on with; a second one is
        // not made.
        if (item) {
            item->setLastPos(item->mapFromScene(p.scenePos));
            item->setRect(QRectF(0, 0, 0, 0));
            return false;
        }
        // The figure spans from its origin, the press point, to the pointer.
        item = new CustomSolidFigureItem(SolidFigureType(BoardContext::instance().solidFigureType()),
                                         m_page->parentItem());
        // With the origin at the press point, a mapped pointer position is the drag itself:
        // pressed at (100, 100) and moved to (160, 140), an unscaled page gives (60, 40).
        place(item, p.scenePos);
        item->setPen(GlobalPen::hardPen(0));
        adopt(item, p.slot);
        return false;
    case Move:
        if (item)
            item->setLastPos(item->mapFromScene(p.scenePos));
        return false;
    case Release:
        return finish(p.slot, item);
    }
    return false;
}

bool ShapeTool::line(Phase phase, const Pointer &p)
{
    auto *item = static_cast<CustomLineItem *>(drawingIn(p.slot, CustomItemTypeLine));
    switch (phase) {
    case Press:
        // A line still in the slot keeps its begin point, and the new press only moves its end.
        if (item) {
            item->setEndPos(item->mapFromScene(p.scenePos));
            return false;
        }
        item = new CustomLineItem(LineStyle(BoardContext::instance().lineStyle()), m_page->parentItem());
        place(item, QPointF(0, 0));
        item->setPen(p.touch ? touchLinePen(BoardContext::instance().lineStyle()) : GlobalPen::hardPen(0));
        item->setBeginPos(item->mapFromScene(p.scenePos));
        adopt(item, p.slot);
        return false;
    case Move:
        if (item)
            item->setEndPos(item->mapFromScene(p.scenePos));
        return false;
    case Release:
        return finish(p.slot, item);
    }
    return false;
}

bool ShapeTool::ellipse(Phase phase, const Pointer &p, bool circle)
{
    auto *item = static_cast<CustomEllipseItem *>(drawingIn(p.slot, CustomItemTypeEllipse));
    switch (phase) {
    case Press: {
        // An ellipse still in the slot keeps its first press point; the moves that follow reshape
        // it from there.
        if (item)
            return false;
        item = new CustomEllipseItem(m_page->parentItem());
        place(item, QPointF(0, 0));
        item->setPen(GlobalPen::hardPen(0));
        item->setRect(QRectF(item->mapFromScene(p.scenePos), QSizeF(0, 0)));
        adopt(item, p.slot);
        return false;
    }
    case Move: {
        if (!item)
            return false;
        // The press point stays the rectangle's top-left; the rectangle
        // keeps the drag's signs.
        const QRectF r = item->rect();
        const QPointF q = item->mapFromScene(p.scenePos);
        qreal w = q.x() - r.x();
        qreal h = q.y() - r.y();
        // The shorter side of the drag sets the circle's size, and each direction keeps its own
        // sign. Pressed at (100, 100) with the pointer at (40, 130), w is -60 and h is 30; the
        // side is 30, so the rectangle becomes (100, 100, -30, 30) and the circle grows to the
        // left and down, as the pointer went.
        if (circle) {
            const qreal side = qMin(qAbs(w), qAbs(h));
            w = w < 0 ? -side : side;
            h = h < 0 ? -side : side;
        }
        item->setRect(QRectF(r.x(), r.y(), w, h));
        return false;
    }
    case Release:
        return finish(p.slot, item);
    }
    return false;
}

bool ShapeTool::table(Phase phase, const Pointer &p)
{
    auto *item = static_cast<CustomTableItem *>(drawingIn(p.slot, CustomItemTypeTable));
    switch (phase) {
    case Press:
        if (item)
            return false;
        // No pen: the grid draws itself. The table stays invisible until
        // the first move lays it out.
        item = new CustomTableItem(BoardContext::instance().tableRow(), BoardContext::instance().tableColumn(),
                                   m_page->parentItem());
        place(item, QPointF(0, 0));
        item->setBeginPos(item->mapFromScene(p.scenePos));
        adopt(item, p.slot);
        return false;
    case Move:
        if (item) {
            item->setEndPos(p.scenePos);
            item->setRectAndDefaultCellSize();
        }
        return false;
    // drawEnd() runs before finish(), so the table is recorded only after its drawing has ended.
    case Release:
        if (item)
            item->drawEnd(true);
        return finish(p.slot, item);
    }
    return false;
}

// Runs one phase of one pointer and tells whether it completed a shape, which can be true only for
// a release. Callers use that to decide if the tool is given up. An action not listed here does
// nothing.
bool ShapeTool::step(Action action, Phase phase, const Pointer &p)
{
    switch (action) {
    case ActionPolygon:
        return polygon(phase, p);
    case ActionSolidFigure:
        return solidFigure(phase, p);
    case ActionLine:
        return line(phase, p);
    case ActionEllipse:
    case ActionCircle:
        return ellipse(phase, p, action == ActionCircle);
    case ActionTable:
        return table(phase, p);
    default:
        return false;
    }
}

bool ShapeTool::takesTouch(Action action) const
{
    Q_UNUSED(action)
    return true;
}

// One touch event can hold a finger that presses beside another that moves. So press(), move() and
// release() all pass the whole event on, and touch() takes the phase from each point; only the
// mouse gets its phase from the method called.
void ShapeTool::press(const ToolEvent &e)
{
    if (e.touch)
        touch(e.action, e.touch);
    else
        mouse(e.action, Press, e.mouse);
}

void ShapeTool::move(const ToolEvent &e)
{
    if (e.touch)
        touch(e.action, e.touch);
    else
        mouse(e.action, Move, e.mouse);
}

void ShapeTool::release(const ToolEvent &e)
{
    if (e.touch)
        touch(e.action, e.touch);
    else
        mouse(e.action, Release, e.mouse);
}

void ShapeTool::mouse(Action action, Phase phase, QGraphicsSceneMouseEvent *e)
{
    // The mouse is pointer 0 and shares that slot with the finger of id 0 and with the
    // instruments.
    const bool ended = step(action, phase, Pointer{0, e->scenePos(), e->lastScenePos(), false});
    if (phase != Release)
        return;
    switch (action) {
    case ActionPolygon:
    case ActionTable:
        // Only a complete polygon, or a table actually drawn, gives the
        // tool up.
        if (ended)
            toSelect();
        break;
    // These give the tool up at the release even if no shape was in the slot.
    case ActionSolidFigure:
    case ActionEllipse:
    case ActionCircle:
        toSelect();
        break;
    // A line ends here too and keeps its tool, so several lines can be drawn in a row.
    default:
        break;
    }
}

void ShapeTool::touch(Action action, QTouchEvent *e)
{
    const QEvent::Type type = e->type();
    // Other event types, TouchCancel among them, draw nothing and do not end a shape.
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd)
        return;
    // A free polygon is one chain of vertices: one finger per event draws it.
    const bool freePolygon = action == ActionPolygon && BoardContext::instance().polygonType() == PolygonTypeFree;
    for (const QTouchEvent::TouchPoint &point : e->touchPoints()) {
        const int slot = point.id();
        // An id outside the slot table has nowhere to keep its item, so that finger draws nothing.
        if (SlotTable<CustomAbstractItem *>::contains(slot)) {
            Phase phase = Press;
            bool acts = true;
            switch (point.state()) {
            case Qt::TouchPointPressed:
                phase = Press;
                break;
            case Qt::TouchPointMoved:
                phase = Move;
                // QPointF compares fuzzily: a jitter-free report is no move.
                acts = point.scenePos() != point.lastScenePos();
                break;
            case Qt::TouchPointReleased:
                phase = Release;
                break;
            // A finger that rests while another moves is reported as stationary and needs no step.
            default:
                acts = false;
                break;
            }
            if (acts) {
                const bool ended = step(action, phase, Pointer{slot, point.scenePos(), point.lastScenePos(), true});
                // These two are given up as soon as a shape is complete. The other kinds wait for
                // the TouchEnd below, when the last finger lifts, so two fingers can draw two
                // circles and lift one after the other.
                if (phase == Release && ended && (freePolygon || action == ActionTable))
                    toSelect();
            }
        }
        // This leaves after the first point of the event, even if that point did nothing; a second
        // finger would otherwise add its own vertices.
        if (freePolygon)
            break;
    }
    if (type != QEvent::TouchEnd)
        return;
    switch (action) {
    case ActionPolygon:
        // An incomplete free polygon must outlive the lifted finger to get its next vertex, so
        // only its own completion above ends the tool. The preset polygons are done when the last
        // finger lifts.
        if (!freePolygon)
            toSelect();
        break;
    case ActionSolidFigure:
    case ActionEllipse:
    case ActionCircle:
        toSelect();
        break;
    default:
        break;
    }
}

void ShapeTool::cancel()
{
    // Each finger can hold a polygon of its own, so every slot is looked at. The polygons are
    // ended before forgetHeld(), while drawingIn() can still find them.
    for (int slot = 0; slot < SlotTable<CustomAbstractItem *>::Slots; ++slot) {
        if (auto *polygon = static_cast<CustomPolygonItem *>(drawingIn(slot, CustomItemTypePolygon)))
            polygon->endDraw();
    }
    forgetHeld();
}

// The slot itself is not cleared here: both callers put their new item into slot 0 right
// afterwards.
void ShapeTool::completeHeldPolygon()
{
    // A free polygon clicked vertex by vertex waits in slot 0 between the
    // clicks; losing its slot to an instrument's stroke would leave it half
    // drawn and never recorded.
    if (auto *polygon = static_cast<CustomPolygonItem *>(drawingIn(0, CustomItemTypePolygon)))
        polygon->endDraw();
}

// Draws a line for an instrument over several calls: isStart makes the item, calls without it set
// both ends anew, and isEnd records it. The starting call uses only start. A later call with a NaN
// or infinite point keeps the line as last set, yet can still end it.
void ShapeTool::drawLine(const QPointF &start, const QPointF &end, bool isEnd, bool isStart)
{
    if (isStart) {
        if (!finitePoint(start))
            return;
        // The start has been checked by now, so an unusable one returns without touching a polygon
        // waiting in the slot.
        completeHeldPolygon();
        auto *item = new CustomLineItem(LineStyleKeepPen, m_page->parentItem());
        // The line's origin is the start point; its line stays empty until
        // the next call.
        place(item, start);
        item->setPen(GlobalPen::hardPen(0));
        adopt(item, 0);
    } else if (auto *item = static_cast<CustomLineItem *>(drawingIn(0, CustomItemTypeLine))) {
        if (finitePoint(start) && finitePoint(end))
            item->setLine(QLineF(item->mapFromScene(start), item->mapFromScene(end)));
    }
    // An end without a begun line (the protractor sends one when the
    // pointer never reached its rim) finds nothing here.
    if (isEnd)
        finish(0, drawingIn(0, CustomItemTypeLine));
}

// Draws an arc for an instrument in the same way as drawLine(): begun by isStart, set anew by
// later calls, recorded by isEnd. Unusable values do not return early, because the end and the
// repaint at the bottom must still run.
void ShapeTool::drawArc(const QPointF &rectTopLeft, qreal width, qreal height, qreal startAngle, qreal sweepLength,
                        int type, bool isEnd, bool isStart)
{
    const bool usable = finitePoint(rectTopLeft) && std::isfinite(width) && std::isfinite(height)
                        && std::isfinite(startAngle) && std::isfinite(sweepLength);
    if (isStart) {
        if (usable) {
            completeHeldPolygon();
            auto *item = new CustomArcItem(m_page->parentItem());
            // The origin is fixed at the first call's corner, so setArc() gets (0, 0) there. If a
            // later call moves the corner from (50, 50) to (40, 45), it gets (-10, -5) on an
            // unscaled page.
            place(item, rectTopLeft);
            item->setArc(item->mapFromScene(rectTopLeft), QPointF(width, height), startAngle, sweepLength, type);
            item->setPen(GlobalPen::hardPen(0));
            adopt(item, 0);
        }
    } else if (auto *item = static_cast<CustomArcItem *>(drawingIn(0, CustomItemTypeArc))) {
        if (usable)
            item->setArc(item->mapFromScene(rectTopLeft), QPointF(width, height), startAngle, sweepLength, type);
    }
    if (isEnd)
        finish(0, drawingIn(0, CustomItemTypeArc));
    // The instruments paint their own guides over the page: all of it
    // repaints.
    m_page->update();
}

// The second value means what its action makes of it: a polygon type, a solid figure type or a
// line style, and 0 where the action alone says enough. The names are only marked for translation
// here and stay in the source language until displayName() looks them up.
QList<ShapeTool::Kind> ShapeTool::kinds()
{
    return {
        {ActionPolygon, PolygonTypeFree, QT_TRANSLATE_NOOP("ShapeTool", "Polygon")},
        {ActionPolygon, PolygonTypeRectangle, QT_TRANSLATE_NOOP("ShapeTool", "Rectangle")},
        {ActionPolygon, PolygonTypeIsoscelesTriangle, QT_TRANSLATE_NOOP("ShapeTool", "Isosceles triangle")},
        {ActionPolygon, PolygonTypeParallelogram, QT_TRANSLATE_NOOP("ShapeTool", "Parallelogram")},
        {ActionPolygon, PolygonTypeRhombus, QT_TRANSLATE_NOOP("ShapeTool", "Rhombus")},
        {ActionPolygon, PolygonTypeRightTriangle, QT_TRANSLATE_NOOP("ShapeTool", "Right triangle")},
        {ActionPolygon, PolygonTypeStar, QT_TRANSLATE_NOOP("ShapeTool", "Star")},
        {ActionPolygon, PolygonTypeRightTrapezoid, QT_TRANSLATE_NOOP("ShapeTool", "Right trapezoid")},
        {ActionPolygon, PolygonTypeIsoscelesTrapezoid, QT_TRANSLATE_NOOP("ShapeTool", "Isosceles trapezoid")},
        {ActionPolygon, PolygonTypePentagon, QT_TRANSLATE_NOOP("ShapeTool", "Pentagon")},
        {ActionPolygon, PolygonTypeHexagon, QT_TRANSLATE_NOOP("ShapeTool", "Hexagon")},
        {ActionSolidFigure, SolidFigureTypeEllipsoid, QT_TRANSLATE_NOOP("ShapeTool", "Sphere")},
        {ActionSolidFigure, SolidFigureTypeTprism, QT_TRANSLATE_NOOP("ShapeTool", "Triangular prism")},
        {ActionSolidFigure, SolidFigureTypeOctahedron, QT_TRANSLATE_NOOP("ShapeTool", "Octahedron")},
        {ActionSolidFigure, SolidFigureTypeTaper, QT_TRANSLATE_NOOP("ShapeTool", "Cone")},
        {ActionSolidFigure, SolidFigureTypeDihedron, QT_TRANSLATE_NOOP("ShapeTool", "Dihedral angle")},
        {ActionSolidFigure, SolidFigureTypeCuboid, QT_TRANSLATE_NOOP("ShapeTool", "Cuboid")},
        {ActionSolidFigure, SolidFigureTypeCylinder, QT_TRANSLATE_NOOP("ShapeTool", "Cylinder")},
        {ActionSolidFigure, SolidFigureTypeTetrahedron, QT_TRANSLATE_NOOP("ShapeTool", "Tetrahedron")},
        {ActionLine, LineStyleSolid, QT_TRANSLATE_NOOP("ShapeTool", "Line")},
        {ActionLine, LineStyleDot, QT_TRANSLATE_NOOP("ShapeTool", "Dotted line")},
        {ActionLine, LineStyleSolidArrow, QT_TRANSLATE_NOOP("ShapeTool", "Arrow")},
        {ActionLine, LineStyleDotArrow, QT_TRANSLATE_NOOP("ShapeTool", "Dotted arrow")},
        {ActionLine, LineStyleSolidDoubleArrow, QT_TRANSLATE_NOOP("ShapeTool", "Double arrow")},
        {ActionLine, LineStyleDotDoubleArrow, QT_TRANSLATE_NOOP("ShapeTool", "Dotted double arrow")},
        {ActionEllipse, 0, QT_TRANSLATE_NOOP("ShapeTool", "Ellipse")},
        {ActionCircle, 0, QT_TRANSLATE_NOOP("ShapeTool", "Circle")},
        {ActionTable, 0, QT_TRANSLATE_NOOP("ShapeTool", "Table")},
    };
}

QString ShapeTool::displayName(const Kind &kind)
{
    // The context has to match the one in the kinds() table; with another, the lookup finds
    // nothing and returns the source text.
    return QCoreApplication::translate("ShapeTool", kind.name);
}

// The type is stored before the action changes, so whatever reacts to the new action already finds
// the chosen type. Ellipse, circle and table have no type to store and only switch the action.
void ShapeTool::choose(const Kind &kind)
{
    switch (kind.action) {
    case ActionPolygon:
        WorkSpace::setPolygonType(kind.parameter);
        break;
    case ActionSolidFigure:
        WorkSpace::setSolidFigureType(kind.parameter);
        break;
    case ActionLine:
        WorkSpace::setLineStyle(kind.parameter);
        break;
    default:
        break;
    }
    UserAction::setAction(kind.action);
}
