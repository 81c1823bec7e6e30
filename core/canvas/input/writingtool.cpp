/*
 * Turns mouse and touch events into ink strokes, one per pointer slot, and replaces smart-pen
 * strokes with recognised shapes. A press creates an item and stores it in m_strokes, moves append
 * points, and the release pads strokes that are too short, finishes them and frees the slot.
 * m_smartSlots marks the slots whose stroke belongs to the smart pen and must stay in step with
 * m_strokes, since lookups check both. The recorder, when the page has one, follows the drawing as
 * it happens, while the page's actions get the finished item only at the release. Mouse strokes
 * written close together in place and time may also be joined into a group.
 */
#include "canvas/input/writingtool.h"

#include "canvas/page/pageactions.h"
#include "canvas/recording/pagerecorder.h"
#include "canvas/recording/recordgroup.h"
#include "canvas/page/workspace.h"
#include "ink/custombrushlineitem.h"
#include "ink/customchinesebrushlineitem.h"
#include "ink/custompathitem.h"
#include "ink/customwritingitem.h"
#include "ink/recognizeshape.h"
#include "items/customgroupitem.h"
#include "items/customitemtype.h"
#include "records/itemkinds.h"
#include "shapes/customellipseitem.h"
#include "shapes/custompolygonitem.h"
#include "state/globalpen.h"
#include "state/useraction.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>

namespace {
// The smart pen takes the default branch because its temporary stroke is a CustomWritingItem too,
// so the type alone cannot tell it from a hard-pen stroke; strokeIn() also checks the slot's flag.
int strokeType(WritingTool::Pen pen)
{
    switch (pen) {
    case WritingTool::BrushPen:
        return CustomItemTypeBrushLine;
    case WritingTool::ChineseBrushPen:
        return CustomItemTypeChineseBrushLine;
    default:
        return CustomItemTypeWriting;
    }
}

// Fewer points than this at the release get two extra points, so a click
// leaves a visible dot.
int extraPointThreshold(WritingTool::Pen pen)
{
    // With the hard pen, strokes of one or two points are padded and end with three or four; with
    // the other pens only a stroke of fewer than two points is.
    return pen == WritingTool::HardPen ? 3 : 2;
}

// The casts are unchecked here and in the other per-pen switches, so the stroke must be of the
// pen's own type. Strokes obtained from strokeIn() or createStroke() with the same pen meet that.
int pointCount(WritingTool::Pen pen, CustomAbstractItem *stroke)
{
    switch (pen) {
    case WritingTool::BrushPen:
        return static_cast<CustomBrushLineItem *>(stroke)->pointCount();
    case WritingTool::ChineseBrushPen:
        return static_cast<CustomChineseBrushLineItem *>(stroke)->points().size();
    default:
        return static_cast<CustomWritingItem *>(stroke)->pointCount();
    }
}

// Items the tool makes sit under the page's root at the scene origin, so
// their own coordinates are scene coordinates.
void place(WorkSpace *page, CustomAbstractItem *item)
{
    item->setParentItem(page->parentItem());
    item->installToolItem();
    // The position is relative to the parent, so the parent has to be set first. With an
    // unrotated, unscaled root at scene (50, 20), the item gets (-50, -20) and its own (0, 0)
    // falls on the scene origin.
    item->setPos(page->parentItem()->mapFromScene(QPointF(0, 0)));
    item->setZValue(0);
}
} // namespace

WritingTool::WritingTool(WorkSpace *page)
    : m_page(page)
{
}

CustomAbstractItem *WritingTool::lastItem() const
{
    return m_lastItem.data();
}

// Returns the slot's stroke only when this pen may go on with it. An empty slot, one outside the
// table, or a stroke of another pen type gives null, which callers take as nothing to draw on.
CustomAbstractItem *WritingTool::strokeIn(Pen pen, int slot) const
{
    CustomAbstractItem *item = m_strokes.value(slot);
    if (!item || item->type() != strokeType(pen))
        return nullptr;
    // A smart-pen stroke belongs to the smart pen only, and back.
    if ((pen == SmartPen) != m_smartSlots.value(slot))
        return nullptr;
    return item;
}

