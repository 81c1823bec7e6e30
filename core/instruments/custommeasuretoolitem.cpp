/*
 * Turns mouse and touch input into small steps measured from the last pointer position, and keeps
 * the menu and frame that the instruments share. Events go through deliverMouse or deliverTouch,
 * and the press, move and release handlers of the instruments call back into the helpers here.
 * startPointer has to come first in a gesture, because turnTo and dragTo measure from the position
 * it stores; turnTo also needs m_pivot set in scene coordinates.
 */
#include "instruments/custommeasuretoolitem.h"

#include "canvas/menus/recyclebin.h"
#include "canvas/page/workspace.h"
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
    // Qt prints a warning when a null pixmap is scaled, so a picture that fails to load is
    // returned as a null pixmap at once.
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
    // Actions made with m_menu->addAction() belong to the menu, so the action pointers of an
    // instrument die here too.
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
    // Loaded on the first call, not at program start, because a QPixmap needs a running
    // QGuiApplication.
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
    deliverTouch(this, points);
}

void CustomMeasureToolItem::startPointer(const QPointF &scenePos)
{
    m_previousScenePos = scenePos;
    m_tap = true;
}

bool CustomMeasureToolItem::turnTo(const QPointF &scenePos, double &degrees) const
{
    double radians = 0;
    if (!InstrumentGeometry::rotationStep(m_previousScenePos, scenePos, m_pivot, radians))
        return false;
    degrees = radians * 180 / 3.141592653589793;
    return true;
}

void CustomMeasureToolItem::turnAbout(const QPointF &q, double degrees)
{
    // QTransform puts each new operation before the existing ones, so an item point is first
    // shifted by -q, then turned, shifted back and finally mapped by the old transform. That keeps
    // q where it was on the page.
    QTransform t = transform();
    t.translate(q.x(), q.y());
    t.rotate(degrees);
    t.translate(-q.x(), -q.y());
    setTransform(t);
}

bool CustomMeasureToolItem::rotateTo(const QPointF &scenePos, double *degrees)
{
    double turn = 0;
    if (!turnTo(scenePos, turn))
        return false;
    // The pivot is mapped back with the transform as it stands before this turn, so the steps of a
    // long gesture all turn about the same scene point.
    turnAbout(mapFromScene(m_pivot), turn);
    m_previousScenePos = scenePos;
    if (degrees)
        *degrees = turn;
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
    // Cleared before the popup so that one tap opens the menu once.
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
        // A scene 1000 wide and bounds 400 wide give x = 300. The bounds are taken unrotated, so a
        // caller that wants a true centre resets the transform first.
        setPos((area.width() - bounds.width()) / 2, (area.height() - bounds.height()) / 2);
    }
    update();
}

void CustomMeasureToolItem::setFrame(const QRectF &frame)
{
    if (frame == m_frame)
        return;
    // Must run while boundingRect() still returns the old frame, or the scene's index and repaint
    // area go stale.
    prepareGeometryChange();
    m_frame = frame;
}

void CustomMeasureToolItem::contextMenuEvent(QGraphicsSceneContextMenuEvent *)
{
    // The tap menu is the instrument's only menu.
}

void CustomMeasureToolItem::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    deliverMouse(event);
}

void CustomMeasureToolItem::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    deliverMouse(event);
}

void CustomMeasureToolItem::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    deliverMouse(event);
}

QVariant CustomMeasureToolItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    // This change is reported after the scene pointer has been updated, so a null scene() means
    // the item was taken out, not moved to another scene.
    if (change == ItemSceneHasChanged && !scene())
        leftScene();
    return QGraphicsObjectEx::itemChange(change, value);
}
