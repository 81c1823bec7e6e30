/*
 * Binds items into one by making them Qt children that keep their places. Joining and leaving work
 * alike: the item's transform to its new parent is taken first, then placementTransform works out
 * the transform property that fits the item's position. m_members alone decides who belongs, and
 * the stored bounds follow each join and removal. Copying and reading a record rebuild the group
 * through addToGroup, so its refusals apply there too.
 */
#include "items/customgroupitem.h"

#include "canvas/page/workspace.h"
#include "items/itemhost.h"
#include "platform/corelog.h"
#include "records/itemkinds.h"
#include "records/graphicseffect.h"
#include "records/itemrecord.h"
#include "records/recordreader.h"
#include "items/toolitemprivate.h"

#include <QDataStream>
#include <QDebug>
#include <QGraphicsEffect>
#include <QGraphicsTransform>
#include <QMatrix4x4>
#include <memory>

namespace {
// A group records no creation of its own: grouping is recorded as
// addToGroup.
const bool registered = ItemKinds::add(itemKind<CustomGroupItem, readGroupItem, writeGroupItem>(CustomItemTypeGroup));

// Size of a member record at the least: its type.
constexpr int MinMemberRecordBytes = 4;
} // namespace

CustomGroupItem::CustomGroupItem(QGraphicsItem *parent)
    : CustomAbstractItem(parent)
{
    // ItemSendsGeometryChanges makes Qt report transform, rotation and scale changes to
    // itemChange; without it transformHasChanged would not be emitted for them.
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemSendsScenePositionChanges);
}

CustomGroupItem::CustomGroupItem(const CustomGroupItem &other)
    : CustomAbstractItem(nullptr)
{
    setFlags(ItemIsMovable | ItemIsSelectable | ItemSendsGeometryChanges | ItemSendsScenePositionChanges);
    // Each copy is parented and positioned first, so addToGroup starts from the original member's
    // group-local position. A member that yields no copy is left out.
    for (CustomAbstractItem *member : other.m_members) {
        CustomAbstractItem *copy = copyCustomItem(member);
        if (!copy)
            continue;
        copy->setParentItem(this);
        copy->setPos(member->pos());
        copy->installToolItem();
        addToGroup(copy);
    }
    m_locked = other.m_locked;
    m_link = other.m_link;
    m_linkType = other.m_linkType;
    setFlags(other.flags());
    setPos(other.pos());
    setCacheMode(other.cacheMode());
    setZValue(other.zValue());
    setOpacity(other.opacity());
    setTransform(other.transform());
    if (QGraphicsEffect *effect = cloneGraphicsEffect(other.graphicsEffect()))
        setGraphicsEffect(effect);
}

// Members are Qt children, so QGraphicsItem's destructor deletes them with the group. An item that
// must survive has to leave through removeFromGroup first.
CustomGroupItem::~CustomGroupItem()
{
    qCDebug(lcCore) << "Destroy CustomGroupItem";
}

// Qt builds an item's placement from its transform, its other transformation properties and last
// its position; this solves for the transform by removing the rest from t. For an item with scale
// 2 at (10, 20), t doubles and then shifts by (10, 20). The translation by (-10, -20) removes the
// shift, scale(0.5, 0.5) the doubling, and the identity is left.
QTransform CustomGroupItem::placementTransform(const QGraphicsItem *item, const QTransform &t, const QPointF &pos)
{
    QTransform n = t;
    if (!pos.isNull())
        n *= QTransform::fromTranslate(-pos.x(), -pos.y());
    // Take out what the item's own transformation properties add on top of
    // the transform, so the whole stays T.
    QMatrix4x4 m;
    const QList<QGraphicsTransform *> list = item->transformations();
    for (QGraphicsTransform *step : list)
        step->applyTo(&m);
    n *= m.toTransform().inverted();
    const QPointF o = item->transformOriginPoint();
    n.translate(o.x(), o.y());
    n.rotate(-item->rotation(), Qt::ZAxis);
    n.scale(1 / item->scale(), 1 / item->scale());
    n.translate(-o.x(), -o.y());
    return n;
}