CustomAbstractItem *WritingTool::createStroke(Pen pen, int slot, int pressAction, bool touch)
{
    // The mouse reads the pens of slot 0, a finger those of its own slot.
    const int penSlot = touch ? slot : 0;
    CustomAbstractItem *stroke = nullptr;
    switch (pen) {
    case HardPen: {
        auto *writing = new CustomWritingItem;
        place(m_page, writing);
        // Only the mouse writes with the texture pen, so its slot is fixed at 0; under touch the
        // same action would fall through to the hard pen.
        if (pressAction == ActionTexturePen && !touch) {
            writing->setPen(GlobalPen::texturePen(0));
            writing->setTextureFile(GlobalPen::textureFile(0));
        } else if (pressAction == ActionMarkingPen)
            writing->setPen(GlobalPen::markingPen(penSlot));
        else
            writing->setPen(GlobalPen::hardPen(penSlot));
        stroke = writing;
        break;
    }
    case BrushPen: {
        auto *brush = new CustomBrushLineItem;
        place(m_page, brush);
        brush->setPen(GlobalPen::hardPen(penSlot));
        stroke = brush;
        break;
    }
    case ChineseBrushPen: {
        auto *brush = new CustomChineseBrushLineItem;
        place(m_page, brush);
        // This local hides the parameter of the same name inside this case only; the flag set
        // after the switch still reads the Pen value.
        QPen pen = GlobalPen::chineseBrushPen(penSlot);
        // The mouse writes with a broad brush; a finger keeps its slot's.
        if (!touch)
            pen.setWidth(30);
        brush->setPen(pen);
        stroke = brush;
        break;
    }
    case SmartPen: {
        // A temporary stroke at scene level, without handles: it gives way
        // to the recognised shape at the release.
        auto *writing = new CustomWritingItem;
        writing->setPen(GlobalPen::hardPen(penSlot));
        writing->setPos(0, 0);
        writing->setZValue(2.0);
        // Added straight to the scene with no parent. toolChanged() relies on that to recognise a
        // temporary stroke it may delete.
        m_page->addItem(writing);
        stroke = writing;
        break;
    }
    }
    // Written for every pen, because a true left from an earlier smart stroke would make
    // strokeIn() hide a hard-pen stroke in this slot. The caller stores the item itself.
    m_smartSlots.set(slot, pen == SmartPen);
    return stroke;
}

void WritingTool::addPoint(Pen pen, CustomAbstractItem *stroke, const QPointF &p)
{
    switch (pen) {
    case BrushPen:
        static_cast<CustomBrushLineItem *>(stroke)->addPoint(p);
        break;
    case ChineseBrushPen:
        static_cast<CustomChineseBrushLineItem *>(stroke)->addPoint(p);
        break;
    default:
        static_cast<CustomWritingItem *>(stroke)->addPoint(p);
        break;
    }
}

// The two lists run in parallel: points[i] belongs to the stroke ids[i]. Smart-pen points are
// recorded as hard-pen writing.
void WritingTool::recordPoints(Pen pen, const QList<QUuid> &ids, const QList<QPointF> &points)
{
    PageRecorder *recorder = m_page->recorder();
    if (!recorder)
        return;
    switch (pen) {
    case BrushPen:
        recorder->writingWithBrushPen(ids, points);
        break;
    case ChineseBrushPen:
        recorder->writingWithChineseBrushPen(ids, points);
        break;
    default:
        recorder->writingWithHardPen(ids, points);
        break;
    }
}

void WritingTool::recordPoint(Pen pen, CustomAbstractItem *stroke, const QPointF &p)
{
    // recordPoints() tests the recorder again; asking here spares building two lists for each
    // point when nothing is recorded.
    if (m_page->recorder())
        recordPoints(pen, {stroke->id()}, {p});
}

