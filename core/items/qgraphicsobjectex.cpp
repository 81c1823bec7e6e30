#include "items/qgraphicsobjectex.h"

#include "canvas/page/pageactions.h"
#include "canvas/page/workspace.h"
#include "platform/corelog.h"

#include <QDebug>

QGraphicsObjectEx::QGraphicsObjectEx(QGraphicsItem *parent)
    : QGraphicsObject(parent)
{
}

QGraphicsObjectEx::~QGraphicsObjectEx()
{
    qCDebug(lcCore) << "Destroy QGraphicsObjectEx";
}

WorkSpace *QGraphicsObjectEx::workSpace() const
{
    // qobject_cast: the type information of an exported class is not
    // reliable across the library boundary with hidden visibility.
    return qobject_cast<WorkSpace *>(scene());
}

ItemHost *QGraphicsObjectEx::host() const
{
    WorkSpace *page = workSpace();
    return page ? &page->actions() : nullptr;
}

void QGraphicsObjectEx::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    Q_UNUSED(points);
}