void CustomGroupItem::addToGroup(CustomAbstractItem *item)
{
    // removeFromGroup hides a group that runs empty, so a join shows it again. This runs before
    // the checks, so a refused item also makes the group visible.
    if (!isVisible())
        setVisible(true);
    if (!item) {
        qWarning("CustomGroupItem::addToGroup: cannot add null item");
        return;
    }
    if (item == this) {
        qWarning("CustomGroupItem::addToGroup: cannot add a group to itself");
        return;
    }
    if (item->locked()) {
        qWarning("CustomGroupItem::addToGroup: cannot add a locked item");
        return;
    }
    bool ok = false;
    // Taken while the item still has its old parent, because reparenting changes what this call
    // returns.
    const QTransform t = item->itemTransform(this, &ok);
    if (!ok) {
        qWarning("CustomGroupItem::addToGroup: could not find a valid transformation from item "
                 "to group coordinates");
        return;
    }
    // A second entry would store the member twice in the record.
    if (m_members.contains(item))
        return;
    // The item's local origin, mapped into the group, becomes its position. In a group without
    // placement, an item at (10, 20) whose transform shifts by (5, 0) gets position (15, 20) and
    // its transform loses the shift. Both values are worked out before the item is touched, so a
    // refusal leaves it as it was.
    const QPointF pos = mapFromItem(item, 0, 0);
    const QTransform n = placementTransform(item, t, pos);
    // A zero scale property cannot be taken out of the transform.
    if (!RecordReader::isFinite(pos) || !RecordReader::isFinite(n)) {
        qWarning("CustomGroupItem::addToGroup: could not find a valid transformation from item "
                 "to group coordinates");
        return;
    }

    item->setPos(pos);
    item->setParentItem(this);
    item->setFlag(ItemStacksBehindParent, true);
    item->setFlag(ItemIsSelectable, false);
    // Members are selected only through the group, so a member shows no
    // frame or handles of its own: those it had while selected before
    // joining go now rather than fading over the group's.
    ToolItemPrivate::hideNow(item);
    item->setTransform(n);

    // Members of equal z stack in the order they were added: each earlier
    // one goes below the newcomer, in order. A newcomer that just arrived is
    // on top already, so this moves nothing and stays linear.
    for (CustomAbstractItem *member : qAsConst(m_members)) {
        // stackBefore works among siblings only, so this has to follow setParentItem.
        if (member->zValue() == item->zValue())
            member->stackBefore(item);
    }
    m_members.append(item);

    prepareGeometryChange();
    *m_boundingRect |= t.mapRect(item->boundingRect() | item->childrenBoundingRect());
    update();
    ToolItemPrivate::relayout(this);
    m_posList.append(item->pos());
}

void CustomGroupItem::removeFromGroup(CustomAbstractItem *item)
{
    if (!item) {
        qWarning("QGraphicsItemGroup::removeFromGroup: cannot remove null item");
        return;
    }
    if (!m_members.contains(item))
        return;
    QGraphicsItem *newParent = parentItem();
    const QTransform t = newParent ? item->itemTransform(newParent) : item->sceneTransform();
    item->setParentItem(newParent);
    item->setFlag(ItemStacksBehindParent, false);
    item->setFlag(ItemIsSelectable, true);
    // The position stays the group-local one and the transform takes up the rest. With the group
    // at (100, 0) and the member at (10, 0), t shifts by 110, the position covers 10 and n shifts
    // by 100. If n is not finite, the member keeps its old transform.
    const QTransform n = placementTransform(item, t, item->pos());
    if (RecordReader::isFinite(n)) {
        item->setTransform(n);
        item->setTranformBeforeChanged(n);
    }

    m_members.removeOne(item);
    if (m_members.isEmpty()) {
        setSelected(false);
        setVisible(false);
    }
    // Bounds can shrink here, so they are taken afresh from the remaining children instead of
    // being united as in addToGroup.
    prepareGeometryChange();
    *m_boundingRect = childrenBoundingRect();
    update();
    ToolItemPrivate::relayout(this);
}

void CustomGroupItem::removeAllFromGroup()
{
    // removeFromGroup edits m_members, so the loop runs over a copy.
    const QList<CustomAbstractItem *> members = m_members;
    for (CustomAbstractItem *member : members)
        removeFromGroup(member);
}

void CustomGroupItem::ungroup()
{
    // On a page the handle's ungrouping is undoable and recorded like the
    // page's own ungroup operation.
    if (ItemHost *page = host())
        page->ungroup(this);
    else
        removeAllFromGroup();
}

QList<CustomAbstractItem *> CustomGroupItem::childItems() const
{
    return m_members;
}

QList<QPointF> CustomGroupItem::posList() const
{
    return m_posList;
}

void CustomGroupItem::setPen(const QPen &pen)
{
    for (CustomAbstractItem *member : qAsConst(m_members))
        member->setPen(pen);
}

void CustomGroupItem::setBrush(const QBrush &brush)
{
    for (CustomAbstractItem *member : qAsConst(m_members))
        member->setBrush(brush);
}

