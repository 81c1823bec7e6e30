#pragma once

#include "canvas/input/erasertool.h"
#include "canvas/input/fillcolortool.h"
#include "canvas/input/formulatool.h"
#include "canvas/input/gestureclassifier.h"
#include "canvas/input/masktool.h"
#include "canvas/input/mousephase.h"
#include "canvas/input/partzoomtool.h"
#include "canvas/input/pixmaptool.h"
#include "canvas/input/printtool.h"
#include "canvas/input/roamtool.h"
#include "canvas/input/selecttool.h"
#include "canvas/input/shapetool.h"
#include "canvas/input/textboxtool.h"
#include "canvas/input/touchslotmap.h"
#include "canvas/input/writingtool.h"
#include "state/useraction.h"

#include <array>

class QGraphicsSceneMouseEvent;
class QTouchEvent;
class WorkSpace;

// Routes a page's mouse and touch input to its tools (PageTool), one table
// from action to tool. Mouse input goes to the tool current at the press
// until the release, so a tool change mid-drag does not split the drag;
// touch goes to the tool current at each event. A touch sequence whose tool
// takes no touch is refused at its begin, so Qt turns it into mouse input;
// one that begins on a measuring instrument stays with the scene to its
// end. Actions without a tool leave their input to the scene. While the page
// handles a touch, mouse events (which some platforms make from the same
// touches) are swallowed.
//
// Touch ids are mapped to slots 0..254 at each entry (TouchSlotMap): the
// page's own dispatch and each host entry have their own map.
class InputDispatch
{
public:
    explicit InputDispatch(WorkSpace *page);

    void mousePressEvent(QGraphicsSceneMouseEvent *e);
    void mouseMoveEvent(QGraphicsSceneMouseEvent *e);
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *e);
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *e);
    // Touch begin, update and end reaching the page; returns the result of
    // QGraphicsScene::event (false refuses the sequence).
    bool touchEvent(QTouchEvent *e);

    // The host's forwarded touches: two-finger roam, zoom, swipe and item
    // gestures. Positions are scene positions set by the host.
    void multiGesture(QTouchEvent *e);
    // The host's forwarded writing touches: the hard pen, whatever the tool.
    void multiWrite(QTouchEvent *e);
    // The host's forwarded eraser touches: the pixel eraser, first finger
    // only.
    void erasePixel(QTouchEvent *e);
    // Hides the mouse stroke in progress when a gesture turns out to have
    // begun with it.
    void removeUnnecessaryPoint();

    // The platform cancelled the touch sequence.
    void cancelTouch();
    // A tool change: every tool ends what its pointers began (free polygons
    // end, pending outlines and temporary strokes go) and forgets its slots.
    void toolChanged();

    Action pressAction() const { return m_pressAction; }
    // A touch sequence is under way in a tool that takes touch.
    bool touchHandling() const { return m_touchHandling; }
    // The item a tool holds for a pointer slot, asking each tool; a tool
    // change empties them all, so at most one holds one.
    CustomAbstractItem *heldItem(int slot) const;
    // Every tool forgets its held items without finishing them.
    void forgetHeld();
    // The tool serving an action; null for actions the scene handles.
    PageTool *toolFor(Action action) const;
    bool hasTouchHandler(Action action) const;
    // The scene's own handling of a tool's mouse event as the step it
    // stands for (a double click as a press); the event stays accepted.
    void passToScene(QGraphicsSceneMouseEvent *e, MousePhase phase);
    // Hands a mouse event to the scene's own handling by its type; whether
    // it is accepted is the scene's answer, not the tool's.
    void handOn(QGraphicsSceneMouseEvent *e);
    SelectTool &selectTool() { return m_select; }
    WritingTool &writingTool() { return m_writing; }
    const EraserTool &eraserTool() const { return m_eraser; }
    ShapeTool &shapeTool() { return m_shapes; }
    PartZoomTool &partZoomTool() { return m_partZoom; }
    PrintTool &printTool() { return m_print; }
    TextBoxTool &textBoxTool() { return m_textBox; }

    // The two-finger state shared by every page (one touch sequence at a
    // time is expected).
    static GestureClassifier &gestureClassifier();

private:
    void dispatchMouse(QGraphicsSceneMouseEvent *e);
    // The scene's own handling of a mouse event, by its type.
    void passToScene(QGraphicsSceneMouseEvent *e);
    void startCacheTimerIfQueued();
    // A scene point in global screen coordinates through the page's first
    // view; false when no view shows the page.
    bool toGlobal(const QPointF &scenePos, QPointF *global) const;
    // gestureChangePage with the first finger's current and previous global
    // position; nothing when no view shows the page.
    void emitSwipe(const QList<QTouchEvent::TouchPoint> &points, bool end);

    WorkSpace *m_page;
    // Latched at the press; move and release follow it.
    Action m_pressAction = ActionNone;
    bool m_mousePressed = false;
    bool m_leftButtonPressed = false;
    // The tool of the event being dispatched handed it to the scene.
    bool m_handedOn = false;
    // A touch sequence that began on an instrument goes to the scene whole.
    bool m_touchToScene = false;
    // A touch sequence goes to a tool: mouse input is swallowed meanwhile.
    bool m_touchHandling = false;
    TouchSlotMap m_slots;
    TouchSlotMap m_writeSlots;
    TouchSlotMap m_eraseSlots;
    SelectTool m_select;
    WritingTool m_writing;
    EraserTool m_eraser;
    RoamTool m_roam;
    ShapeTool m_shapes;
    // Mouse-only tools that place content or act on the page.
    PixmapTool m_pixmap;
    MaskTool m_mask;
    FormulaTool m_formula;
    TextBoxTool m_textBox;
    FillColorTool m_fill;
    PrintTool m_print;
    PartZoomTool m_partZoom;
    // The tool of each action, by action value.
    std::array<PageTool *, ActionMeasureTool + 1> m_toolOf{};
    // Every tool once, in the order a tool change reaches them.
    std::array<PageTool *, 12> m_tools;
};
