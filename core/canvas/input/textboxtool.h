#pragma once

#include "canvas/input/pagetool.h"

#include <QPointF>
#include <QPointer>

class CustomTextItem;
class InputDispatch;
class QGraphicsRectItem;
class QGraphicsSceneMouseEvent;
class WorkSpace;

// Making text boxes by pointer. A click makes a box one third of the page
// wide at the press; a drag shows a band from the first move, and the box
// takes the band's width at its top-left corner when the band is wider than
// 10, else it has no fixed width and sits at the last pointer position. A
// press on an existing text edits that text instead. The shared text tool
// window attaches to each new box; the tool stays current.
class TextBoxTool : public PageTool
{
public:
    // The events of a press on a text go to the scene through input.
    TextBoxTool(WorkSpace *page, InputDispatch &input);

    void press(const ToolEvent &e) override;
    void move(const ToolEvent &e) override;
    void release(const ToolEvent &e) override;
    // A band still being dragged goes.
    void cancel() override;

    // The band being dragged; null outside a drag.
    QGraphicsRectItem *band() const { return m_band; }

    // The last text made by this tool or inserted, when it was left empty
    // and is still shown, is taken off its own page (which need not be the
    // page asking): hidden, recorded and undoable there. Forgotten either way
    // once empty.
    static void removeEmptyText();

private:
    void makeText(const QPointF &lastScenePos);
    void dropBand();

    WorkSpace *m_page;
    InputDispatch &m_input;
    // The text under the last press, edited instead of making a new one.
    QPointer<CustomTextItem> m_item;
    QGraphicsRectItem *m_band = nullptr;
};
