/*
 * Stands in for a real page item: it fills its bounds with one brush and logs each handle callback
 * as a short string. registerKind puts its own copy and write functions into the kind table under
 * Type, the number it also reports from type(). The calls list and the paints counter start empty
 * in each item, so a test reads from them what reached that item alone.
 */
#include "testitem.h"

#include "records/itemkinds.h"
#include "items/paintguard.h"

#include <QDataStream>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

namespace {
QString eventName(QGraphicsSceneMouseEvent *event)
{
    switch (event->type()) {
    case QEvent::GraphicsSceneMousePress:
        return QStringLiteral("press");
    case QEvent::GraphicsSceneMouseMove:
        return QStringLiteral("move");
    case QEvent::GraphicsSceneMouseRelease:
        return QStringLiteral("release");
    default:
        return QStringLiteral("other");
    }
}

QString touchName(const QList<QTouchEvent::TouchPoint> &points)
{
    return QStringLiteral("touch%1").arg(points.size());
}
} // namespace

TestItem::TestItem(const QRectF &bounds, QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    *m_boundingRect = bounds;
    m_brush = QBrush(Qt::red);
    setFlags(ItemIsSelectable | ItemIsMovable | ItemSendsGeometryChanges);
}

// Bounds are copied by value into the new item's own rectangle. Z value, opacity and erased
// regions are not carried over here.
TestItem::TestItem(TestItem *source)
    : CustomAbstractItem(nullptr)
{
    *m_boundingRect = *source->m_boundingRect;
    m_brush = source->m_brush;
    m_pen = source->m_pen;
    m_link = source->m_link;
    setFlags(source->flags());
    setPos(source->pos());
    setTransform(source->transform());
}

void TestItem::registerKind()
{
    // Only the record and copy part of the row is the stand-in's; the
    // creation record, its replay and the kind facts stay the real class's.
    const ItemKind *real = ItemKinds::find(Type);
    // With no row yet for Type, a default one is the starting point.
    ItemKind kind = real ? *real : ItemKind();
    kind.type = Type;
    kind.create = nullptr;
    kind.readBody = nullptr;
    kind.updateCache = nullptr;
    kind.copy = [](CustomAbstractItem *item) -> CustomAbstractItem * {
        // The cast is unchecked, so once this row is in, an item copied under Type must be a
        // TestItem.
        return new TestItem(static_cast<TestItem *>(item));
    };
    kind.writeBody = [](QDataStream &s, CustomAbstractItem *item) -> QDataStream & {
        return s << item->id() << item->pos();
    };
    ItemKinds::add(kind);
}

int TestItem::type() const
{
    return Type;
}

QRectF TestItem::boundingRect() const
{
    return *m_boundingRect;
}

void TestItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    // The guard comes before the counter, so a paint it refuses leaves paints unchanged.
    if (!should_paint_item(workSpace(), this))
        return;
    ++paints;
    QRegion area(boundingRect().toRect());
    // Only the top region of the stack is cut out, and top() needs a stack that is not empty.
    // Bounds of 100 by 50 with a 20 by 20 region inside lose just that square.
    if (!m_eraseRegion.isEmpty())
        area -= m_eraseRegion.top();
    painter->setClipRegion(area);
    painter->fillRect(boundingRect(), m_brush);
}

void TestItem::rotateWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    calls << QStringLiteral("rotate ") + eventName(event);
}

void TestItem::rotateWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    calls << QStringLiteral("rotate ") + touchName(points);
}

void TestItem::scaleWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    calls << QStringLiteral("scale ") + eventName(event);
}

void TestItem::horLeftScaleWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    calls << QStringLiteral("left ") + eventName(event);
}

void TestItem::popMenuWithMouseEvent(QGraphicsSceneMouseEvent *event)
{
    // Logged before the base class runs, so the entry comes ahead of whatever that call sets off.
    // A press gives "menu press".
    calls << QStringLiteral("menu ") + eventName(event);
    CustomAbstractItem::popMenuWithMouseEvent(event);
}

void TestItem::openLinkWithTouchEvent(const QList<QTouchEvent::TouchPoint> &points)
{
    calls << QStringLiteral("link ") + touchName(points);
    CustomAbstractItem::openLinkWithTouchEvent(points);
}