// Starts from each member's own pen, so its other properties stay. QVariant(2.0) gives a width of
// 2, while QVariant(2) selects Qt::DashLine. Nested groups recurse, so inner members also start
// from their own pens.
void CustomGroupItem::setPenVariant(const QVariant &value)
{
    for (CustomAbstractItem *member : qAsConst(m_members)) {
        if (member->type() == CustomItemTypeGroup) {
            static_cast<CustomGroupItem *>(member)->setPenVariant(value);
            continue;
        }
        QPen pen = member->pen();
        switch (int(value.type())) {
        case QMetaType::Double:
        case QMetaType::Float:
            pen.setWidthF(value.toDouble());
            break;
        case QMetaType::QColor:
            pen.setColor(value.value<QColor>());
            break;
        case QMetaType::Int:
            pen.setStyle(Qt::PenStyle(value.toInt()));
            break;
        default:
            break;
        }
        member->setPen(pen);
    }
}

QRectF CustomGroupItem::boundingRect() const
{
    return *m_boundingRect;
}

void CustomGroupItem::paint(QPainter *, const QStyleOptionGraphicsItem *, QWidget *)
{
}

int CustomGroupItem::type() const
{
    return CustomItemTypeGroup;
}

QVariant CustomGroupItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    switch (change) {
    // parentObject() is still the old parent at ItemParentChange and already the new one at
    // ItemParentHasChanged, so the relay is cut in one case and made in the other.
    case ItemParentChange:
        if (auto *old = qobject_cast<CustomGroupItem *>(parentObject()))
            disconnect(old, &CustomGroupItem::transformHasChanged, this, &CustomGroupItem::transformHasChanged);
        break;
    case ItemParentHasChanged:
        if (auto *now = qobject_cast<CustomGroupItem *>(parentObject()))
            connect(now, &CustomGroupItem::transformHasChanged, this, &CustomGroupItem::transformHasChanged);
        break;
    // Rotation and scale properties move members as a transform does.
    case ItemTransformHasChanged:
    case ItemRotationHasChanged:
    case ItemScaleHasChanged:
    case ItemTransformOriginPointHasChanged:
        emit transformHasChanged();
        break;
    default:
        break;
    }
    return CustomAbstractItem::itemChange(change, value);
}

QDataStream &writeGroupItem(QDataStream &stream, CustomGroupItem *group)
{
    const QList<CustomAbstractItem *> members = group->childItems();
    // The field order must match the reads in readGroupItem; a change on one side alone shifts the
    // fields that follow.
    stream << group->id() << double(group->zValue()) << double(group->opacity()) << group->pos() << group->transform();
    writeGraphicsEffectField(stream, group->graphicsEffect());
    stream << qint32(members.size());
    for (CustomAbstractItem *member : members)
        writeCustomItem(stream, member);
    return stream;
}

QDataStream &readGroupItem(QDataStream &stream, CustomGroupItem *group)
{
    QUuid id;
    double z = 0;
    double opacity = 1;
    QPointF pos;
    QTransform transform;
    stream >> id;
    // Fields go into locals first, so a damaged head returns before the group is changed. A
    // failure among the members leaves the group with those read so far.
    if (!RecordReader::check(stream) || !RecordReader::readReal(stream, z) || !RecordReader::readReal(stream, opacity)
        || !RecordReader::readPoint(stream, pos) || !RecordReader::readTransform(stream, transform))
        return stream;
    QGraphicsEffect *read = nullptr;
    readGraphicsEffectField(stream, read);
    // Holds the effect until the end, so an early return deletes it.
    std::unique_ptr<QGraphicsEffect> effect(read);
    if (!RecordReader::check(stream))
        return stream;
    group->setId(id);
    group->setZValue(z);
    group->setOpacity(opacity);

    qint32 n = 0;
    if (!RecordReader::readCount(stream, MinMemberRecordBytes, n))
        return stream;
    QGraphicsItem *top = group->topLevelItem();
    for (qint32 i = 0; i < n; ++i) {
        CustomAbstractItem *item = readCustomItem(stream, top);
        if (stream.status() != QDataStream::Ok)
            return stream;
        if (!item)
            continue;
        item->installToolItem();
        group->addToGroup(item);
        // A member the group refused would be left behind under top.
        if (!group->childItems().contains(item))
            delete item;
    }
    // If the group already sat at (100, 0), a member read at (10, 0) under a separate top item
    // would be mapped to (-90, 0) in the group; with the group still at the origin it stays at
    // (10, 0).
    group->setPos(pos);
    group->setTransform(transform);
    if (effect)
        group->setGraphicsEffect(effect.release());
    return stream;
}