// Smart-pen strokes do not come here: finishSmartStroke() records their removal instead of an end.
void WritingTool::recordEnd(Pen pen, CustomAbstractItem *stroke)
{
    PageRecorder *recorder = m_page->recorder();
    if (!recorder)
        return;
    switch (pen) {
    case BrushPen:
        recorder->endWritingWithBrushPen(stroke->id());
        break;
    case ChineseBrushPen:
        recorder->endWritingWithChineseBrushPen(stroke->id());
        break;
    default:
        recorder->endWritingWithHardPen(stroke->id());
        break;
    }
}

// Appends two points in a diagonal when the stroke is too short. With origin (10, 10) they are
// (11, 11) and (12, 12). Without one, the start is read from the stroke again on each pass, so a
// stroke ending at (10, 10) gets (11, 11) and then, counted from that new end, (13, 13).
void WritingTool::addExtraPoints(Pen pen, CustomAbstractItem *stroke, const QPointF *origin)
{
    if (pointCount(pen, stroke) >= extraPointThreshold(pen))
        return;
    for (double step : {1.0, 2.0}) {
        QPointF from;
        if (origin)
            from = *origin;
        else {
            // The cast fits a CustomWritingItem only, so brush strokes must be given an origin.
            const QList<QPointF> points = static_cast<CustomWritingItem *>(stroke)->points();
            from = points.isEmpty() ? QPointF() : points.last();
        }
        const QPointF p = from + QPointF(step, step);
        addPoint(pen, stroke, p);
        recordPoint(pen, stroke, p);
    }
}

void WritingTool::finishStroke(Pen pen, CustomAbstractItem *stroke, bool mouse)
{
    switch (pen) {
    case BrushPen:
        static_cast<CustomBrushLineItem *>(stroke)->redraw();
        break;
    case ChineseBrushPen:
        static_cast<CustomChineseBrushLineItem *>(stroke)->redraw();
        break;
    default:
        static_cast<CustomWritingItem *>(stroke)->redraw();
        break;
    }
    // autoGroupWritingPath() compares this end time with the next stroke's start, and only mouse
    // strokes are grouped.
    if (mouse)
        stroke->resetEndCreatedTime();
    recordEnd(pen, stroke);
    // Its creation and points were recorded as it was drawn.
    m_page->actions().addNew({stroke}, PageActions::Report::Nothing);
    // penFor() maps the fading pen to HardPen, so the current action has to be asked to tell it
    // from ordinary writing.
    if (pen == HardPen && UserAction::currentAction() == ActionFadingPen)
        static_cast<CustomWritingItem *>(stroke)->enableGradualHide(true);
}

WritingTool::Pen WritingTool::penFor(Action action)
{
    switch (action) {
    case ActionChineseBrushPen:
        return ChineseBrushPen;
    case ActionSmartPen:
        return SmartPen;
    case ActionBrushPen:
        return BrushPen;
    // The texture, marking and fading pens and multi-write all draw as HardPen; createStroke()
    // picks the actual QPen from the action.
    default:
        return HardPen;
    }
}

bool WritingTool::takesTouch(Action action) const
{
    return action != ActionTexturePen;
}

// With ActionMultiWrite only touch writes: mouse events are dropped here and likewise in move()
// and release().
void WritingTool::press(const ToolEvent &e)
{
    if (e.touch)
        handleTouch(penFor(e.action), e.touch);
    else if (e.action != ActionMultiWrite)
        mousePress(penFor(e.action), e.action, e.mouse);
}

void WritingTool::move(const ToolEvent &e)
{
    if (e.touch)
        handleTouch(penFor(e.action), e.touch);
    else if (e.action != ActionMultiWrite)
        mouseMove(penFor(e.action), e.mouse);
}

void WritingTool::release(const ToolEvent &e)
{
    if (e.touch)
        handleTouch(penFor(e.action), e.touch);
    else if (e.action != ActionMultiWrite)
        mouseRelease(penFor(e.action), e.mouse);
}

