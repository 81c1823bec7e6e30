#include "canvas/input/printtool.h"

#include "canvas/page/workspace.h"
#include "platform/printservice.h"
#include "state/useraction.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneMouseEvent>
#include <QPageSize>
#include <QPainter>
#include <QPen>
#include <QPrinter>

namespace {
// Above the page's own layers (background 0 and 1, items 2).
constexpr double FrameZ = 3.0;
} // namespace

PrintTool::PrintTool(WorkSpace *page)
    : m_page(page)
{
}

void PrintTool::press(const ToolEvent &e)
{
    // A press without a release before it (a lost release) starts over.
    dropFrame();
    m_frame = new QGraphicsRectItem();
    m_frame->setPos(e.mouse->scenePos());
    m_frame->setZValue(FrameZ);
    m_frame->setPen(QPen(Qt::black, 0, Qt::DotLine));
    m_page->addItem(m_frame);
}

void PrintTool::move(const ToolEvent &e)
{
    if (m_frame) {
        const QPointF p = m_frame->mapFromScene(e.mouse->scenePos());
        m_frame->setRect(QRectF(0, 0, p.x(), p.y()));
    }
}

void PrintTool::release(const ToolEvent &e)
{
    Q_UNUSED(e)
    if (m_frame) {
        const QRectF source = m_frame->sceneBoundingRect().normalized();
        // A click or a flat frame holds nothing to print; without this check
        // the scene would print the whole page for a click and divide by
        // zero for a flat frame.
        if (source.width() > 0 && source.height() > 0) {
            QPrinter printer(QPrinter::ScreenResolution);
            printer.setPageSize(QPageSize(QPageSize::A4));
            if (PrintService::preparePrinter(printer)) {
                QPainter painter(&printer);
                printPart(m_page, &painter, source);
            }
        }
        dropFrame();
    }
    UserAction::setAction(UserAction::lastAction());
}

void PrintTool::printPart(WorkSpace *page, QPainter *painter, const QRectF &source)
{
    if (!painter->isActive() || !(source.width() > 0) || !(source.height() > 0))
        return;
    page->render(painter, QRectF(), source, Qt::KeepAspectRatio);
}

void PrintTool::dropFrame()
{
    if (!m_frame)
        return;
    if (m_frame->scene())
        m_frame->scene()->removeItem(m_frame);
    delete m_frame;
    m_frame = nullptr;
}

void PrintTool::cancel()
{
    dropFrame();
}
