#include "instruments/custommeasuretoolitem.h"

#include "canvas/recyclebin.h"
#include "canvas/workspace.h"
#include "instruments/instrumentgeometry.h"
#include "items/customitemtype.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QPixmap>
#include <QTransform>

namespace {

QPixmap handleIcon(const QString &file)
{
    const int size = int(InstrumentGeometry::HandleSize);
    const QPixmap picture(file);
    if (picture.isNull())
        return QPixmap();
    return picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

CustomMeasureToolItem::CustomMeasureToolItem(QGraphicsItem *parent)
    : QGraphicsObjectEx(parent)
    , m_menu(new QMenu)
{
}

CustomMeasureToolItem::~CustomMeasureToolItem()
{
    delete m_menu;
}

int CustomMeasureToolItem::type() const
{
    return CustomItemTypeMeasureTool;
}

QRectF CustomMeasureToolItem::boundingRect() const
{
    return m_frame;
}

QMenu *CustomMeasureToolItem::menu() const
{
    return m_menu;
}

QColor CustomMeasureToolItem::bodyColor()
{
    return QColor(255, 180, 0, 150);
}

const QPixmap &CustomMeasureToolItem::rotateIcon()
{
    static const QPixmap icon = handleIcon(QStringLiteral(":/rotate_ruler.png"));
    return icon;
}

const QPixmap &CustomMeasureToolItem::stretchIcon()
{
    static const QPixmap icon = handleIcon(QStringLiteral(":/scale_horizon.png"));
    return icon;
}

void CustomMeasureToolItem::removeFromScene()
{
    if (QGraphicsScene *s = scene())
        s->removeItem(this);
}

void CustomMeasureToolItem::touchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    // Instruments have no pinch: only a single finger acts.
    if (points.size() != 1)
        return;
    const QTouchEvent::TouchPoint &point = points.first();
    Pointer pointer;
    pointer.scenePos = point.scenePos();
    pointer.lastScenePos = point.lastScenePos();
    pointer.pos = mapFromScene(pointer.scenePos);
    pointer.lastPos = mapFromScene(pointer.lastScenePos);
    pointer.screenPos = point.screenPos().toPoint();
    pointer.touch = true;
    switch (point.state()) {
    case Qt::TouchPointPressed:
        pointerPress(pointer);
        break;
    case Qt::TouchPointMoved:
        pointerMove(pointer);
        break;
    case Qt::TouchPointReleased:
        pointerRelease(pointer);
        break;
    default:
        break;
    }
}

void CustomMeasureToolItem::startPointer(const QPointF &scenePos)
{
    m_previousScenePos = scenePos;
    m_tap = true;
}

bool CustomMeasureToolItem::rotateTo(const QPointF &scenePos)
{
    double radians = 0;
    if (!InstrumentGeometry::rotationStep(m_previousScenePos, scenePos, m_pivot, radians))
        return false;
    const QPointF q = mapFromScene(m_pivot);
    QTransform t = transform();
    t.translate(q.x(), q.y());
    t.rotate(radians * 180 / 3.141592653589793);
    t.translate(-q.x(), -q.y());
    setTransform(t);
    m_previousScenePos = scenePos;
    return true;
}

void CustomMeasureToolItem::dragTo(const QPointF &scenePos)
{
    const QPointF d = scenePos - m_previousScenePos;
    moveBy(d.x(), d.y());
    m_previousScenePos = scenePos;
}

bool CustomMeasureToolItem::popupMenuIfTap()
{
    if (!m_tap)
        return false;
    m_tap = false;
    m_menu->popup(QCursor::pos());
    m_menu->raise();
    return true;
}

void CustomMeasureToolItem::dropOnRecycleBin(const QPoint &screenPos)
{
    RecycleBin *bin = WorkSpace::recycleBin();
    if (workSpace() && bin && bin->contains(screenPos))
        removeFromScene();
}

void CustomMeasureToolItem::clearInputFlags()
{
    m_dragging = false;
    m_drawing = false;
    m_rotating = false;
    m_stretching = false;
}

void CustomMeasureToolItem::centreInScene()
{
    if (QGraphicsScene *s = scene()) {
        const QRectF area = s->sceneRect();
        const QRectF bounds = boundingRect();
        setPos((area.width() - bounds.width()) / 2, (area.height() - bounds.height()) / 2);
    }
    update();
}

void CustomMeasureToolItem::setFrame(const QRectF &frame)
{
    if (frame == m_frame)
        return;
    prepareGeometryChange();
    m_frame = frame;
}

void CustomMeasureToolItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *)
{
    // The tap menu is the instrument's only menu.
}

CustomMeasureToolItem::Pointer CustomMeasureToolItem::pointerFrom(QGraphicsSceneMouseEvent *event) const
{
    Pointer pointer;
    pointer.pos = event->pos();
    pointer.lastPos = event->lastPos();
    pointer.scenePos = event->scenePos();
    pointer.lastScenePos = event->lastScenePos();
    pointer.screenPos = event->screenPos();
    return pointer;
}

void CustomMeasureToolItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    // Accepted: the instrument keeps the mouse until the release.
    event->accept();
    pointerPress(pointerFrom(event));
}

void CustomMeasureToolItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    pointerMove(pointerFrom(event));
}

void CustomMeasureToolItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    pointerRelease(pointerFrom(event));
}

QVariant CustomMeasureToolItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSceneHasChanged && !scene())
        leftScene();
    return QGraphicsObjectEx::itemChange(change, value);
}