void WritingTool::cancel()
{
    // Has to run before forgetHeld(), which clears the flags and pointers it uses to find
    // temporary smart strokes; in the other order those would stay on the page.
    toolChanged();
    forgetHeld();
}

void WritingTool::forgetHeld()
{
    // Only the references are dropped; the items themselves are not deleted.
    m_strokes.clear();
    m_smartSlots.clear();
}

void WritingTool::mousePress(Pen pen, int pressAction, QGraphicsSceneMouseEvent *e)
{
    // A stroke of the same class still held (its release never came) is
    // the one this stroke continues.
    CustomAbstractItem *held = strokeIn(pen, 0);
    // The held stroke had to be looked up first, because this call rewrites the slot's smart flag;
    // afterwards a leftover smart stroke could pass for a hard-pen one.
    CustomAbstractItem *stroke = createStroke(pen, 0, pressAction, false);
    addPoint(pen, stroke, e->scenePos());
    // Kept until the release, when the two strokes may be grouped. Smart-pen strokes never link,
    // as their item is replaced.
    m_link = pen == SmartPen ? nullptr : held;
    m_strokes.set(0, stroke);
    if (pen != SmartPen)
        m_lastItem = stroke;
    // The recorder is given the item before recordPoint() refers to its id.
    if (PageRecorder *recorder = m_page->recorder())
        recorder->createItem(stroke);
    recordPoint(pen, stroke, e->scenePos());
}

void WritingTool::mouseMove(Pen pen, QGraphicsSceneMouseEvent *e)
{
    CustomAbstractItem *stroke = strokeIn(pen, 0);
    if (!stroke)
        return;
    addPoint(pen, stroke, e->scenePos());
    recordPoint(pen, stroke, e->scenePos());
}

void WritingTool::mouseRelease(Pen pen, QGraphicsSceneMouseEvent *e)
{
    CustomAbstractItem *stroke = strokeIn(pen, 0);
    if (!stroke) {
        // The slot is freed even with nothing to finish, so the next press finds no held stroke to
        // link to.
        m_strokes.set(0, nullptr);
        return;
    }
    const QPointF origin = e->lastScenePos();
    addExtraPoints(pen, stroke, &origin);
    if (pen == SmartPen) {
        // This call also frees the slot and clears its flag, so nothing below is needed for the
        // smart pen.
        finishSmartStroke(0, true);
        return;
    }
    finishStroke(pen, stroke, true);
    CustomAbstractItem *link = m_link.data();
    // Cleared before grouping, so a link serves one release only.
    m_link = nullptr;
    // Grouping follows finishStroke(), so the stroke has its end time and has been added to the
    // page's actions before a group takes it in.
    if (link)
        autoGroupWritingPath(link, stroke);
    m_strokes.set(0, nullptr);
}

