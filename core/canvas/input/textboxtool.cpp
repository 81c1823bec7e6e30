/*
 * Turns a pointer gesture into either the editing of an existing text or a new text item. The
 * press decides which by storing the text it hit, or null, in m_item, and move and release follow
 * that choice. For a new text the first move creates a dotted band, later moves resize it, and the
 * release reads its size and deletes it. The new item is then kept as the pending text in
 * BoardContext, so that a later press away from any text can remove it if it is still empty.
 */
#include "canvas/input/textboxtool.h"

#include "canvas/page/pageactions.h"
#include "canvas/input/inputdispatch.h"
#include "canvas/page/workspace.h"
#include "content/text/customtextitem.h"
#include "content/text/texttool.h"
#include "items/customitemtype.h"
#include "state/boardcontext.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPen>
#include <cmath>

namespace {
// A band this wide or narrower makes a box without fixed width.
constexpr double MinimumBandWidth = 10;
} // namespace

TextBoxTool::TextBoxTool(WorkSpace *page, InputDispatch &input)
    : m_page(page)
    , m_input(input)
{
}

void TextBoxTool::removeEmptyText()
{
    CustomTextItem *text = BoardContext::instance().pendingText();
    if (!text)
        return;
    // A text with content stays pending, so it is still removed if the user empties it before a
    // later call.
    WorkSpace *page = text->workSpace();
    if (!page || !text->toPlainText().isEmpty())
        return;
    // A text already taken off (deleted, or its insertion undone) stays
    // off: removing it again would let undo bring back what the user took
    // away.
    if (text->isVisible()) {
        page->actions().remove({text});
    }
    BoardContext::instance().setPendingText(nullptr);
}

void TextBoxTool::press(const ToolEvent &e)
{
    // Only the topmost item counts; a text covered by another item is not edited.
    QGraphicsItem *hit = m_page->itemAt(e.mouse->scenePos(), QTransform());
    if (hit && hit->type() == CustomItemTypeText) {
        // The scene hands the press to the text, which edits itself.
        m_item = static_cast<CustomTextItem *>(hit);
        m_input.handOn(e.mouse);
        return;
    }
    m_item = nullptr;
    removeEmptyText();
}

void TextBoxTool::move(const ToolEvent &e)
{
    if (m_item) {
        m_input.handOn(e.mouse);
        return;
    }
    if (m_band) {
        const QPointF p = m_band->mapFromScene(e.mouse->scenePos());
        // The band's origin stays at the first move's point. Dragging from (100, 100) to (60, 130)
        // gives p = (-40, 30) and the rectangle (-40, 0) sized 40 by 30, so the size is never
        // negative.
        m_band->setRect(QRectF(std::min(p.x(), 0.0), std::min(p.y(), 0.0), std::abs(p.x()), std::abs(p.y())));
    } else {
        m_band = new QGraphicsRectItem();
        m_band->setPen(QPen(Qt::black, 0, Qt::DotLine));
        m_band->setPos(e.mouse->scenePos());
        m_page->addItem(m_band);
    }
}

void TextBoxTool::release(const ToolEvent &e)
{
    // m_item is a QPointer: a text destroyed during the gesture reads as null, and the release
    // then makes a new box.
    const bool edit = !m_item.isNull();
    if (!edit)
        makeText(e.mouse->lastScenePos());
    m_item = nullptr;
    if (edit)
        m_input.handOn(e.mouse);
}

void TextBoxTool::makeText(const QPointF &lastScenePos)
{
    QPointF q = lastScenePos;
    double width = m_page->sceneRect().width() / 3;
    if (m_band) {
        const QRectF rect = m_band->rect();
        // A band 200 wide gives a text 200 wide; one exactly 10 wide fails the test and gets -1,
        // with q left at the last pointer position.
        if (rect.width() > MinimumBandWidth) {
            width = rect.width();
            q = m_band->mapToScene(rect.topLeft());
        } else
            width = -1;
        dropBand();
    }
    auto *text = new CustomTextItem(m_page->parentItem());
    text->setFlag(QGraphicsItem::ItemIsFocusable, true);
    text->setTextWidth(width);
    // q is in scene coordinates, while an item's position is relative to its parent.
    text->setPos(m_page->parentItem()->mapFromScene(q));
    text->setFocus(Qt::OtherFocusReason);
    text->installToolItem();
    if (TextTool *tool = WorkSpace::textTool())
        tool->setTextItem(text);
    m_page->actions().addNew({text}, PageActions::Report::Creation, PageActions::Order::PushThenRecord);
    BoardContext::instance().setPendingText(text);
}

void TextBoxTool::dropBand()
{
    if (!m_band)
        return;
    // removeItem() hands ownership back to the caller, which is why the band is deleted here.
    if (m_band->scene())
        m_band->scene()->removeItem(m_band);
    delete m_band;
    // move() tests this pointer, so null is what lets the next drag start a new band.
    m_band = nullptr;
}

void TextBoxTool::cancel()
{
    dropBand();
}