void WritingTool::handleTouch(Pen pen, QTouchEvent *e)
{
    const QEvent::Type type = e->type();
    // Other event types, a touch cancel among them, change no stroke here.
    if (type != QEvent::TouchBegin && type != QEvent::TouchUpdate && type != QEvent::TouchEnd)
        return;
    // Both lists are members filled afresh for each event; entries left from the last one would be
    // recorded twice.
    m_eventIds.clear();
    m_eventPoints.clear();
    for (const QTouchEvent::TouchPoint &point : e->touchPoints()) {
        const int slot = point.id();
        // Point ids are slots here, and a point that got no slot carries -1.
        if (!SlotTable<CustomAbstractItem *>::contains(slot))
            continue;
        switch (point.state()) {
        case Qt::TouchPointPressed: {
            CustomAbstractItem *stroke = createStroke(pen, slot, UserAction::currentAction(), true);
            addPoint(pen, stroke, point.scenePos());
            m_strokes.set(slot, stroke);
            if (PageRecorder *recorder = m_page->recorder())
                recorder->createItem(stroke);
            break;
        }
        case Qt::TouchPointMoved: {
            CustomAbstractItem *stroke = strokeIn(pen, slot);
            if (!stroke || point.scenePos() == point.lastScenePos())
                break;
            addPoint(pen, stroke, point.scenePos());
            // Moves are collected and recorded once after the loop, so an event in which two
            // fingers moved makes one call with two ids and two points.
            m_eventIds.append(stroke->id());
            m_eventPoints.append(point.scenePos());
            break;
        }
        case Qt::TouchPointReleased: {
            CustomAbstractItem *stroke = strokeIn(pen, slot);
            if (!stroke)
                break;
            // The hard pen steps on from the stroke's own end; the others
            // from where the finger was before.
            const QPointF previous = point.lastScenePos();
            addExtraPoints(pen, stroke, pen == HardPen ? nullptr : &previous);
            if (pen == SmartPen)
                finishSmartStroke(slot, false);
            else {
                finishStroke(pen, stroke, false);
                // The slot must be empty once the finger is gone, since slots are given out again
                // to later touches.
                m_strokes.set(slot, nullptr);
            }
            break;
        }
        default:
            break;
        }
    }
    if (!m_eventIds.isEmpty())
        recordPoints(pen, m_eventIds, m_eventPoints);
}

// Swaps the temporary stroke for the shape recognised from its points. The points are read first,
// because the stroke is deleted before the result is made. The slot must hold a smart-pen stroke;
// callers check that with strokeIn().
void WritingTool::finishSmartStroke(int slot, bool mouse)
{
    auto *stroke = static_cast<CustomWritingItem *>(m_strokes.value(slot));
    int kind = 0;
    const QPainterPath path = recognizeShape(stroke->points(), kind);
    if (PageRecorder *recorder = m_page->recorder()) {
        RecordGroup group(recorder, RecordGroup::AddRemoveItem);
        recorder->removeItem(stroke->id());
    }
    // Really deleted: no undo step refers to the temporary stroke.
    m_strokes.set(slot, nullptr);
    // Pointer and flag are both cleared before the delete, so the slot never refers to a destroyed
    // item.
    m_smartSlots.set(slot, false);
    // The QGraphicsItem destructor takes the item off its scene, so no removeItem() call is
    // needed.
    delete stroke;

    // A finger's shape is always a path; the mouse's may be a polygon or an
    // ellipse. Results take slot 0's pen, fingers too.
    CustomAbstractItem *result = nullptr;
    if (mouse && kind == 1) {
        auto *polygon = new CustomPolygonItem(PolygonTypeFree);
        place(m_page, polygon);
        polygon->setPen(GlobalPen::hardPen(0));
        // The closed outline backwards, without its first point, so the
        // closing point is there once.
        const QPolygonF outline = path.toFillPolygon(QTransform());
        QPolygonF vertices;
        vertices.reserve(outline.size());
        // A closed outline A, B, C, A has size 4; i runs 3, 2, 1 and gives A, C, B. An outline of
        // fewer than two points leaves the polygon empty.
        for (int i = outline.size() - 1; i >= 1; --i)
            vertices << outline.at(i);
        polygon->setPolygon(vertices);
        result = polygon;
    } else if (mouse && kind == 2) {
        auto *ellipse = new CustomEllipseItem;
        place(m_page, ellipse);
        ellipse->setPen(GlobalPen::hardPen(0));
        // Only the path's bounding box is used, so the ellipse's axes lie along the scene's even
        // if the drawn one was tilted.
        ellipse->setRect(path.boundingRect());
        result = ellipse;
    } else {
        auto *line = new CustomPathItem(CustomPathItem::PathStylePen);
        place(m_page, line);
        line->setPen(GlobalPen::hardPen(0));
        line->setPath(path);
        result = line;
    }
    if (mouse)
        m_lastItem = result;
    // Unlike a finished stroke, the result has not been recorded yet, so its creation is reported
    // here.
    m_page->actions().addNew({result}, PageActions::Report::Creation);
}

void WritingTool::autoGroupWritingPath(CustomAbstractItem *previous, CustomAbstractItem *current)
{
    if (!previous || !current)
        return;
    // Measured between the centres of the bounding boxes: (100, 100) and (340, 280) are exactly
    // 300 apart and are not grouped.
    const QLineF between(previous->sceneBoundingRect().center(), current->sceneBoundingRect().center());
    if (between.length() >= 300.0)
        return;
    // A start 2999 after the previous end still groups, 3000 does not.
    if (current->beginCreatedTime() - previous->endCreatedTime() >= 3000)
        return;

    // If the previous stroke is already in a group, the new one joins it, and a run of strokes
    // builds up one group instead of nested ones.
    CustomGroupItem *group = previous->group();
    bool made = false;
    QList<QUuid> added;
    if (!group) {
        group = new CustomGroupItem(m_page->parentItem());
        group->installToolItem();
        made = true;
        group->addToGroup(previous);
        // The parent shows whether the group really took the stroke. For an existing group only
        // the new stroke is listed, so older members are not counted as added.
        if (previous->parentItem() == group)
            added.append(previous->id());
    }
    group->addToGroup(current);
    if (current->parentItem() == group)
        added.append(current->id());

    // The group may refuse a member (a locked one); only what it took is
    // recorded and undone, and a group left with fewer than two members is
    // no group.
    const QList<CustomAbstractItem *> boardMembers = group->childItems();
    if (made && boardMembers.size() < 2) {
        // Deleting a QGraphicsItem deletes its children too, so the strokes must be taken out
        // before the group goes.
        group->removeAllFromGroup();
        delete group;
        return;
    }
    // An existing group that refused the new stroke has not changed, so there is nothing to record
    // or undo.
    if (added.isEmpty())
        return;
    m_page->actions().grouped(group, boardMembers, added);
}

// Takes back the mouse stroke in progress when a writing tool is current. A smart-pen press does
// not set m_lastItem, so a temporary smart stroke fails the slot 0 test and is left to
// toolChanged().
void WritingTool::removeUnnecessaryPoint(bool mouseStrokeInProgress)
{
    switch (UserAction::currentAction()) {
    case ActionHardPen:
    case ActionTexturePen:
    case ActionChineseBrushPen:
    case ActionSmartPen:
    case ActionBrushPen:
    case ActionMarkingPen:
    case ActionFadingPen:
        break;
    default:
        return;
    }
    // Only a stroke still being drawn: hiding a finished one would lose the
    // user's work.
    CustomAbstractItem *item = m_lastItem.data();
    if (!item || !mouseStrokeInProgress || m_strokes.value(0) != item)
        return;
    if (!ItemKinds::is(item->type(), ItemFact::Stroke))
        return;
    m_page->actions().remove({item});
    m_lastItem = nullptr;
    // The coming release must not finish the hidden stroke.
    m_strokes.set(0, nullptr);
}

// Deletes the temporary smart-pen strokes whose release has not come, in all slots. Strokes of the
// other pens are left on the page and in their slots.
void WritingTool::toolChanged()
{
    for (int slot = 0; slot < SlotTable<bool>::Slots; ++slot) {
        if (!m_smartSlots.value(slot))
            continue;
        m_smartSlots.set(slot, false);
        CustomAbstractItem *stroke = m_strokes.value(slot);
        // A stroke is deleted only while it is as createStroke() left it, on this page's scene and
        // without a parent.
        if (!stroke || stroke->scene() != m_page || stroke->parentItem())
            continue;
        if (PageRecorder *recorder = m_page->recorder()) {
            RecordGroup group(recorder, RecordGroup::AddRemoveItem);
            recorder->removeItem(stroke->id());
        }
        // The slot is emptied first, so a late move or release finds no stroke instead of a
        // deleted one.
        m_strokes.set(slot, nullptr);
        delete stroke;
    }
}
